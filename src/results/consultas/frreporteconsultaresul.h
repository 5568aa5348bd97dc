#pragma once
// Results query "Consulta de Resultados": the saved exams of a document number and type, their
// summary report, the print and PDF of one exam, the resend of one exam and the sending of the
// exams taken off-line that were not delivered yet. Every action on one exam works on the
// history row of the chosen list entry (document type, number and exam number).
#include "results/consultas/consultas.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace klov {
// Whether "/usr/bin/wkhtmltopdf" exists (tests replace it; an empty function: the real file).
void setExisteConvertidorPdf(std::function<bool()> existe);
} // namespace klov

class TFrreporteconsultaresul : public QDialog {
    Q_OBJECT
public:
    explicit TFrreporteconsultaresul(QWidget *owner = nullptr);

    QLineEdit *Edit_NumeroDocumento = nullptr;
    QComboBox *ComboBox_TipoDoc = nullptr;
    QComboBox *ComboBox_SelExamen = nullptr;
    QPushButton *Button_ReportesResumen = nullptr;
    QPushButton *Button_ReenvioResult = nullptr;
    QPushButton *Button_Imprimir = nullptr;
    QPushButton *Button_ExportarPDF = nullptr;
    QPushButton *Button_EnvioResultPendientes = nullptr;
    QPushButton *Button2 = nullptr;

    // The exam of the selected entry (index above 0); false for "Todos" or no selection.
    bool examenSeleccionado(klov::ExamenHistorial *examen) const;

public slots:
    void Edit_NumeroDocumentoChange();
    void Edit_NumeroDocumentoEnter();
    void ComboBox_TipoDocChange();
    void ComboBox_SelExamenChange();
    void Button_ReportesResumenClick();
    void Button_ImprimirClick();
    void Button_ExportarPDFClick();
    void Button_EnvioResultPendientesClick();
    void Button_ReenvioResultClick();

protected:
    void reject() override {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void llenarExamenes();
    void botonesExamen(bool resumen, bool demas);
    QList<klov::ExamenHistorial> m_examenes; // entries 1.. of the exam list
    bool m_llenando = false;
};
