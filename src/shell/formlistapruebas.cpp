#include "shell/formlistapruebas.h"

TFormListaPruebas::TFormListaPruebas(QWidget *owner) : QDialog(owner) {}
void TFormListaPruebas::FormCreate() {}
void TFormListaPruebas::CheckBox_TodasChange() {}
void TFormListaPruebas::LabelRealizarTodasClick() {}
void TFormListaPruebas::ButtonAceptarClick() {}
void TFormListaPruebas::Button_VolverAlMenuClick() {}
bool TFormListaPruebas::eventFilter(QObject *w, QEvent *e) { return QDialog::eventFilter(w, e); }
void TFormListaPruebas::reject() {}
