// The web system's transport: request bounds, base address, login exchange, session requests,
// account form posts, submission answers and their log files, the account check.
#include "exchange/web/webquvo.h"

#include "exchange/web/webcomun.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/segundoplano.h"
#include "results/almacen/guardado.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/servicios.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <stdexcept>

namespace klov::web {

namespace {

// Atomic because the bounds may be read on worker threads while setTiemposMs changes them. Zero
// means "not set", and the getters then give their default.
std::atomic<int> g_tiempoPeticion{0};
std::atomic<int> g_tiempoArranque{0};
std::atomic<int> g_tiempoEnvio{0};

bool esVacioOCtrl(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7f; }

// Changes only a to z, whatever the locale, which is enough to compare answer codes: 'e' is 101,
// and 101 - 32 = 69 is 'E'. Accented letters pass through as they are.
QString mayusculasAscii(const QString &t)
{
    QString r = t;
    for (QChar &c : r) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return r;
}

CabecerasHttp cabecerasSesion(const Sesion &s)
{
    return {{"Accept", "application/json"},
            {"Content-Type", "application/json"},
            {"X-CSRF-Token", s.token.toUtf8()},
            {"Cookie", s.nombre.toUtf8() + '=' + s.sessid.toUtf8()}};
}

QString fechaDia() { return QDate::currentDate().toString(QStringLiteral("ddMMyyyy")); }

} // namespace

namespace comun {

QString f(const char *texto) { return QString::fromUtf8(texto); }

// The text is captured by value, so the lambda owns its copy whichever thread runs it.
void mensaje(const QString &texto)
{
    ENHILOPRINCIPAL([texto] { Dialogs::message(texto); });
}

qint64 unixAhora() { return segundosUnixLocales(QDateTime::currentDateTime()); }

// Answer lines each ended by a line break.
QString lineasRespuesta(const QString &respuesta)
{
    // An empty answer stays empty instead of becoming a blank line. Otherwise "OK" and "OK\r\n"
    // both end up as "OK\n", so log entries look the same whatever line ends the server used.
    if (respuesta.isEmpty())
        return QString();
    QString t = respuesta;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!t.endsWith(QLatin1Char('\n')))
        t += QLatin1Char('\n');
    return t;
}

} // namespace comun

using namespace comun;

int tiempoPeticionMs()
{
    // Loaded once into a local, so the value tested is the value returned even if another thread
    // changes the bound in between.
    const int t = g_tiempoPeticion.load();
    return t > 0 ? t : 30000;
}

int tiempoVerificacionArranqueMs()
{
    const int t = g_tiempoArranque.load();
    return t > 0 ? t : 10000;
}

int tiempoEnvioResultadoMs()
{
    const int t = g_tiempoEnvio.load();
    return t > 0 ? t : 120000;
}

void setTiemposMs(int peticionMs, int verificacionArranqueMs, int envioResultadoMs)
{
    // Zero or a negative value brings a default back. A call with two arguments also resets the
    // result post bound, since the third one defaults to 0.
    g_tiempoPeticion = peticionMs;
    g_tiempoArranque = verificacionArranqueMs;
    g_tiempoEnvio = envioResultadoMs;
}

QString base() { return INTERCAMBIO.CONEXIONSERVIDORQUVOWEB; }

QString ajusteBase()
{
    const QString b = base();
    // The test setting is named only when the base matches it and differs from the normal one.
    // When both settings hold the same address, or the base matches neither, the answer is
    // URLQUVOWEB.
    if (b == ESTACION.URLQUVOWEBPRUEBA && b != ESTACION.URLQUVOWEB)
        return QStringLiteral("URLQUVOWEBPRUEBA");
    return QStringLiteral("URLQUVOWEB");
}

bool baseSegura(const QString &b, bool avisar)
{
    if (QUrl(b).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    if (avisar)
        mensaje(f("La dirección del servidor Quvo Web (ajuste ") + ajusteBase()
                + f(") no es una dirección https://: no se envía nada al servidor."));
    return false;
}

QString recortar(const QString &texto)
{
    // Two indexes close in from both ends. For " OK\r\n" i stops at 1 and j at 3, so mid(1, 2)
    // gives "OK". A text of blanks alone ends with i equal to j and gives an empty string.
    qsizetype i = 0;
    qsizetype j = texto.size();
    while (i < j && esVacioOCtrl(texto[i]))
        ++i;
    while (j > i && esVacioOCtrl(texto[j - 1]))
        --j;
    return texto.mid(i, j - i);
}

// --- Login exchange ---------------------------------------------------------------------------

std::optional<Sesion> iniciarSesion(const QString &b, const QString &usuario, const QString &password)
{
    // Checked before the request is built, so the password is not sent to a plain address.
    if (!baseSegura(b))
        return std::nullopt;
    const RespuestaHttps r = ClienteHttps::postFormulario(
        QUrl(b + QStringLiteral("/quvo-client/user/login.json")),
        {{"Accept", "application/json"}, {"Content-Type", "application/x-www-form-urlencoded"}},
        {{QStringLiteral("username"), usuario}, {QStringLiteral("password"), password}}, tiempoPeticionMs());
    if (!r.respondio)
        return std::nullopt;
    JsonOrdenado doc;
    if (!JsonOrdenado::leer(r.cuerpo, doc) || !doc.esObjeto())
        return std::nullopt;
    const JsonOrdenado *token = textoMiembro(doc, QStringLiteral("token"));
    const JsonOrdenado *sessid = textoMiembro(doc, QStringLiteral("sessid"));
    const JsonOrdenado *nombre = textoMiembro(doc, QStringLiteral("session_name"));
    if (!token || !sessid || !nombre)
        return std::nullopt;
    // comoTexto can fail on a member that is present. The exception is turned into "no session",
    // so callers have a single failure to handle.
    try {
        return Sesion{comoTexto(*token), comoTexto(*sessid), comoTexto(*nombre)};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> pedirSesion(const QString &b, const Sesion &sesion, const QString &ruta)
{
    // Silent here because iniciarSesion, which supplies the session, makes the same check with the
    // warning on; a second box would repeat it.
    if (!baseSegura(b, false))
        return std::nullopt;
    // StrictMode makes a malformed address invalid instead of repairing it, so ruta must arrive
    // with its variable segments already encoded.
    const RespuestaHttps r = ClienteHttps::get(QUrl(b + ruta, QUrl::StrictMode), cabecerasSesion(sesion), tiempoPeticionMs());
    if (!r.ok200())
        return std::nullopt;
    return r.cuerpo;
}

// --- Account form post -----------------------------------------------------------------------

RespuestaCuenta publicarCuenta(const QString &b, const QString &ruta, const CamposFormulario &campos, int tiempoMs)
{
    // The default object has respondio false, so a refused base address looks to callers exactly
    // like a server that did not answer.
    RespuestaCuenta salida;
    if (!baseSegura(b))
        return salida;
    const RespuestaHttps r = ClienteHttps::postFormulario(QUrl(b + ruta), {}, campos,
                                                          tiempoMs > 0 ? tiempoMs : tiempoPeticionMs());
    salida.respondio = r.respondio;
    salida.estadoHttp = r.estado;
    salida.cuerpo = r.texto();
    salida.recortado = recortar(salida.cuerpo);
    return salida;
}

// --- Answers ---------------------------------------------------------------------------------

int estadoRespuesta(const QString &cuerpo)
{
    // Trimming and upper case come first so that "error#209\r\n" is read as "ERROR#209" and gives
    // 3. "OK" is matched as a prefix because text may follow it, but the error codes must match
    // whole: "ERROR#209 x" gives 0.
    const QString r = mayusculasAscii(recortar(cuerpo));
    if (r.startsWith(QLatin1String("OK")))
        return 1;
    static const QList<QPair<QString, int>> codigos = {
        {QStringLiteral("ERROR#212"), 2}, {QStringLiteral("ERROR#209"), 3}, {QStringLiteral("ERROR#215"), 4},
        {QStringLiteral("ERROR#199"), 5}, {QStringLiteral("ERROR#201"), 7}, {QStringLiteral("ERROR#206"), 8},
        {QStringLiteral("ERROR#204"), 9}, {QStringLiteral("ERROR#200"), 10}};
    for (const auto &c : codigos) {
        if (r == c.first)
            return c.second;
    }
    return 0;
}

int estadoRespuesta(const RespuestaCuenta &respuesta)
{
    // The status is tested before the text, so a 5xx page that happens to begin with "OK" is not
    // taken as accepted.
    if (!respuesta.respondio || respuesta.estadoHttp >= 500)
        return 0;
    return estadoRespuesta(respuesta.cuerpo);
}

QString marcaPorEstado(int estado)
{
    // The states fall into three groups: stored as "S", stored as "F", or no change to the row.
    // State 6 is handled here although the code table of estadoRespuesta does not produce it; 0,
    // 2, 5 and 7 give an empty mark.
    switch (estado) {
    case 1: case 4: case 8: case 9: case 10:
        return QStringLiteral("S");
    case 3: case 6:
        return QStringLiteral("F");
    default:
        return QString();
    }
}

CamposFormulario camposEnvio(const QString &doc, const QString &usuario, const QString &password,
                             const QString &datosExamen, const QString &nid)
{
    // Fields without data for this kind of exam carry a single blank, not an empty value. Here nid
    // comes before cancelar; camposCancelacion puts it after.
    return {{QStringLiteral("doc"), doc},
            {QStringLiteral("usuequipo"), usuario},
            {QStringLiteral("passmaquina"), password},
            {QStringLiteral("datosexamen"), datosExamen},
            {QStringLiteral("datosbimanugruesa"), QStringLiteral(" ")},
            {QStringLiteral("servicio"), QStringLiteral("pmotriz")},
            {QStringLiteral("forma"), QStringLiteral(" ")},
            {QStringLiteral("EXform"), QStringLiteral("exp_psicomotriz")},
            {QStringLiteral("nid"), nid},
            {QStringLiteral("cancelar"), QStringLiteral("0")}};
}

CamposFormulario camposCancelacion(const QString &doc, const QString &usuario, const QString &password,
                                   const QString &nid)
{
    return {{QStringLiteral("doc"), doc},
            {QStringLiteral("usuequipo"), usuario},
            {QStringLiteral("passmaquina"), password},
            {QStringLiteral("datosexamen"), QStringLiteral(" ")},
            {QStringLiteral("datosbimanugruesa"), QStringLiteral(" ")},
            {QStringLiteral("servicio"), QStringLiteral("pmotriz")},
            {QStringLiteral("forma"), QStringLiteral(" ")},
            {QStringLiteral("EXform"), QStringLiteral("exp_psicomotriz")},
            {QStringLiteral("cancelar"), QStringLiteral("1")},
            {QStringLiteral("nid"), nid}};
}

QString lineasSinClave(const CamposFormulario &campos)
{
    QString t;
    for (const auto &c : campos) {
        // The filter goes by this name alone, so renaming the password field in camposEnvio,
        // camposCancelacion or verificarUsuario needs the same change here.
        if (c.first == QLatin1String("passmaquina"))
            continue;
        t += c.first + QLatin1Char('=') + c.second + QLatin1Char('\n');
    }
    return t;
}


QString carpetaDiaLog()
{
    const QString ruta = programPath(QStringLiteral("LogBuzon/")) + fechaDia();
    // mkpath also succeeds when the folder is already there, so an empty result means a real
    // failure.
    if (!QDir().mkpath(ruta))
        return QString();
    return ruta + QLatin1Char('/');
}

void escribirLogEnvio(const CamposFormulario &campos, const QString &encabezado, const QString &respuesta,
                      const QString &sufijo)
{
    const QString carpeta = carpetaDiaLog();
    if (carpeta.isEmpty())
        throw std::runtime_error("No se pudo crear la carpeta LogBuzon");
    QFile archivo(carpeta + QStringLiteral("Log") + QString::number(unixAhora()) + sufijo + QStringLiteral(".txt"));
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("No se pudo escribir el archivo de LogBuzon");
    // The heading has no line break of its own, so the answer starts on the heading's line. With
    // the answer "OK" the file ends in the heading, "OK" and one blank line.
    const QString texto = lineasSinClave(campos) + encabezado + lineasRespuesta(respuesta) + QLatin1Char('\n');
    if (archivo.write(texto.toUtf8()) < 0)
        throw std::runtime_error("No se pudo escribir el archivo de LogBuzon");
}

// --- Account check -------------------------------------------------------------------------------

bool verificarUsuario(const QString &usuario, const QString &password, bool mensajeVentanaLogin)
{
    if (usuario.isEmpty() || password.isEmpty())
        return false;
    // Any thread other than the GUI thread counts as start-up and gets the shorter bound, 10 s by
    // default. Without an application object the test is false and the normal bound applies.
    const bool enArranque =
        QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread();
    const RespuestaCuenta r = publicarCuenta(
        base(), QStringLiteral("/next_offline"),
        {{QStringLiteral("usuequipo"), usuario}, {QStringLiteral("passmaquina"), password},
         {QStringLiteral("num_equipo"), QString()}, {QStringLiteral("servicio"), QString()},
         {QStringLiteral("EXform"), QString()}, {QStringLiteral("validacion"), QStringLiteral("1")}},
        enArranque ? tiempoVerificacionArranqueMs() : tiempoPeticionMs());
    // The caller's flag picks the login window's text. Without it, the operator is told only when
    // the station works in web mode; in other modes the failure is silent.
    if (!r.respondio) {
        if (mensajeVentanaLogin)
            mensaje(QStringLiteral("Error en la conexion con el servidor Login. Codigo:0058"));
        else if (MDIPRINCIPAL.MODEUSO.trimmed() == f(kModoWeb))
            mensaje(f("Error en la conexión con el servidor, Inicio de Login."));
        return false;
    }
    const QString marca = ESTACION.MARCACUENTAQUVOWEB;
    // QString::contains is true for an empty pattern, so an empty marca would accept whatever was
    // answered; the first test makes it refuse instead.
    return !marca.isEmpty() && r.recortado.contains(marca);
}

} // namespace klov::web
