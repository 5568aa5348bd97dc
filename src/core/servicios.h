#pragma once
// Services of the remote exchange (web system client, share and SFTP, patient list, mailbox
// sender, update check and download, browser) and of the update hand-over, as the station shell,
// the exam session and the results store call them, plus the exchange state kept in the main
// unit's globals.
//
// The interface only (layer core): the implementations live in the exchange (src/exchange/:
// the stand-in ServiciosNoDisponibles in exchange/servicios.h, the station's ServiciosEstacion
// that the program installs). Every caller goes through servicios(). Until something is
// installed, servicios() answers with a stand-in of its own that does what
// ServiciosNoDisponibles does: each call writes "<servicio>: función no disponible todavía" to
// the day log and returns "not done" (false, 0 or an empty text). Nothing may treat such a result
// as done. Tests install their own implementation with setServicios().
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

class QWidget;

namespace klov {

// Share, server and update state (globals of the main unit written by the exchange).
struct EstadoIntercambio {
    // Local folder through which the share is reached, with final "/": the gvfs mount folder, or
    // the program folder (always when FTPCONEXIONOK).
    QString CARPETACOMPARTIDA_LOCAL;
    bool CARPETAREDCONECTADA = false;             // the SMB share is mounted
    bool CARPETAREDCONECTADAINICIALMENTE = false; // mounted by the start-up check
    bool FTPCONEXIONOK = false;                   // the SFTP round trip succeeded
    bool CONEXIONSERVIDORWEB = false;             // the stored web account was validated
    bool LOGIN_OK = false;                        // the web login accepted an account in this run
    bool DESCACTENPROCESO = false;                // an update check or download is under way
    QString CONEXIONSERVIDORQUVOWEB;              // base address of every web-system request
    // For each "O" entry of the patient list, in list order, the Unix-time part of its request
    // file's name; emptied at each refill.
    std::array<QString, 20> ARRAYFECHAHORAUNIXLISTA;
    qint32 CUENTAARCHIVO = 0;                     // mailbox answers logged

    void reset() { *this = EstadoIntercambio(); }
};

extern EstadoIntercambio INTERCAMBIO;

// What waits for the outcome of the share-connection check: the exchange calls
// CONEXIONREDTERMINADA() on the GUI thread each time a TMyThread run has left its outcome in
// INTERCAMBIO; it runs, once, the function handed to ALTERMINARCONEXIONRED (a later hand-over
// replaces an earlier one that has not run yet; an empty function cancels it).
void ALTERMINARCONEXIONRED(std::function<void()> f);
void CONEXIONREDTERMINADA();

// A web login accepted in the login window: the exchange calls SERVIDORWEBCONECTADO() on the GUI
// thread, which sets CONEXIONSERVIDORWEB (the web system counts as connected, as after a
// successful start-up check) and runs the function handed to ALCONECTARSERVIDORWEB (the start-up
// hands in what its second step would have run; an empty function hands nothing).
void ALCONECTARSERVIDORWEB(std::function<void()> f);
void SERVIDORWEBCONECTADO();

class Servicios {
public:
    virtual ~Servicios() = default;

    // --- Threads -------------------------------------------------------------------------
    // Share-connection thread TMyThread: mounts the SMB share or checks the SFTP server in the
    // background, sets the share flags and reports in the main window's Label_ErrorConecRed.
    virtual void INICIARHILOCARPETARED() = 0;
    // Mailbox thread TMyThread_Buzon: submits the saved exams not yet delivered.
    virtual void INICIARHILOBUZON() = 0;

    // --- Web system ------------------------------------------------------------------------
    // True when the web system accepts the account (false at once when either is empty).
    // May be called from a worker thread.
    virtual bool VERIFICARUSUARIOQUVOWEB(const QString &usuario, const QString &password) = 0;
    // Web login window TFormLoginQuvoWeb, modal, owned by parent. True when an account was
    // accepted (then stored in the configuration and LOGIN_OK set).
    virtual bool MOSTRARLOGINQUVOWEB(QWidget *parent) = 0;
    // Examinee record line of the first free psychomotor entry of the web queue matching the
    // identification (empty: any); empty text when not available.
    virtual QString GETDATOSUSUARIOQUVOWEB(const QString &cedula) = 0;
    // Marks the web queue entry of the identification with the mark ("H") for this exam room.
    virtual bool PACIENTEENESTECONSULTORIO(const QString &cedula, const QString &marca) = 0;
    // Cancels the current exam (TIPODOC + NUMERODOCUMENTO) on the web system.
    virtual bool CANCELARPRUEBAQUVOWEB() = 0;
    // Posts an exam record to the web system's result address; returns the answer state
    // (1 accepted, 2..10 refined errors, 0 no answer / not sent). The field "datosbimanugruesa" is
    // always sent as one blank; datosBimanuGruesa is not read by the station's implementation.
    virtual int ENVIODATOSQUVOWEB(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                                  const QString &datosBimanuGruesa = QString()) = 0;
    // The saved form, for an exam read back from the history: posts the record with that exam's own
    // reference number ("nid") and returns the answer state only; the caller marks the exam's row.
    // Shows nothing for an answer.
    virtual int ENVIODATOSQUVOWEBGUARDADO(const QString &registro, const QString &numeroDocumento,
                                          const QString &tipoDoc, const QString &numeroReferencia) = 0;
    // Resends the last history exam of the document and end date to the web system.
    virtual bool REENVIARDOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) = 0;
    // Opens the web system in the browser (handler of the main window's Button_QuvoWeb).
    virtual void Button_QuvoWebClick(QWidget *mainWindow) = 0;

    // --- Share, request files and summary files ------------------------------------------------
    // Mounts the configured SMB share on the calling thread (outcome not checked).
    virtual void CONEXIONCARPETAREDSINHILO() = 0;
    // Local gvfs folder (final "/") of a share address "//server/share/..."; empty when unknown.
    virtual QString OBTENERRUTACOMPARTIDA(const QString &carpetaRed) = 0;
    // Examinee record line of the first of today's request files in "Input/" matching the
    // identification (empty: any); empty text when not available.
    virtual QString GETDATOSUSUARIOCARPETA(const QString &cedula) = 0;
    // After a save: writes the exam record as "resumen.dat" in the exam folder and into the
    // share's "Output/" folder.
    virtual bool ENVIARARCHPLANODOCUMENTOACTUAL(const QString &numeroDocumento, const QString &tipoDoc) = 0;
    // Local-mode delivery at the end of an exam: copies the exam's flat files to the share.
    virtual bool ENVIODATOSRED(const QString &numeroDocumento, const QString &tipoDoc, qint32 numeroExamen) = 0;
    // Writes the summary file of a history exam again to the share and copies its flat files.
    virtual bool REENVIARARCHPLANODOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) = 0;

    // --- Patient list ------------------------------------------------------------------------
    // Refills the main window's ListBox_listapacientes from the web queue, "klov.klv" and the
    // request files (clears it when on-line use is off).
    virtual void VERLISTADOPACIENTES() = 0;

    // --- Updates -------------------------------------------------------------------------------
    // Update check against the maker's store; may ask the operator and start a download.
    virtual QString CONEXIONACTUALIZACION() = 0;
    // Installs the downloaded update: autostart hand-over to the updater and reboot (handler of
    // the main window's Button_ReiniciarInstalar).
    virtual void Button_ReiniciarInstalarClick() = 0;
};

// The day-log line of a service that is not available: name + ": función no disponible todavía".
QString lineaServicioNoDisponible(const QString &servicio);

// The current services (the installed ones; a stand-in as ServiciosNoDisponibles while nothing
// is installed).
Servicios &servicios();
// Installs other services (the caller keeps ownership); nullptr restores the stand-in.
void setServicios(Servicios *implementation);

} // namespace klov
