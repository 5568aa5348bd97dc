#pragma once
// Client of the exam-management web system: the login exchange and its session requests, the
// account form post, the reading of submission answers, the log files of "LogBuzon", and the
// operations built on them (intake from the queue, queue mark, account check, submission,
// cancellation, mailbox sender, resend, browser launch). The station reaches them through
// WebEstacion and BuzonEstacion (serviciosestacion.h); the main window's web-system button
// (TFormPrincipal::Button_QuvoWebClick) calls abrirEnNavegador. Transport in webquvo.cpp, queue intake in webcola.cpp, submission and
// cancellation in webenvio.cpp, mailbox and resend in webbuzon.cpp, browser in webnavegador.cpp.
//
// No log, day file or message holds the web password or a session token.
#include "exchange/web/clientehttps.h"
#include "exchange/web/jsonordenado.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace klov::web {

inline constexpr const char *kModoWeb = "Gestión Quvo Web";

// Bound of every web request but the result posts, and of the account check on the start-up thread.
int tiempoPeticionMs();
int tiempoVerificacionArranqueMs();
// Bound of a result post (live, saved, mailbox and resend submissions): 120 s. The protocol has
// no key by which the web system could spot a repeated exam, so a post given up too early while
// the web system is still taking it is posted again later and the exam arrives twice; web systems
// were seen answering result posts after 35 s. Four times the bound of the other calls stays well
// above that while still ending a post that will never be answered.
int tiempoEnvioResultadoMs();
// Test seam: 0 restores the default (30 s, 10 s and 120 s).
void setTiemposMs(int peticionMs, int verificacionArranqueMs, int envioResultadoMs = 0);

// The base address of this moment (a copy).
QString base();
// The setting the base address of this moment comes from ("URLQUVOWEB" or "URLQUVOWEBPRUEBA").
QString ajusteBase();
// True when the base address is an HTTPS address. Otherwise nothing may be sent: when avisar is
// set the operator is told which setting holds the plain address (on the GUI thread).
bool baseSegura(const QString &base, bool avisar = true);

// --- Login exchange --------------------------------------------------------------------
struct Sesion {
    QString token;
    QString sessid;
    QString nombre; // session cookie name
};
// The login request; nothing when it fails or its answer is not an object with the three members.
std::optional<Sesion> iniciarSesion(const QString &base, const QString &usuario, const QString &password);
// A session GET; its body when the answer is 200, nothing otherwise (also when a session value
// holds CR or LF).
std::optional<QByteArray> pedirSesion(const QString &base, const Sesion &sesion, const QString &ruta);

// --- Account form post ----------------------------------------------------------------
struct RespuestaCuenta {
    bool respondio = false;
    int estadoHttp = 0;
    QString cuerpo;     // as received
    QString recortado;  // trimmed of blanks and control characters
};
RespuestaCuenta publicarCuenta(const QString &base, const QString &ruta, const CamposFormulario &campos,
                               int tiempoMs = 0);
// Trimmed of leading and trailing blanks, line breaks and other control characters.
QString recortar(const QString &texto);

// --- Submission answers ----------------------------------------------------------------
// Answer state 0..10 of a submission answer text (body as received). Only "OK..." and the listed
// "ERROR#..." codes are recognised; any other text is 0.
int estadoRespuesta(const QString &cuerpo);
// The state of an answer: 0 whenever the status is a 5xx.
int estadoRespuesta(const RespuestaCuenta &respuesta);
// "S", "F" or empty (leave the mark as it is).
QString marcaPorEstado(int estado);

// The ten fields of a submission (cancelar "0", nid last) or of a cancellation (cancelar "1" before nid).
CamposFormulario camposEnvio(const QString &doc, const QString &usuario, const QString &password,
                             const QString &datosExamen, const QString &nid);
CamposFormulario camposCancelacion(const QString &doc, const QString &usuario, const QString &password,
                                   const QString &nid);
// "name=value\n" for every field but "passmaquina".
QString lineasSinClave(const CamposFormulario &campos);
// Writes "LogBuzon/<ddmmyyyy>/Log<unix><sufijo>.txt": the field lines, the heading directly
// followed by the answer, a last line break. Throws std::runtime_error when it cannot be written.
void escribirLogEnvio(const CamposFormulario &campos, const QString &encabezado, const QString &respuesta,
                      const QString &sufijo = QString());
// "LogBuzon/" + today as ddmmyyyy, created when missing; empty when it cannot be created.
QString carpetaDiaLog();

// --- Operations ---------------------------------------------------------------------------
bool verificarUsuario(const QString &usuario, const QString &password, bool mensajeVentanaLogin);
QString getDatosUsuario(const QString &cedula);
bool pacienteEnEsteConsultorio(const QString &cedula, const QString &marca);
bool cancelarPrueba();
// Live form: the exam just taken; marks its row and tells the operator.
int envioDatosVivo(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc);
// Saved form: an exam read back from the history; numeroReferencia is the row's own NREFERENCIA.
int envioDatosGuardado(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                       const QString &numeroReferencia);

// Person record helpers (throw std::runtime_error when the record cannot be read).
QStringList decodificarTextJson(const QString &texto);
QString decodificarCampoJson(const JsonOrdenado &campo, const QString &miembro);

// The examinee record line of the fields, each in double quotes, separated by commas.
QString lineaRegistro(const QStringList &campos);
QString registroWebVacio();

// --- Mailbox ------------------------------------------------------------------------------
// Entries of the current mailbox run (serialized), written to its log file at its end.
class TextLog {
public:
    static void reiniciar();
    static void agregar(const QString &entrada);
    static QStringList entradas();
};

// Exams being posted right now (by NEXAMEN): a mailbox run and a resend never post one exam twice at once.
bool reservarExamen(qint64 nexamen);
void liberarExamen(qint64 nexamen);

int envioDatosBuzon(const QString &numDoc, const QString &tipoDoc, const QString &numExa, const QString &datosExamen);
// The sending pass; false when its conditions do not hold.
bool modoBuzon();
// The whole mailbox run (pass, old day folders, log file), on the calling thread.
void ejecutarBuzon();
// Starts the mailbox run on a worker thread of its own; returns it (frees itself when done).
void iniciarHiloBuzon();
bool reenviarDocumento(const QString &noDoc, const QString &fechaExa);

// --- Browser ------------------------------------------------------------------------------
// The auto-login address (never logged).
QString direccionAutoLogin();
// Writes the 0600 local page that forwards to the address; returns its path (empty on failure).
QString escribirPaginaReenvio(const QString &direccion);
// Opens the web system in the browser, logged in with the station's web account: writes the
// forwarding page and starts the browser on a worker thread, which removes the page again.
void abrirEnNavegador();

} // namespace klov::web
