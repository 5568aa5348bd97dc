#pragma once
// The station's main window TFormPrincipal (global FormPrincipal): the only window that exists
// from program start to end, owner of every other window, and the staged start-up.
//
// The window's data fields that other units read and write (test mode, program folder) live in
// klov::PRINCIPAL (core/principal.h), so that they can be used (and tested) without the window;
// the panel fields are klov::PANELLINK's.
// The day event log REGISTRO is klov::REGISTRO (core/registro.h).
#include "core/principal.h"
#include "shell/arranque/arranque.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <memory>


// A label that acts as a link ("Actualizar").
class TLabelEnlace : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class TFormPrincipal : public QWidget {
    Q_OBJECT
public:
    // Builds the window's controls and runs the window creation (FormCreate) with the station's
    // own steps on the real clock.
    TFormPrincipal();
    // The same with other steps and another clock for the three start-up timers (tests pass a
    // FakeClock and fakes).
    TFormPrincipal(klov::Clock &clock, klov::PasosArranque pasos, QWidget *parent = nullptr);
    ~TFormPrincipal() override;

    // Side panel
    QWidget *Panel_lateral = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *LabelTituUsuario = nullptr;
    QLabel *LabelUsuario = nullptr;
    // Menu
    QWidget *Panel_Menu = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label_ErrorConecRed = nullptr;   // the status line
    QWidget *Panel_Botones = nullptr;
    QLabel *Label_TituloModo = nullptr;
    QPushButton *Button_Iniciar = nullptr;   // "Iniciar Prueba"
    QPushButton *Button_ConsultaReportes = nullptr;
    QPushButton *Button_Configuracion = nullptr;
    QPushButton *Button_QuvoWeb = nullptr;
    QPushButton *Button_Acerca = nullptr;
    QPushButton *Button_Apagar = nullptr;
    QLabel *Label_DescargaAct = nullptr;
    QPushButton *Button_ReiniciarInstalar = nullptr;
    QPushButton *Button_Imprimir = nullptr;
    // Patient list
    QWidget *Panel_ListaPacientes = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label_horaActualizacion = nullptr;
    TLabelEnlace *ActualizarLista = nullptr;
    // Each item's key (source letter + identification) is its data under Qt::UserRole.
    QListWidget *ListBox_listapacientes = nullptr;
    QCheckBox *CheckBox_VerPacieAnteriores = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr,
           *Label7 = nullptr;

    // The start-up chain (timers Timer1, Timer3, Timer2 and their handlers).
    klov::Arranque &arranque();

    // First activation: access window, buttons, layout, day log, Timer1. Runs on every activation
    // of the window, but works only until the access code was accepted once.
    void FormActivate();
    // Places the lower buttons by the current exam mode and applies the list layout rule.
    void FormPaint();
    // The list layout rule alone.
    void aplicarDisposicionLista();

    // "Iniciar Prueba": the exam start.
    void iniciarPrueba();
    // Double click or Enter on the patient list: the exam of the selected entry (none selected: nothing).
    void iniciarPruebaSeleccionada();

    // Main-window commands: results query, settings menu, about box, power off, current-exam report, and the
    // Delete key on the patient list (removes a request-file entry after a question).
    void Button_ConsultaReportesClick();
    void Button_ConfiguracionClick();
    void Button_AcercaClick();
    void Button_ApagarClick();
    void Button_ImprimirClick();
    // The web system in the browser (in web mode after the web login window).
    void Button_QuvoWebClick();
    // Installs the downloaded update: autostart hand-over to the updater and reboot.
    void Button_ReiniciarInstalarClick();
    void eliminarSolicitudSeleccionada();
    // The key of a patient-list entry (source letter + identification).
    static QString claveEntrada(const QListWidgetItem *item);

    // True when the window creation asked the program to end (norm version error); main() then
    // does not show the window.
    bool terminacionSolicitada() const;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void construirControles();
    void conectarComandos();
    std::unique_ptr<klov::Arranque> m_arranque;
    bool m_activando = false;
};

// The main window of the run (nullptr before it is created and after it is destroyed).
extern TFormPrincipal *FormPrincipal;
