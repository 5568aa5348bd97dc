#pragma once
// Station configuration: the 28 lines of "configuracion.txt", the organisation data of
// "Organizacion/Organizacion.inc" and the station settings kept outside the configuration file.
// The operating mode (MODEUSOPRINCIPAL, MODEUSO) lives in MDIPRINCIPAL (mdiprincipal.h); the
// loader sets both there.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <stdexcept>

namespace klov {

// A configuration value or organisation file that cannot be read. what() is the Spanish text
// (UTF-8) that the main window's creation shows.
class ErrorConfiguracion : public std::runtime_error {
public:
    explicit ErrorConfiguracion(const QString &texto);
    QString texto() const { return QString::fromUtf8(what()); }
};

// The range of both bar adjustment values (the bar adjustment window's spin boxes).
constexpr int AJUSTEBARRAS_MINIMO = 0;
constexpr int AJUSTEBARRAS_MAXIMO = 100;

// Values of "configuracion.txt" (line numbers in the comments) and the station-wide values that
// go with them. The initial values are the start-up values; CARGARCONFIG applies the built-in
// defaults when the file does not exist.
struct ConfiguracionUnit {
    // line 0 -> MDIPRINCIPAL.MODEUSOPRINCIPAL (and MODEUSO)
    QString CARPETACOMPARTIDA;             // 1  share path "//host/share/folders" or SFTP server and folder
    //                                        2  " " (fixed)
    QString ID_CONFIG;                     // 3  share (or SFTP) user
    QString PASSWORD_CONFIG;               // 4  share (or SFTP) password
    bool DHCPAUTO = false;                 // 5
    QString IP_RED;                        // 6
    QString MASK_RED;                      // 7
    QString PUERTA_RED;                    // 8
    QString DNS_P;                         // 9
    QString DNS_A;                         // 10
    QString LISTCOMBODOCUMENTO;            // 11 document types separated by ";"
    QString CONSULTORIO_CONFIG;            // 12 consulting-room reference
    //                                        13 " " (fixed)
    QString COMPARTIDOISLINUX;             // 14 "1" Linux server, "0" Windows server
    QString UBUNTUVERSION14SUP;            // 15 "1" newer mount layout, else "0"
    double VOLUMEN_TONOS = 0.25;           // 16 tone gain
    bool GUADARLOGEVENT = true;            // 17 event logging on
    bool USONOFUERADELINEA = true;         // 18 on-line use
    //                                        19 "True" (fixed)
    QString USUARIO_QUVOWEB;               // 20 web-system user of the station
    QString PASSWORD_QUVOWEB;              // 21 web-system password of the station
    QString SELENVIARBUZON;                // 22 "1" deferred (mailbox) sending on, "0" off
    bool UNIRBIMANUALGRUESAATODAS = true;  // 23 the all-tests choice includes the coarse two-hand test
    QString DOMINIO_CONFIG;                // 24 share domain
    bool INGRESOMANUALEVALUADOS = false;   // 25 manual examinee entry
    bool FTPCONEXION = false;              // 26 the share is reached by SFTP
    QString FTPPUERTO;                     // 27 SFTP port

    bool CONEXIONREDOBLIGATORIA = true;    // set true after every load
    QString PAIS = QStringLiteral("CO");   // country code: "Regional/" + PAIS

    // Organisation data (HTML report)
    QString ORG_NOMBRE;
    QString ORG_CENTROMEDICO;
    QString ORG_NIT;
    QString ORG_DIR;
    QString ORG_TEL;
    QString ORG_CODIGOS;
    QString ORG_URLLOGO;

    // Bar adjustment of the response-speed mode (file "ajustebarrastest", written by the bar
    // adjustment window, read back by the other settings window).
    qint32 AJUSTEBARRASTESTANCHO = 85;
    qint32 AJUSTEBARRASTESTESPACIO = 1;

    void reset() { *this = ConfiguracionUnit(); }
};

extern ConfiguracionUnit CONFIGURACION;

// Station settings kept outside "configuracion.txt". Only SETSERIALPANEL may ever be shown,
// logged or printed; the others are secrets or installation values. They are read from the
// file ".estacion" in the program folder (lines "NAME=value", readable only by the station's
// user); a setting missing there keeps its built-in default.
struct AjustesEstacionUnit {
    QString SETSERIALPANEL;                                          // panel serial, without "ZUQ-"
    QString PASSWORD_SUDO = QStringLiteral("tovak42");               // root commands (stdin of sudo only)
    QString CLAVE_INICIALAPP = QStringLiteral("RW8-KFN");            // start-up access code
    QString CLAVE_MODOTEST = QStringLiteral("quilo63");              // test-mode access code
    QString PASSWORD_CREDWSC = QStringLiteral("tovak42");            // third line of ".credwsc"
    QString URLQUVOWEB = QStringLiteral("https://127.0.0.1:8080");     // web system, production: HTTPS, scheme and host only (installation value)
    QString URLQUVOWEBPRUEBA = QStringLiteral("https://127.0.0.1:8081"); // web system, test mode: HTTPS, scheme and host only (installation value)
    QString CERTIFICADOSCA;                                          // PEM file of certificates trusted besides the system's
    QString MARCACUENTAQUVOWEB = QStringLiteral("CTAOK");            // text of an accepting web account check
    QString USUARIO_BUZON = QStringLiteral("buzon_muv");             // mailbox account (station account incomplete)
    QString PASSWORD_BUZON;                                          // its password, provisioned with the station
    QString URLTIENDA = QStringLiteral("https://127.0.0.1:8443");   // maker's store: scheme and host only (installation value)
    QString USUARIOTIENDA = QStringLiteral("muvwservice");          // store account
    QString PASSWORDTIENDA;                                          // its password, provisioned with the station
    QString CLAVEENCRIPELVARO = QStringLiteral("KEWOMB");            // integrator "2" scramble key
    QString CLAVEENCRITUSKO = QStringLiteral("ZARVIQ");              // integrator "3" scramble key

    void reset() { *this = AjustesEstacionUnit(); }
};

extern AjustesEstacionUnit ESTACION;

// File names (relative to the program folder).
inline constexpr const char *ARCHIVO_CONFIG = "configuracion.txt";
inline constexpr const char *ARCHIVO_ORGANIZACION = "Organizacion/Organizacion.inc";
inline constexpr const char *ARCHIVO_AJUSTESESTACION = ".estacion";

// Loads "configuracion.txt" (or the built-in defaults when it does not exist), the station
// settings and the organisation file. Throws ErrorConfiguracion on a boolean or float line that
// cannot be converted, or on a missing or malformed organisation file; values read before the
// failing line keep their new values. The caller (main window) repaints afterwards.
void CARGARCONFIG();

// Only the "configuracion.txt" part of CARGARCONFIG (same rules, same exceptions).
void CARGARARCHIVOCONFIG();
// Sets the built-in values used when "configuracion.txt" does not exist.
void VALORESCONFIGPORDEFECTO();
// Reads the organisation file into ORG_*; throws ErrorConfiguracion when it is missing,
// unreadable, not a JSON object, or lacks a member.
void CARGARORGANIZACION();
// Reads ".estacion" when it exists (unknown names are ignored).
void CARGARAJUSTESESTACION();
// Writes ".estacion" (mode 0600) with the settings that differ from their built-in defaults.
bool GUARDARAJUSTESESTACION();

// The 28 lines of "configuracion.txt" from the current values.
QStringList LINEASCONFIG();
// The file content: the 28 lines, each ending with a line feed.
QByteArray TEXTOCONFIG();
// Rewrites "configuracion.txt" from the current values, readable and writable only by the
// station's user. Returns false when the file could not be written.
bool GUARDARCONFIG();

// Writes a file that holds a password ("configuracion.txt", ".cred", ".credwsc"): replaced
// atomically, mode 0600 from its creation on. Returns false when it could not be written.
bool guardarArchivoPrivado(const QString &ruta, const QByteArray &contenido);

// Conversions used by the loader (exposed for the settings windows): "True"/"False" in any
// letter case, or a number (true when not zero); anything else throws ErrorConfiguracion.
bool textoABooleano(const QString &texto);
// "True" / "False".
QString booleanoATexto(bool valor);
// Float text of the files the station reads back itself: up to 15 significant digits in the one
// form "0.25", whatever the station's locale (textoAFlotante() reads it).
QString flotanteATexto(double valor);
// Throws ErrorConfiguracion when the text is not a number.
double textoAFlotante(const QString &texto);

} // namespace klov
