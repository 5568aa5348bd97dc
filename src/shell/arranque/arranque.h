#pragma once
// The staged start-up of the main window: window creation (FormCreate), the three one-shot
// timers Timer1 (1 s), Timer3 (10 s) and Timer2 (10 s) on a klov::Clock, start-up step 1
// (FORMINILOCAL) and step 2 (FORMINIWEB), and the desktop autostart rewrite.
//
// What the start-up calls in the other units is a table of functions (PasosArranque); the
// defaults (pasosEstacion()) call the station's modules, tests replace single entries.
#include "core/actualizacion/traspaso.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TFormPrincipal;
class QWidget;

namespace klov {

inline constexpr const char *VERSIONKLOV = KLOV_VERSION;
inline constexpr const char *ARCHIVOAUTOSTART = "/etc/xdg/lxsession/Lubuntu/autostart";
inline constexpr const char *AUTOSTARTKLOV = "@/home/.KLOV/KLOVLinux";
inline constexpr const char *AUTOSTARTACTKLOV = "@/home/.KLOV/ActKLOV";
inline constexpr const char *AUTOSTARTACTKLOVRESTAURAR = "@/home/.KLOV/ActKLOV r";

// The settings the start-up reads (taken from the configuration after it is loaded).
struct ConfigArranque {
    bool USONOFUERADELINEA = true;
    bool INGRESOMANUALEVALUADOS = false;
    bool GUADARLOGEVENT = true;
    bool FTPCONEXION = false;
    QString CARPETACOMPARTIDA;
    QString USUARIO_QUVOWEB;
    QString PASSWORD_QUVOWEB;
    QString CLAVE_INICIALAPP;
};

// Thrown by a creation step whose failure it has already shown to the operator: the step counts
// as failed (no version marker), and no second message is shown.
struct PasoYaInformado {};

struct PasosArranque {
    // Window creation, in this order. Each may throw; its message is shown and the steps that do
    // not depend on it still run.
    std::function<void()> abrirPuertoSerie;    // opens the panel's serial port (VSYNC, TAMTRAMA set)
    std::function<void()> cerrarPuertoSerie;   // closes it (main window closing)
    std::function<void()> CARGARCONFIG;
    std::function<void()> VERIFICARCREAR_DB;
    std::function<void()> VERIFICARCOPIARDB;   // legacy dBase import (needs the database)
    // Provisioning and norm files; false when the program must end (norm version error,
    // "Codigo:0059", already shown).
    std::function<bool()> VERIFICARCREAR_ARCHIVOSCARPETAS;

    // First activation
    std::function<void()> chequeoTonos;        // the tone check; run on a worker thread (4 MiB stack)
    // Shows the access window modally; true when it accepted the code (it also stored it in
    // PRINCIPAL.PASSWOR_INICIALAPP).
    std::function<bool(QWidget *owner, const QString &clave)> mostrarAcceso;
    std::function<void()> terminarAplicacion;  // asks the application to end

    // Step 1
    std::function<qint32()> OBTENERNUMINTERNOMAXBD;
    // After it: the summary files of an exam saved today that the station left unwritten
    // (HAYRESUMENPENDIENTE: whether there are any; when unset, the recovery runs in any case).
    std::function<void()> RECUPERARRESUMENPENDIENTE;
    std::function<bool()> HAYRESUMENPENDIENTE;

    // The web-account check: validates (usuario, password) away from the GUI thread and calls
    // done(result) on the GUI thread. done may be called late or never.
    std::function<void(const QString &usuario, const QString &password, std::function<void(bool)> done)>
        verificarCuentaWeb;

    std::function<ConfigArranque()> configuracion;

    // Files of the system (tests point them elsewhere).
    QString archivoAutostart = QString::fromLatin1(ARCHIVOAUTOSTART);
};

// The station's own steps.
PasosArranque pasosEstacion();
// The start-up settings from the loaded configuration (CONFIGURACION, ESTACION).
ConfigArranque configuracionArranque();

class Arranque : public QObject {
    Q_OBJECT
public:
    Arranque(TFormPrincipal &form, Clock &clock, PasosArranque pasos);
    ~Arranque() override;

    const PasosArranque &pasos() const { return m_pasos; }
    PasosArranque &pasos() { return m_pasos; }

    void FormCreate();
    // True when the creation asked the program to end.
    bool terminacionSolicitada() const { return m_terminar; }
    // The work of the first activation; does nothing once the access code was accepted.
    void primeraActivacion();
    bool accesoAceptado() const { return m_accesoAceptado; }

    void Timer1Timer();
    void Timer3Timer();
    void Timer2Timer();
    void FORMINILOCAL();
    void FORMINIWEB();
    // Step 2 once per program start: after a successful start-up check (Timer2) or a login
    // accepted in the web login window, whichever comes first. It is put off while a request
    // waits on the GUI thread, and after a login also while the exam start that asked for the
    // login is under way (a modal window open, the main window's menu hidden), so that it starts
    // no request inside another one and asks the operator nothing in the middle of an exam.
    void PASO2();
    bool paso2Ejecutado() const { return m_paso2Hecho; }

    Timer &Timer1() { return *m_timer1; }
    Timer &Timer3() { return *m_timer3; }
    Timer &Timer2() { return *m_timer2; }

private:
    void estadoRedEnEtiqueta(const ConfigArranque &cfg);
    ConfigArranque config() const;
    void mostrarError(const QString &texto);
    TFormPrincipal &m_form;
    Clock &m_clock;
    PasosArranque m_pasos;
    std::unique_ptr<Timer> m_timer1, m_timer3, m_timer2;
    std::unique_ptr<Timer> m_timerPaso2; // step 2 put off
    QPointer<QThread> m_hiloTonos; // the tone check, waited for before the start-up goes
    bool m_paso2Hecho = false;
    bool m_paso2TrasLogin = false;      // step 2 asked for by a login: waits for modal windows too
    void loginWebAceptado();
    bool m_terminar = false;
    bool m_accesoAceptado = false;
    bool m_enActivacion = false;
    qint64 m_ultimaVerificacion = 0; // id of the last web-account check started
    qint64 m_verificacionPendiente = 0; // id of the check whose result is still awaited
};

// Desktop autostart rewrite: keeps every line that is not blank, is not exactly
// "@/home/.KLOV/KLOVLinux" and does not contain "ActKLOV", appends the entries, and writes the file
// back with root rights (a temporary copy copied over it, so its owner and permissions stay).
// Throws std::runtime_error with a Spanish message when the file cannot be read or written (the
// root copy not done included).
void REESCRIBIRAUTOSTART(const QStringList &entradas, const QString &archivo = QString::fromLatin1(ARCHIVOAUTOSTART));

} // namespace klov
