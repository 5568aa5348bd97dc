#include "results/formfinexamen.h"

#include <QKeyEvent>

namespace klov {
VisualizarResultadosUnit VISUALIZARRESULTADOS;
void CONTROLREPETICIONPRUEBASENVIODATOS(QWidget *) {}
} // namespace klov

TFormVisualizarResultados::TFormVisualizarResultados(QWidget *owner) : QDialog(owner) {}
TFormVisualizarResultados::~TFormVisualizarResultados() = default;
void TFormVisualizarResultados::FormCreate() {}
void TFormVisualizarResultados::Button_DetalleResultadosClick() {}
void TFormVisualizarResultados::Button_GuardarExamenClick() {}
void TFormVisualizarResultados::Button_ImprimirClick() {}
void TFormVisualizarResultados::Button_ExportarPDFClick() {}
bool TFormVisualizarResultados::ENVIARARCHPLANODOCUMENTO() { return false; }
void TFormVisualizarResultados::Button_FinalizarClick() {}
void TFormVisualizarResultados::CheckBox_TodasChange() {}
void TFormVisualizarResultados::LabelRealizarTodasClick() {}
bool TFormVisualizarResultados::CheckBox_AtencionKeyDown(int, Qt::KeyboardModifiers) { return false; }
bool TFormVisualizarResultados::eventFilter(QObject *w, QEvent *e) { return QDialog::eventFilter(w, e); }
void TFormVisualizarResultados::keyPressEvent(QKeyEvent *e) { QDialog::keyPressEvent(e); }
void TFormVisualizarResultados::construir() {}
void TFormVisualizarResultados::aplicarTodas() {}
