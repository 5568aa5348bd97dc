#pragma once
// Session state of the current examinee and exam: the unit-level values of the main unit that
// the shell, the tests, the results store and the exchange read and write. It lives for the
// whole run; reset() puts every value back to its start-up value (tests use it).
//
// Values of the session kept in other units: MOSTRARDATOS (entry window in confirmation mode) in
// klov::INGRESO (shell/sesion/formingreso.h); the test selector SELECTPRUEBA and the share status text
// of the intake in klov::INGRESODATOS_ (shell/sesion/ingresodatos.h); the share and server state
// (CARPETACOMPARTIDA_LOCAL, CARPETAREDCONECTADA, FTPCONEXIONOK, ...) in klov::INTERCAMBIO
// (core/servicios.h); the configuration (PAIS, USONOFUERADELINEA, ...) in
// klov::CONFIGURACION (core/configuracion.h).
#include <QString>
#include <QtGlobal>

class TFormAtencion;
class TFormReacciones;
class TFormFrenado;
class TFormBimanual;
class TFormBimanualGruesa;
class TFormPercepcion;

namespace klov {

struct MdiPrincipalUnit {
    // Examinee
    QString TIPODOC;                 // two-letter document type
    QString NUMERODOCUMENTO;         // document number without its type
    QString NUMERODOCUMENTOCOMPLETO; // identification as given by the source
    QString NOMBREEVALUADO;
    QString APELLIDOEVALUADO;
    qint32 NUMEROCONSECUTIVO = 0;    // reference number of the request; 0 when none
    QString CATLICENCIA;
    QString ESCOLARIDAD;
    QString SEXO;
    QString CIUDAD;
    QString FECHANACIMIENTO;
    QString FECHAHORAUNIXEXAMEN;     // Unix time in the request file's name; empty otherwise
    qint64 FECHAHORAUNIX = 0;        // exam start, local wall clock counted as UTC
    QString INTEGRADOR = QStringLiteral("0"); // "2"/"3" scramble the flat files; emptied by every intake

    // Operating mode
    QString MODEUSOPRINCIPAL = QStringLiteral("Modo Local");
    QString MODEUSO = QStringLiteral("Modo Local");
    QString SERVICIO_MODEUSO;        // "W", "O" or "S"

    // Exam numbers
    qint32 NUMEROINTERNOEXAMEN = 0;
    qint32 NUMEROINTEXAMENGUARDAR = 0;

    // Tests
    bool HACERATENCION = false;
    bool HACERREACCIONES = false;
    bool HACERFRENADO = false;
    bool HACERBIMANUAL = false;
    bool HACERBIMANUALGRUESA = false;
    bool HACERPERCEPCION = false;
    qint32 CONTROLPRUEBAS = 0;
    TFormAtencion *ATENCION_ = nullptr;
    TFormReacciones *REACCIONES_ = nullptr;
    TFormFrenado *FRENADO_ = nullptr;
    TFormBimanual *BIMANUAL_ = nullptr;
    TFormBimanualGruesa *BIMANUALGRUESA_ = nullptr;
    TFormPercepcion *PERCEPCION_ = nullptr;

    // Session flags
    bool DATOSOK = false;            // the entry or selection window was accepted
    bool CANCELARPRUEBA = false;     // the session is cancelled
    qint32 GUARDARTODO = 0;          // -1 before the session end runs
    qint32 REPETIR_EXAMEN = 0;
    qint32 CONTEOGUARDADOATENCION = 0;
    qint32 CONTEOGUARDADOREACCIONES = 0;
    qint32 CONTEOGUARDADOFRENADO = 0;
    qint32 CONTEOGUARDADOBIMANUFINA = 0;
    qint32 CONTEOGUARDADOBIMANUGRUESA = 0;
    qint32 CONTEOGUARDADOPERCEPCION = 0;
    bool SEREPITIOPRUEBAS = false;
    bool VERIFICAEXAMENSINTERMINAR = false;

    // End of exam
    QString RESULTESTADOEXAMEN;
    QString RESULTOBSERVACIONESEXAMEN;
    qint64 FECHAHORAUNIX_GUARDADO = 0;

    QString PATHDIRNAME;             // program folder with final "/"

    void reset() { *this = MdiPrincipalUnit(); }
};

extern MdiPrincipalUnit MDIPRINCIPAL;

// Examinee values that become folder and file names (document type and number, request time)
// must not hold a path separator, "..", blanks, control characters, patterns or field
// separators; the names are lines of the progress file (no control characters). The Spanish
// text naming the first value refused, or an empty text when all can be taken. Every source of
// an examinee (intake, entry window, patient list) checks with it.
QString MOTIVODATOSEVALUADO(const QString &tipoDoc, const QString &numeroDocumento, const QString &fechaSolicitud,
                            const QString &nombre, const QString &apellido);
// One value that becomes part of a name (ESNOMBRESEGURO, core/sftp.h: a part of a name, read by
// an sftp batch and as a field of a hand-over line; so it may be empty but holds no blank).
bool ESVALORSEGUROARCHIVO(const QString &valor);

} // namespace klov
