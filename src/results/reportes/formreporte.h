#pragma once
// Current-exam report window: the detail and summary reports of the exam in the work tables.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace klov::informe { class Report; }

class TFormReporte : public QDialog {
    Q_OBJECT
public:
    explicit TFormReporte(QWidget *owner = nullptr);

    void FormCreate();
    void Button_ReporteDetallesClick();
    void Button_ReportesResumenClick();
    void Button2Click();
    void Button_ReenvioResultClick() {}
    void Button_ImprimirPDFClick() {}

    // Builds the report of the detail ("reporte1.lrf") or summary
    // ("reporte_resumen_resultados.lrf") template from the work tables, without showing it.
    static void prepararDetalle(klov::informe::Report &report);
    static void prepararResumen(klov::informe::Report &report);

    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label_NomEval = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label_Numdoc = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label_NumExa = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label_NReferencia = nullptr;
    QPushButton *Button_ReporteDetalles = nullptr;
    QPushButton *Button_ReportesResumen = nullptr;
    QPushButton *Button_ReenvioResult = nullptr;
    QPushButton *Button2 = nullptr;
};
