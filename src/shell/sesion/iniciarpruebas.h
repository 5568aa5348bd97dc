#pragma once
// New exam session: from the settled start of a new exam until the patient list is shown
// again (intake, entry and selection windows, progress file, event-log header, exam folder with
// "general.dat", work-table row, test sequencer, session end, request removal).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;
class QLabel;
class QListWidget;

namespace klov {

class Clock;

// What the exam session uses of the main window. ventanaSesion(mainWindow) finds the controls
// by object name ("Panel_Menu", "Panel_lateral", "Label_ErrorConecRed", "LabelUsuario",
// "LabelTituUsuario", "ListBox_listapacientes"); tests build it from plain widgets. Null
// members are skipped.
struct VentanaSesion {
    QWidget *owner = nullptr;              // the main window: owner of the modal windows
    QWidget *Panel_Menu = nullptr;
    QWidget *Panel_lateral = nullptr;
    QLabel *Label_ErrorConecRed = nullptr;
    QLabel *LabelUsuario = nullptr;
    QWidget *LabelTituUsuario = nullptr;
    QListWidget *ListBox_listapacientes = nullptr;
};

// The session's view of the main window (nullptr: no window, every control skipped).
VentanaSesion ventanaSesion(QWidget *mainWindow);

// Replaceable steps of the session (defaults call the station's own routines). Tests put fakes
// here; reset() restores the defaults.
struct SesionPasos {
    // Test sequencer CTRPRUEBAS (CONTROLPRUEBAS is 1 on the call).
    std::function<void(VentanaSesion &)> ctrPruebas;
    // Session end CONTROLREPETICIONPRUEBASENVIODATOS (GUARDARTODO is -1 on the call).
    std::function<void(VentanaSesion &)> finExamen;
    // Resumption of an unfinished exam INICIARPRUEBASSINTERMINAR.
    std::function<void(VentanaSesion &)> reanudar;
    // Shows one of the session's windows modally (entry, selection); default exec().
    std::function<void(QDialog &)> mostrarModal;
    // Clock for the exam's times and day folders (nullptr: the system clock).
    Clock *reloj = nullptr;

    SesionPasos();
    void reset() { *this = SesionPasos(); }
};
extern SesionPasos SESIONPASOS;

// The session's clock (SESIONPASOS.reloj or the system clock).
Clock &relojSesion();

// Runs one new exam for a list key (source letter + identification) or an empty key.
// MODEUSO and SERVICIO_MODEUSO have been set by the exam start. Returns when it is over.
void INICIARPRUEBAS(QWidget *mainWindow, const QString &CEDULA_);
void INICIARPRUEBAS(VentanaSesion &ventana, const QString &CEDULA_);

// Writes the exam's work-table row (bd_general). EXIST true (resumption): keep the examinee's
// row when there is one and take its NEXAMEN.
void INGRESARDATOGENERALUSUARIO(bool EXIST);

// Removes an examinee's request from its source: the request file "Input/" + NUMERODOCUMENTO_
// + "_" + FECHAEXAMEN_ + ".zuq" (source "O", and its SFTP copy whenever SFTP is in use) or
// "klov.klv" (source "S"). Also used by the patient list's Delete key.
void ELIMINARARCHLISTPACIENTE(const QString &NUMERODOCUMENTO_, const QString &FECHAEXAMEN_,
                              const QString &SERVICIO_);

// --- Steps shared with the resumption of an unfinished exam ---

// Sets the six test flags from a test selector ("todas.klov", "ARVFBG", "BIMANUAL.KLOV", ...).
// porLetras: web and integrator requests also select by letter.
void SELECCIONARPRUEBASSELECTOR(const QString &selector, bool porLetras);

// Rewrites the 21 lines of "settpru" for a new exam (only when the file exists).
void ESCRIBIRSETTPRUNUEVO();

// The exam folder "BD2/ddmmyyyy/" + TIPODOC + NUMERODOCUMENTO + "_" + numeroExamen (absolute,
// with final "/") for today.
QString CARPETAEXAMEN(qint32 numeroExamen);

// Deletes the day folders under "BD2/" 8 to 30 days old, creates today's day folder and the
// exam folder, writes "general.dat" there and into CARPETACOMPARTIDA_LOCAL (scrambled for
// INTEGRADOR "2"/"3"). retornoCarro: the line ends with a carriage return before the line feed
// (resumed exam). codigoError: the code of the missing-share message ("0026" new, "0027"
// resumed).
void ESCRIBIRGENERALDAT(VentanaSesion &ventana, qint32 numeroExamen, bool retornoCarro,
                        const QString &codigoError);

// The event-log header (five lines) when event logging is on; inicio is "Inicio de Pruebas: "
// or "Inicio de Pruebas Faltantes NO Terminadas: ", marca "1" or "2".
void REGISTRARCABECERAEXAMEN(VentanaSesion &ventana, const QString &marca, const QString &inicio);

// Session end (steps shared with the resumption): GUARDARTODO := -1 and the session end,
// panels shown, request removed, patient list refreshed.
void FINALIZARSESIONEXAMEN(VentanaSesion &ventana);

// Flushes the file system caches with root rights ("sync", "sysctl -w vm.drop_caches=3").
void VACIARCACHESSISTEMA();

// Shows or hides Panel_Menu and Panel_lateral.
void MOSTRARPANELES(VentanaSesion &ventana, bool visible);

} // namespace klov
