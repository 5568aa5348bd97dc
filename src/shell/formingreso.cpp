#include "shell/formingreso.h"

#include <QCloseEvent>

namespace klov {
IngresoUnit INGRESO;
}

TFormIngreso::TFormIngreso(QWidget *owner) : QDialog(owner) {}
TFormIngreso::~TFormIngreso() = default;
void TFormIngreso::FormCreate() {}
void TFormIngreso::ButtonContinuarClick() {}
void TFormIngreso::Button_VolverAlMenuClick() {}
void TFormIngreso::ComboBox_CatLicenciaChange() {}
void TFormIngreso::ComboBox_CiudadKeyPress() {}
void TFormIngreso::closeEvent(QCloseEvent *event) { QDialog::closeEvent(event); }
void TFormIngreso::reject() { QDialog::reject(); }
bool TFormIngreso::eventFilter(QObject *w, QEvent *e) { return QDialog::eventFilter(w, e); }
