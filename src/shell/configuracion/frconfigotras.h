#pragma once
// "Otras Configuraciones": tone volume with test tones, the event-log switch and viewer, the
// joining of the coarse two-hand test to the all-tests choice, the station's test mode, the
// operating system's printer, date and mixer tools and the bar adjustment of the response-speed
// display. Most controls act at once on the running session; "Guardar" writes the whole
// configuration file and closes the window.
#include "platform/clock.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace klov {
class TAlplayersound;
// The month list of the event-log viewer for a month number 1..12: the empty entry (this
// month's log), then the eleven previous months newest first ("_feb", "_ene", "_dic", ...).
QStringList MESESLOG(int mesActual);
// Reads "ajustebarrastest" (line 0 width, line 1 spacing; a line that is not a whole number keeps
// its value, a number outside AJUSTEBARRAS_MINIMO..AJUSTEBARRAS_MAXIMO reads as the default) into
// AJUSTEBARRASTESTANCHO / AJUSTEBARRASTESTESPACIO when the file exists. Run at start and when the
// other settings window opens.
void LEERAJUSTEBARRAS();
} // namespace klov

class TFrConfigOtras : public QDialog {
    Q_OBJECT
public:
    explicit TFrConfigOtras(QWidget *owner = nullptr, klov::Clock &clock = klov::Clock::system());
    ~TFrConfigOtras() override;

    QPushButton *Button_Guardar = nullptr;
    QPushButton *Button_VolverMunuPrin = nullptr;
    QPushButton *Button_log_eventos = nullptr;
    QComboBox *ComboBox_logMes = nullptr;
    QPushButton *Button_Fecha = nullptr;
    QPushButton *Button_Impresoras = nullptr;
    QPushButton *Button_Volumen = nullptr;
    QPushButton *Button_ModoTest = nullptr;
    QPushButton *Button_AjusteBarras = nullptr;
    QLineEdit *Edit_passModoTest = nullptr;
    QScrollBar *ScrollBar_Volumentonos = nullptr;
    QPushButton *Button_ProbarTonoAlto = nullptr;
    QPushButton *Button_ProbarTonoBajo = nullptr;
    QCheckBox *CheckBox_logEvent = nullptr;
    QCheckBox *CheckBox_UnirBimanualGruesa = nullptr;
    QCheckBox *CheckBox_UrlPruebas = nullptr;
    klov::Timer &Timer1() { return *m_timer1; }

    bool SELECTTONE = true;

public slots:
    void ScrollBar_VolumentonosChange();
    void Button_ProbarTonoAltoClick();
    void Button_ProbarTonoBajoClick();
    void Timer1Timer();
    void Button_log_eventosClick();
    void Button_ImpresorasClick();
    void Button_FechaClick();
    void Button_VolumenClick();
    void Button_AjusteBarrasClick();
    void Button_ModoTestClick();
    void CheckBox_UrlPruebasChange();
    void Button_GuardarClick();
    void Button_VolverMunuPrinClick();

protected:
    void reject() override {}
    void done(int r) override;

private:
    void FormCreate();
    void FormClose();
    void probarTono(bool alto);
    klov::Clock &m_clock;
    std::unique_ptr<klov::Timer> m_timer1;
    std::unique_ptr<klov::TAlplayersound> PLAYSOUND;
    bool m_cerrada = false;
};
