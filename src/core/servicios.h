#pragma once
// Services of the remote exchange as the station shell, the exam session and the results store
// call them, one small interface per peer: the web system (ServicioWeb), the network share
// (ServicioCarpeta), the mailbox (ServicioBuzon) and the update store (ServicioActualizacion);
// plus the exchange state kept in the main unit's globals.
//
// The interfaces and their stand-ins only (layer core): the station's implementations live in
// the exchange (exchange/serviciosestacion.h), which the program installs. Every caller goes
// through servicioWeb(), servicioCarpeta(), servicioBuzon() or servicioActualizacion(). Until
// something is installed, each answers with its stand-in: each call writes "<servicio>: función
// no disponible todavía" to the day log and returns "not done" (false, 0, an empty text, nothing
// written). Nothing may treat such a result as done. Tests install their own with setServicios()
// or one peer's setter. The windows (the web login window, the main window's buttons) are the
// shell's.
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <functional>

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

// What the summary writer (ENVIARARCHPLANODOCUMENTOACTUAL) wrote.
struct ResumenEscrito {
    bool examen = false; // "resumen.dat" in the exam folder of the day folder
    bool salida = false; // the summary copy in the share's "Output/"
};

// The exam-management web system.
class ServicioWeb {
public:
    virtual ~ServicioWeb() = default;
    // True when the web system accepts the account (false at once when either is empty).
    // May be called from a worker thread.
    virtual bool VERIFICARUSUARIOQUVOWEB(const QString &usuario, const QString &password) = 0;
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
};

// The network share (SMB mount or SFTP server): share connection, request files, summary and
// flat files, and the patient list built from the web queue, "klov.klv" and the request files.
class ServicioCarpeta {
public:
    virtual ~ServicioCarpeta() = default;
    // Share-connection thread TMyThread: mounts the SMB share or checks the SFTP server in the
    // background, sets the share flags and reports in the main window's Label_ErrorConecRed.
    virtual void INICIARHILOCARPETARED() = 0;
    // Mounts the configured SMB share on the calling thread (outcome not checked).
    virtual void CONEXIONCARPETAREDSINHILO() = 0;
    // Local gvfs folder (final "/") of a share address "//server/share/..."; empty when unknown.
    virtual QString OBTENERRUTACOMPARTIDA(const QString &carpetaRed) = 0;
    // Examinee record line of the first of today's request files in "Input/" matching the
    // identification (empty: any); empty text when not available.
    virtual QString GETDATOSUSUARIOCARPETA(const QString &cedula) = 0;
    // After a save: writes the exam record as "resumen.dat" in the exam folder and into the
    // share's "Output/" folder; says which of the two it wrote.
    virtual ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &numeroDocumento, const QString &tipoDoc) = 0;
    // Local-mode delivery at the end of an exam: copies the exam's flat files to the share.
    virtual bool ENVIODATOSRED(const QString &numeroDocumento, const QString &tipoDoc, qint32 numeroExamen) = 0;
    // Writes the summary file of a history exam again to the share and copies its flat files.
    virtual bool REENVIARARCHPLANODOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) = 0;
    // Refills the main window's ListBox_listapacientes from the web queue, "klov.klv" and the
    // request files (clears it when on-line use is off).
    virtual void VERLISTADOPACIENTES() = 0;
};

// The mailbox: the saved exams not yet delivered, posted to the web system.
class ServicioBuzon {
public:
    virtual ~ServicioBuzon() = default;
    // Mailbox thread TMyThread_Buzon: submits the saved exams not yet delivered.
    virtual void INICIARHILOBUZON() = 0;
    // Resends the last history exam of the document and end date to the web system.
    virtual bool REENVIARDOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) = 0;
};

// The maker's update store and the hand-over to the updater.
class ServicioActualizacion {
public:
    virtual ~ServicioActualizacion() = default;
    // Update check against the maker's store; may ask the operator and start a download.
    virtual QString CONEXIONACTUALIZACION() = 0;
    // Installs the downloaded update: autostart hand-over to the updater and reboot.
    virtual void REINICIARINSTALAR() = 0;
};

// The stand-ins: each call writes "<servicio>: función no disponible todavía" to the day log and
// returns "not done" (false, 0, an empty text, nothing written).
class WebNoDisponible : public ServicioWeb {
public:
    bool VERIFICARUSUARIOQUVOWEB(const QString &usuario, const QString &password) override;
    QString GETDATOSUSUARIOQUVOWEB(const QString &cedula) override;
    bool PACIENTEENESTECONSULTORIO(const QString &cedula, const QString &marca) override;
    bool CANCELARPRUEBAQUVOWEB() override;
    int ENVIODATOSQUVOWEB(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                          const QString &datosBimanuGruesa = QString()) override;
    int ENVIODATOSQUVOWEBGUARDADO(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                                  const QString &numeroReferencia) override;
};

class CarpetaNoDisponible : public ServicioCarpeta {
public:
    void INICIARHILOCARPETARED() override;
    void CONEXIONCARPETAREDSINHILO() override;
    QString OBTENERRUTACOMPARTIDA(const QString &carpetaRed) override;
    QString GETDATOSUSUARIOCARPETA(const QString &cedula) override;
    ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &numeroDocumento, const QString &tipoDoc) override;
    bool ENVIODATOSRED(const QString &numeroDocumento, const QString &tipoDoc, qint32 numeroExamen) override;
    bool REENVIARARCHPLANODOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) override;
    void VERLISTADOPACIENTES() override;
};

class BuzonNoDisponible : public ServicioBuzon {
public:
    void INICIARHILOBUZON() override;
    bool REENVIARDOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) override;
};

class ActualizacionNoDisponible : public ServicioActualizacion {
public:
    QString CONEXIONACTUALIZACION() override;
    void REINICIARINSTALAR() override;
};

// The day-log line of a service that is not available: name + ": función no disponible todavía".
QString lineaServicioNoDisponible(const QString &servicio);

// The current services, one per peer: the installed one, or its stand-in while nothing is
// installed.
ServicioWeb &servicioWeb();
ServicioCarpeta &servicioCarpeta();
ServicioBuzon &servicioBuzon();
ServicioActualizacion &servicioActualizacion();

// Install one peer's service (the caller keeps ownership); nullptr restores its stand-in.
void setServicioWeb(ServicioWeb *servicio);
void setServicioCarpeta(ServicioCarpeta *servicio);
void setServicioBuzon(ServicioBuzon *servicio);
void setServicioActualizacion(ServicioActualizacion *servicio);

// Installs an object that serves every peer (the station's services, a test's fake).
template <class Todos>
void setServicios(Todos *todos)
{
    setServicioWeb(todos);
    setServicioCarpeta(todos);
    setServicioBuzon(todos);
    setServicioActualizacion(todos);
}
// Restores the four stand-ins.
inline void setServicios(std::nullptr_t)
{
    setServicioWeb(nullptr);
    setServicioCarpeta(nullptr);
    setServicioBuzon(nullptr);
    setServicioActualizacion(nullptr);
}

} // namespace klov
