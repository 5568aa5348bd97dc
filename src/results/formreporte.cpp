#include "results/formreporte.h"
#include "platform/informe.h"
TFormReporte::TFormReporte(QWidget *owner) : QDialog(owner) {}
void TFormReporte::FormCreate() {}
void TFormReporte::Button_ReporteDetallesClick() {}
void TFormReporte::Button_ReportesResumenClick() {}
void TFormReporte::Button2Click() { close(); }
void TFormReporte::prepararDetalle(klov::informe::Report &) {}
void TFormReporte::prepararResumen(klov::informe::Report &) {}
