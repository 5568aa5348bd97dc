#pragma once
// End-of-exam screen: the summary, the result state and observations, the save, the print, the
// PDF and summary-file export and the one repeat of chosen tests; and the exam-completion
// routine that shows it after the last test of a new or resumed exam.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class QKeyEvent;
class TFormVisualizarResultados;

namespace klov {

// Unit-level state of the end-of-exam screen (shared with the session end and the resumption).
struct VisualizarResultadosUnit {
    bool REPETIRPRUEBAS = false;  // repeat mode was chosen on the screen
    bool PASOFINAL = false;       // the screen is shown after a repetition
    bool EXAMENGUARDARDO = false; // the exam was saved from the screen now showing

    // Test seam: when set, the completion routine hands each screen to it instead of exec().
    std::function<void(TFormVisualizarResultados &)> mostrarPantalla;

    void reset() { *this = VisualizarResultadosUnit(); }
};

extern VisualizarResultadosUnit VISUALIZARRESULTADOS;

// The exam-completion routine the new exam (INICIARPRUEBAS) and the resumed exam
// (INICIARPRUEBASSINTERMINAR) run right after the test sequencer, with GUARDARTODO at -1:
// end-of-exam screen, optional repeat of chosen tests (second screen), save when GUARDARTODO > 0,
// then the delivery by mode (web submission or share copy). The owner is the main window.
void CONTROLREPETICIONPRUEBASENVIODATOS(QWidget *mainWindow = nullptr);
struct VentanaSesion;
void CONTROLREPETICIONPRUEBASENVIODATOS(VentanaSesion &ventana);

// Codes of the result-state list, in its order: "A", "N", "R", "P", "C".
QStringList codigosEstadoExamen();

} // namespace klov

class TFormVisualizarResultados : public QDialog {
    Q_OBJECT
public:
    explicit TFormVisualizarResultados(QWidget *owner = nullptr);
    ~TFormVisualizarResultados() override;

    bool YA_GUARDO = false;

    // Handlers (public so that the session and the tests can drive them).
    void FormCreate();
    void Button_DetalleResultadosClick();
    void Button_GuardarExamenClick();
    void Button_ImprimirClick();
    void Button_ExportarPDFClick();
    bool ENVIARARCHPLANODOCUMENTO();
    void Button_FinalizarClick();
    void CheckBox_TodasChange();
    void LabelRealizarTodasClick();
    // Ctrl+R and the other keys of the screen and its controls.
    bool CheckBox_AtencionKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Test seam: replaces the modal current-exam report window opened by "Ver Resultado Pruebas".
    std::function<void()> abrirReporte;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void construir();
    void aplicarTodas();

public:
    QLabel *Label3 = nullptr;
    QCheckBox *CheckBox_Todas = nullptr;
    QLabel *LabelRealizarTodas = nullptr;
    QCheckBox *CheckBox_Atencion = nullptr;
    QCheckBox *CheckBox_Reaccion = nullptr;
    QCheckBox *CheckBox_Frenado = nullptr;
    QCheckBox *CheckBox_Bimanual = nullptr;
    QCheckBox *CheckBox_BimanualGruesa = nullptr;
    QCheckBox *CheckBox_Percepcion = nullptr;
    QLabel *LabelNota = nullptr;
    QLabel *Label_repetir = nullptr;
    QPushButton *Button_DetalleResultados = nullptr;
    QPushButton *Button_Imprimir = nullptr;
    QPushButton *Button_ExportarPDF = nullptr;
    QPushButton *Button_GuardarExamen = nullptr;
    QPushButton *Button_Finalizar = nullptr;
    QWidget *Panel_EstadoObservaciones = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *ComboBox_EstadoExamen = nullptr;
    QLabel *Label1 = nullptr;
    QPlainTextEdit *Memo_Observaciones = nullptr;
};
