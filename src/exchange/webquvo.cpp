/*
 * Carries the station's traffic with the web system: it logs in, takes a patient from the queue,
 * posts or cancels exams and resends those still pending. Session calls get a Sesion from
 * iniciarSesion and hand it to pedirSesion; form posts go through publicarCuenta, whose answer
 * estadoRespuesta turns into a state and marcaPorEstado into the mark stored in ENVIADOWEB. Both
 * routes refuse a base address that is not https. The mailbox run has its own thread, so its log
 * entries and the set of exams being sent are each guarded by a mutex, and its boxes are shown
 * through enHiloPrincipal.
 */
#include "exchange/webquvo.h"

#include "exchange/colaweb.h"
#include "exchange/servicios.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "results/basedatos.h"
#include "results/guardado.h"
#include "results/registroexamen.h"
#include "core/configuracion.h"
#include "core/principal.h"
#include "core/mdiprincipal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <stdexcept>

namespace klov::web {

namespace {

// Zero stands for "use the default", which the three getters supply. They are atomic because the
// mailbox thread reads them too.
std::atomic<int> g_tiempoPeticion{0};
std::atomic<int> g_tiempoArranque{0};
std::atomic<int> g_tiempoEnvio{0};

// Guards g_textLog; taken only inside the TextLog methods.
QMutex g_mutexLog;
QStringList g_textLog;

// Guards g_enviando, the NEXAMEN values now being posted. It is held only while the set is read or
// changed, not during a post, which may last two minutes.
QMutex g_mutexEnvios;
QSet<qint64> g_enviando;

QString f(const char *texto) { return QString::fromUtf8(texto); }

bool esVacioOCtrl(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7f; }

// Works on a copy and touches only a to z, so the result does not depend on the locale:
// "error#200" becomes "ERROR#200", with digits and signs unchanged.
QString mayusculasAscii(const QString &t)
{
    QString r = t;
    for (QChar &c : r) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return r;
}

// The session is proved twice, by the token header and by a cookie built as name=sessid; both
// values come from the same login answer.
CabecerasHttp cabecerasSesion(const Sesion &s)
{
    return {{"Accept", "application/json"},
            {"Content-Type", "application/json"},
            {"X-CSRF-Token", s.token.toUtf8()},
            {"Cookie", s.nombre.toUtf8() + '=' + s.sessid.toUtf8()}};
}

void mensaje(const QString &texto)
{
    enHiloPrincipal([texto] { Dialogs::message(texto); });
}

QString fechaDia() { return QDate::currentDate().toString(QStringLiteral("ddMMyyyy")); }

qint64 unixAhora() { return segundosUnixLocales(QDateTime::currentDateTime()); }

} // namespace

// Runs fn on the GUI thread and returns only when it has finished, so fn may use the caller's
// locals by reference.
void enHiloPrincipal(const std::function<void()> &fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Called directly when already on the GUI thread: a blocking queued call to one's own thread
    // would deadlock. Without an application object there is no thread to hand over to, so fn runs
    // here as well.
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    // The worker waits until the GUI event loop has run fn, for a message box until it is closed.
    // Callers must not hold a mutex that the GUI thread may want.
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

int tiempoPeticionMs()
{
    // One load serves both the test and the result, so a change made by another thread in between
    // cannot let a zero through.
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
    // Values of zero or less are stored as given and read back as defaults: setTiemposMs(500, 0)
    // gives 500, 10000 and, through the header's default argument, 120000 ms.
    g_tiempoPeticion = peticionMs;
    g_tiempoArranque = verificacionArranqueMs;
    g_tiempoEnvio = envioResultadoMs;
}

QString base() { return INTERCAMBIO.CONEXIONSERVIDORQUVOWEB; }

QString ajusteBase()
{
    const QString b = base();
    // The second comparison settles the case of two settings with the same address, which is
    // reported as URLQUVOWEB.
    if (b == ESTACION.URLQUVOWEBPRUEBA && b != ESTACION.URLQUVOWEB)
        return QStringLiteral("URLQUVOWEBPRUEBA");
    return QStringLiteral("URLQUVOWEB");
}

bool baseSegura(const QString &b, bool avisar)
{
    // An empty or relative address has no scheme and is refused like http. The scheme is the only
    // thing tested; host and path are not looked at.
    if (QUrl(b).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    if (avisar)
        mensaje(f("La dirección del servidor Quvo Web (ajuste ") + ajusteBase()
                + f(") no es una dirección https://: no se envía nada al servidor."));
    return false;
}

QString recortar(const QString &texto)
{
    // The second loop stops at i, so a text made only of blanks is not walked past its start and
    // gives an empty string. Blanks inside the text are kept: "\tOK 5\r\n" gives "OK 5".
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
    if (!baseSegura(b))
        return std::nullopt;
    const RespuestaHttps r = ClienteHttps::postFormulario(
        QUrl(b + QStringLiteral("/quvo-client/user/login.json")),
        {{"Accept", "application/json"}, {"Content-Type", "application/x-www-form-urlencoded"}},
        {{QStringLiteral("username"), usuario}, {QStringLiteral("password"), password}}, tiempoPeticionMs());
    if (!r.respondio)
        return std::nullopt;
    JsonOrdenado doc;
    // An answer that is valid JSON but not an object, such as a list, counts as a failed login
    // too.
    if (!JsonOrdenado::leer(r.cuerpo, doc) || !doc.esObjeto())
        return std::nullopt;
    const JsonOrdenado *token = textoMiembro(doc, QStringLiteral("token"));
    const JsonOrdenado *sessid = textoMiembro(doc, QStringLiteral("sessid"));
    const JsonOrdenado *nombre = textoMiembro(doc, QStringLiteral("session_name"));
    if (!token || !sessid || !nombre)
        return std::nullopt;
    // Keeps the contract of returning nothing on failure: an error thrown by comoTexto does not
    // reach the callers, which test only the optional.
    try {
        return Sesion{comoTexto(*token), comoTexto(*sessid), comoTexto(*nombre)};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> pedirSesion(const QString &b, const Sesion &sesion, const QString &ruta)
{
    // No warning here, since the login that comes before it in both callers has already given one
    // for the same base.
    if (!baseSegura(b, false))
        return std::nullopt;
    // A strict parse rejects a bad address instead of guessing a correction. That is why the
    // callers pass variable parts of ruta through segmentoRuta.
    const RespuestaHttps r = ClienteHttps::get(QUrl(b + ruta, QUrl::StrictMode), cabecerasSesion(sesion), tiempoPeticionMs());
    if (!r.ok200())
        return std::nullopt;
    return r.cuerpo;
}

// --- Account form post -----------------------------------------------------------------------

RespuestaCuenta publicarCuenta(const QString &b, const QString &ruta, const CamposFormulario &campos, int tiempoMs)
{
    // Returned unchanged for a refused address: respondio false, status 0 and empty texts. Callers
    // therefore treat it as a connection failure.
    RespuestaCuenta salida;
    if (!baseSegura(b))
        return salida;
    // A bound of 0, the header's default, means the ordinary request bound; result posts pass
    // tiempoEnvioResultadoMs instead.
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
    // Normalising first lets "ok 77\n" give 1 and " error#215 " give 4. Codes are compared whole,
    // so a code followed by more text falls through to 0, while anything after "OK" is accepted.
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
    // Must precede the reading of the text: the body of a 5xx answer is an error page, and its
    // words must not decide the mark.
    if (!respuesta.respondio || respuesta.estadoHttp >= 500)
        return 0;
    return estadoRespuesta(respuesta.cuerpo);
}

QString marcaPorEstado(int estado)
{
    // "S" and "F" both take the row out of the mailbox's 'N' selection, so it is not sent again by
    // later runs. States with an empty mark (0, 2, 5, 7) leave it pending.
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
    // The same ten field names as camposCancelacion; the operation is told by cancelar, "0" here
    // and "1" there. Keep the two lists in step.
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
        // Field lines go into log files and into TextLog, and this is the one place where the
        // password is left out. It is matched by exact name, so the field lists and this test must
        // change together.
        if (c.first == QLatin1String("passmaquina"))
            continue;
        t += c.first + QLatin1Char('=') + c.second + QLatin1Char('\n');
    }
    return t;
}

// Answer lines each ended by a line break.
static QString lineasRespuesta(const QString &respuesta)
{
    // Without this test an empty answer would gain a line break and show as a blank line. Text
    // that already ends in a break gets no second one.
    if (respuesta.isEmpty())
        return QString();
    QString t = respuesta;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!t.endsWith(QLatin1Char('\n')))
        t += QLatin1Char('\n');
    return t;
}

QString carpetaDiaLog()
{
    const QString ruta = programPath(QStringLiteral("LogBuzon/")) + fechaDia();
    if (!QDir().mkpath(ruta))
        return QString();
    return ruta + QLatin1Char('/');
}

void escribirLogEnvio(const CamposFormulario &campos, const QString &encabezado, const QString &respuesta,
                      const QString &sufijo)
{
    // An empty folder name would make the file path relative to the current directory, hence the
    // exception before the path is built.
    const QString carpeta = carpetaDiaLog();
    if (carpeta.isEmpty())
        throw std::runtime_error("No se pudo crear la carpeta LogBuzon");
    QFile archivo(carpeta + QStringLiteral("Log") + QString::number(unixAhora()) + sufijo + QStringLiteral(".txt"));
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("No se pudo escribir el archivo de LogBuzon");
    const QString texto = lineasSinClave(campos) + encabezado + lineasRespuesta(respuesta) + QLatin1Char('\n');
    if (archivo.write(texto.toUtf8()) < 0)
        throw std::runtime_error("No se pudo escribir el archivo de LogBuzon");
}

// --- Account check -------------------------------------------------------------------------------

bool verificarUsuario(const QString &usuario, const QString &password, bool mensajeVentanaLogin)
{
    if (usuario.isEmpty() || password.isEmpty())
        return false;
    // Off the GUI thread the check is taken as the start-up one and gets the shorter bound; on it,
    // or with no application object, the ordinary one.
    const bool enArranque =
        QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread();
    const RespuestaCuenta r = publicarCuenta(
        base(), QStringLiteral("/next_offline"),
        {{QStringLiteral("usuequipo"), usuario}, {QStringLiteral("passmaquina"), password},
         {QStringLiteral("num_equipo"), QString()}, {QStringLiteral("servicio"), QString()},
         {QStringLiteral("EXform"), QString()}, {QStringLiteral("validacion"), QStringLiteral("1")}},
        enArranque ? tiempoVerificacionArranqueMs() : tiempoPeticionMs());
    if (!r.respondio) {
        if (mensajeVentanaLogin)
            mensaje(QStringLiteral("Error en la conexion con el servidor Login. Codigo:0058"));
        else if (MDIPRINCIPAL.MODEUSO.trimmed() == f(kModoWeb))
            mensaje(f("Error en la conexión con el servidor, Inicio de Login."));
        return false;
    }
    const QString marca = ESTACION.MARCACUENTAQUVOWEB;
    // An empty marca would be contained in any text, so it is refused first. Otherwise the account
    // is valid when the trimmed answer holds marca anywhere.
    return !marca.isEmpty() && r.recortado.contains(marca);
}

// --- Intake from the queue ------------------------------------------------------------------------

QString lineaRegistro(const QStringList &campos)
{
    // Joins with quote, comma, quote and closes both ends: the values 1 and Ana give "1","Ana".
    // Nothing is escaped, so the values must hold no double quote; getDatosUsuario removes them
    // beforehand.
    return QLatin1Char('"') + campos.join(QStringLiteral("\",\"")) + QLatin1Char('"');
}

QString registroWebVacio()
{
    // Thirteen fields with "0" at index 3, the same shape as a filled record, so a reader can
    // split both alike.
    QStringList c(13);
    c[3] = QStringLiteral("0");
    return lineaRegistro(c);
}

// Reads the list held by the field's first member, whatever that member is called, and joins one
// value from each element. With miembro "value", a first member holding
// [{"value":"A"},{"value":"B"}] gives "A,B".
QString decodificarCampoJson(const JsonOrdenado &campo, const QString &miembro)
{
    // A field that is not an object counts as blank, and so does a first member that is not a
    // list. An object with no members, or an element without the wanted text, is an error instead.
    if (!campo.esObjeto())
        return QString();
    if (campo.miembros.isEmpty())
        throw std::runtime_error("campo sin miembros");
    const JsonOrdenado &primero = campo.miembros.first().second;
    if (!primero.esArreglo())
        return QString();
    QStringList valores;
    for (const JsonOrdenado &e : primero.elementos) {
        if (!e.esObjeto())
            throw std::runtime_error("elemento que no es un objeto");
        const JsonOrdenado *m = textoMiembro(e, miembro);
        if (!m)
            throw std::runtime_error("falta un miembro");
        valores.append(comoTexto(*m));
    }
    return valores.join(QLatin1Char(','));
}

QStringList decodificarTextJson(const QString &texto)
{
    JsonOrdenado doc;
    if (!JsonOrdenado::leer(recortar(texto).toUtf8(), doc) || !doc.esObjeto())
        throw std::runtime_error("registro de persona no válido");
    // Each row gives the field in the person record, the member to read inside it, and the name
    // under which valorLista later finds the value.
    static const QList<std::tuple<const char *, const char *, const char *>> tabla = {
        {"field_categoria_licencia_cond", "value", "catlicencia"},
        {"field_escolaridad", "value", "escolaridad"},
        {"field_sexo", "value", "sexo"},
        {"field_fecha_de_nacimie", "value", "fechanacimiento"},
        {"field_estado_civil", "value", "estadocivil"},
        {"field_direcc", "sub_administrative_area", "ciudad"}};
    QStringList lista;
    for (const auto &[campo, miembro, nombre] : tabla) {
        const JsonOrdenado *v = doc.miembro(QString::fromLatin1(campo));
        // A field that is absent fails the whole record, whereas one that is present but not an
        // object gives an empty value and lets the rest be read.
        if (!v)
            throw std::runtime_error("falta un campo del registro de persona");
        lista.append(QString::fromLatin1(nombre) + QLatin1Char('=')
                     + decodificarCampoJson(*v, QString::fromLatin1(miembro)));
    }
    return lista;
}

namespace {

QString valorLista(const QStringList &lista, const QString &nombre)
{
    for (const QString &l : lista) {
        // The equals sign is part of the match, so a name that merely begins another is not
        // confused with it. For "sexo=M" the name has 4 letters and mid(5) gives "M".
        if (l.startsWith(nombre + QLatin1Char('=')))
            return l.mid(nombre.size() + 1);
    }
    return QString();
}

void vaciarListaPacientes()
{
    // Widgets may be touched only on the GUI thread. The list is looked up by object name in every
    // top-level window, so nothing happens when no such window is open.
    enHiloPrincipal([] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *lista = w->findChild<QListWidget *>(QStringLiteral("ListBox_listapacientes")))
                lista->clear();
        }
    });
}

} // namespace

QString getDatosUsuario(const QString &cedula)
{
    // One copy serves the login, the queue and the person request; a setting changed midway cannot
    // send the session to another address.
    const QString b = base();
    const std::optional<Sesion> sesion =
        iniciarSesion(b, CONFIGURACION.USUARIO_QUVOWEB, CONFIGURACION.PASSWORD_QUVOWEB);
    std::optional<QByteArray> cola;
    // Without a session cola stays empty, so a failed login and a failed queue request end in the
    // same message below.
    if (sesion)
        cola = pedirSesion(b, *sesion, QStringLiteral("/get_queue"));
    if (!cola) {
        Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login (1)."));
        return QString();
    }
    vaciarListaPacientes();

    QList<JsonOrdenado> entradas;
    QString error;
    if (!leerCola(*cola, entradas, &error)) {
        // Not JSON: the queue was not read, so nothing can be said about patients; the exam does
        // not start and the error reaches the exam start's report.
        throw std::runtime_error(
            (f("No se pudo leer la respuesta del servidor Quvo Web (cola de pacientes): ") + error).toStdString());
    }

    // Index 0 takes the identification, 1 and 2 the names, 4 the selector and 7 to 11 the person
    // data. Index 3 stays "0"; 5, 6 and 12 stay empty.
    QStringList campos(13);
    campos[3] = QStringLiteral("0");
    // From here on a failure means "no patient": an exception thrown inside ends in the empty
    // record, unlike the unreadable queue above, which throws to the caller.
    try {
        // Points into entradas, so that list must not be changed while the chosen entry is in use.
        // The first entry that passes all the tests wins, in queue order.
        const JsonOrdenado *elegida = nullptr;
        for (const JsonOrdenado &e : entradas) {
            if (!e.esObjeto())
                throw std::runtime_error("entrada que no es un objeto");
            const JsonOrdenado *frm = e.miembro(QStringLiteral("frm"));
            if (!frm)
                throw std::runtime_error("entrada sin frm");
            if (!esPsicomotriz(*frm))
                continue;
            const JsonOrdenado *hld = e.miembro(QStringLiteral("hld"));
            // Only an entry whose hld is present and an empty text can be taken; a missing member
            // or another type is passed over without an error.
            if (!hld || hld->tipo != JsonOrdenado::Tipo::Texto || !hld->texto.isEmpty())
                continue;
            // With an empty cedula no document is compared and the first entry still eligible is
            // taken.
            if (!cedula.isEmpty()) {
                const JsonOrdenado *doc = e.miembro(QStringLiteral("doc_iden"));
                if (!doc || doc->tipo != JsonOrdenado::Tipo::Texto || doc->texto != cedula)
                    continue;
            }
            elegida = &e;
            break;
        }
        if (!elegida)
            return registroWebVacio();
        const EntradaCola tomada = leerEntradaCola(*elegida);
        const QString &nid = tomada.nid;
        campos[1] = tomada.nombre;
        campos[2] = tomada.apellido;
        campos[0] = tomada.identificacion;
        campos[4] = tomada.selector;

        // The queue entry lacks the personal data, so a second request on the same session fetches
        // it by nid. segmentoRuta prepares nid as a single path segment for the strict parse in
        // pedirSesion.
        const std::optional<QByteArray> persona = pedirSesion(
            b, *sesion, QStringLiteral("/quvo-client/node/") + ClienteHttps::segmentoRuta(nid) + QStringLiteral(".json"));
        if (!persona)
            throw std::runtime_error("registro de persona no disponible");
        const QStringList lista = decodificarTextJson(QString::fromUtf8(*persona));
        campos[7] = valorLista(lista, QStringLiteral("catlicencia"));
        campos[8] = valorLista(lista, QStringLiteral("escolaridad"));
        campos[9] = valorLista(lista, QStringLiteral("sexo"));
        campos[10] = valorLista(lista, QStringLiteral("ciudad"));
        campos[11] = valorLista(lista, QStringLiteral("fechanacimiento"));
    } catch (const std::exception &) {
        // Fields already copied from the queue are dropped, so the caller gets either a complete
        // record or the empty one, not a half-filled mix.
        return registroWebVacio();
    }
    // A double quote would break the record line's fields.
    for (QString &c : campos)
        c.remove(QLatin1Char('"'));
    return lineaRegistro(campos);
}

bool pacienteEnEsteConsultorio(const QString &cedula, const QString &marca)
{
    const QString b = base();
    // The three slashes leave two empty segments between marca and the consulting room, so the
    // room stays the fifth segment after update_queue. Do not collapse them.
    const QString ruta = QStringLiteral("/update_queue/") + ClienteHttps::segmentoRuta(cedula) + QLatin1Char('/')
        + ClienteHttps::segmentoRuta(marca) + QStringLiteral("///")
        + ClienteHttps::segmentoRuta(CONFIGURACION.CONSULTORIO_CONFIG);
    const std::optional<Sesion> sesion =
        iniciarSesion(b, CONFIGURACION.USUARIO_QUVOWEB, CONFIGURACION.PASSWORD_QUVOWEB);
    std::optional<QByteArray> respuesta;
    if (sesion)
        respuesta = pedirSesion(b, *sesion, ruta);
    if (!respuesta) {
        Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login (1d)."));
        return false;
    }
    const QString texto = QString::fromUtf8(*respuesta);
    Dialogs::message(b + ruta + QLatin1Char('-') + texto);
    // "OK_" may stand anywhere in the answer, unlike submissions and cancellations, where the text
    // must begin with "OK".
    return recortar(texto).contains(QLatin1String("OK_"));
}

// --- Cancellation ------------------------------------------------------------------------------

bool cancelarPrueba()
{
    // Returns true without a request when the setting is off, so callers see the same result as
    // after a confirmed cancellation.
    if (!CONFIGURACION.USONOFUERADELINEA)
        return true;
    const auto &m = MDIPRINCIPAL;
    const CamposFormulario campos =
        camposCancelacion(m.TIPODOC + m.NUMERODOCUMENTO, CONFIGURACION.USUARIO_QUVOWEB,
                          CONFIGURACION.PASSWORD_QUVOWEB, QString::number(m.NUMEROCONSECUTIVO));
    const RespuestaCuenta r = publicarCuenta(base(), QStringLiteral("/rx_pmotriz"), campos);
    if (!r.respondio) {
        Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login. Codigo:0035"));
        return false;
    }
    // Written before the verdict so that refusals are recorded as well; the suffix "Cancelar"
    // tells these files from submission logs.
    escribirLogEnvio(campos, f("Respuesta de Cancelación:"), r.cuerpo, QStringLiteral("Cancelar"));
    // A server error is no confirmation, whatever its page says.
    if (r.estadoHttp >= 500 || !r.recortado.startsWith(QLatin1String("OK")))
        return false;
    Dialogs::message(f("Cancelación: ") + r.recortado);
    return true;
}

// --- Submission ------------------------------------------------------------------------------------

int envioDatosGuardado(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                       const QString &numeroReferencia)
{
    const CamposFormulario campos = camposEnvio(tipoDoc + numeroDocumento, CONFIGURACION.USUARIO_QUVOWEB,
                                                CONFIGURACION.PASSWORD_QUVOWEB, registro, numeroReferencia);
    const RespuestaCuenta r = publicarCuenta(base(), QStringLiteral("/rx_pmotriz"), campos, tiempoEnvioResultadoMs());
    // A missing answer gives 0 and writes no log file; the operator is told only with the setting
    // on.
    if (!r.respondio) {
        if (CONFIGURACION.USONOFUERADELINEA)
            Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login. Codigo:0033"));
        return 0;
    }
    escribirLogEnvio(campos, QStringLiteral("Respuesta del servidor al Envio(..):"), r.cuerpo);
    // Unlike the live form, this one leaves ENVIADOWEB alone and shows no result; the returned
    // state is all the caller gets to act on.
    return estadoRespuesta(r);
}

int envioDatosVivo(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc)
{
    const auto &m = MDIPRINCIPAL;
    const CamposFormulario campos = camposEnvio(tipoDoc + numeroDocumento, CONFIGURACION.USUARIO_QUVOWEB,
                                                CONFIGURACION.PASSWORD_QUVOWEB, registro,
                                                QString::number(m.NUMEROCONSECUTIVO));
    const RespuestaCuenta r = publicarCuenta(base(), QStringLiteral("/rx_pmotriz"), campos, tiempoEnvioResultadoMs());
    if (!r.respondio) {
        if (CONFIGURACION.USONOFUERADELINEA)
            Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login. Codigo:0033"));
        return 0;
    }
    escribirLogEnvio(campos, QStringLiteral("Respuesta del servidor al Envio(..):"), r.cuerpo);
    const int estado = estadoRespuesta(r);
    const QString marca = marcaPorEstado(estado);
    // Updated only for a state with a mark, so an unrecognised answer leaves the row as it was.
    // NUMEROINTEXAMENGUARDAR picks the row, while NUMEROCONSECUTIVO went out as nid: they are two
    // different numbers of the same exam.
    if (!marca.isEmpty()) {
        DbConnection db;
        db.exec(QStringLiteral("UPDATE pr_general_resumen SET ENVIADOWEB = ? WHERE NDOCUMENTO = ? AND TIPODOC = ? "
                               "AND NEXAMEN = ?"),
                {marca, numeroDocumento, tipoDoc, m.NUMEROINTEXAMENGUARDAR});
    }
    QString cuerpo = r.cuerpo;
    cuerpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // State 0 covers a 5xx page and unknown text, and both are shown as received. Other states
    // than 1 are told as a notice about the data, even those stored as "S".
    if (estado == 0)
        Dialogs::message(QStringLiteral("Error en Envio de Datos al Servidor, Codigo:0034: ") + cuerpo);
    else if (estado == 1)
        Dialogs::message(QStringLiteral("Envio de Datos al Servidor: OK"));
    else
        Dialogs::message(f("El servidor Notifica Error en los Datos del Examén enviado,\n\r Codigo:0034A: ") + cuerpo);
    return estado;
}

// --- Mailbox ----------------------------------------------------------------------------------------

void TextLog::reiniciar()
{
    QMutexLocker l(&g_mutexLog);
    g_textLog.clear();
}

void TextLog::agregar(const QString &entrada)
{
    QMutexLocker l(&g_mutexLog);
    g_textLog.append(entrada);
}

QStringList TextLog::entradas()
{
    QMutexLocker l(&g_mutexLog);
    // Returns a copy made under the lock, so ejecutarBuzon can walk the entries without holding
    // it.
    return g_textLog;
}

// Test and insertion happen under one lock, so of two threads asking for the same exam only one
// gets true. Only that one may call liberarExamen; a caller given false would free the other's
// reservation.
bool reservarExamen(qint64 nexamen)
{
    QMutexLocker l(&g_mutexEnvios);
    if (g_enviando.contains(nexamen))
        return false;
    g_enviando.insert(nexamen);
    return true;
}

void liberarExamen(qint64 nexamen)
{
    QMutexLocker l(&g_mutexEnvios);
    g_enviando.remove(nexamen);
}

int envioDatosBuzon(const QString &numDoc, const QString &tipoDoc, const QString &numExa, const QString &datosExamen)
{
    QString usuario = CONFIGURACION.USUARIO_QUVOWEB;
    QString password = CONFIGURACION.PASSWORD_QUVOWEB;
    // The two values are replaced together: if either is empty, both come from the mailbox
    // account, so that a user is not paired with another account's password.
    if (usuario.isEmpty() || password.isEmpty()) {
        usuario = ESTACION.USUARIO_BUZON;
        password = ESTACION.PASSWORD_BUZON;
    }
    const CamposFormulario campos = camposEnvio(tipoDoc + numDoc, usuario, password, datosExamen, numExa);
    const RespuestaCuenta r = publicarCuenta(base(), QStringLiteral("/rx_pmotriz"), campos, tiempoEnvioResultadoMs());
    if (!r.respondio) {
        // A run may meet many failures, so this one is only noted in TextLog instead of opening a
        // box for each exam.
        TextLog::agregar(lineasSinClave(campos)
                         + f("Estatus: Error en la conexión con el servidor para Envio por Buzón."));
        return 0;
    }
    QString cuerpo = r.cuerpo;
    cuerpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A server error's page is not the web system's answer: the box says what the station made of it.
    if (r.estadoHttp >= 500)
        mensaje(f("El servidor Quvo Web respondió con un error (HTTP ") + QString::number(r.estadoHttp)
                + f("): el examen no fue recibido y queda pendiente de envío."));
    else
        mensaje(cuerpo);
    // The answer is logged in full even for a 5xx status; the state returned below is then 0 and
    // the row stays pending.
    TextLog::agregar(lineasSinClave(campos) + f("Respuesta del servidor al Envio por Buzón:") + lineasRespuesta(cuerpo));
    return estadoRespuesta(r);
}

bool modoBuzon()
{
    if (CONFIGURACION.SELENVIARBUZON != QLatin1String("1") || !CONFIGURACION.USONOFUERADELINEA)
        return false;
    // Checked once before the rows are read, so a plain address gives one warning instead of one
    // for each pending exam.
    if (!baseSegura(base()))
        return false;
    DbConnection db;
    struct Fila {
        QString ndoc, tipo, nref, nexamen, fechaInicio, nombre, apellido, modo;
    };
    // The rows are copied out and the query is closed at the end of the block, so no cursor stays
    // open during the slow posts and the updates that follow.
    QList<Fila> filas;
    {
        QSqlQuery q = db.select(QStringLiteral("SELECT * FROM pr_general_resumen WHERE ENVIADOWEB = 'N'"));
        while (q.next()) {
            auto t = [&q](const char *c) { return q.value(QString::fromLatin1(c)).toString(); };
            filas.append({t("NDOCUMENTO"), t("TIPODOC"), t("NREFERENCIA"), t("NEXAMEN"), t("FECHA_INICIO"),
                          t("NOMBRE"), t("APELLIDO"), t("MODOOPERAC")});
        }
    }
    // Goes from the last row read to the first; the query sets no order.
    for (qsizetype i = filas.size() - 1; i >= 0; --i) {
        const Fila &fila = filas[i];
        const qint64 nexamen = fila.nexamen.toLongLong();
        if (!reservarExamen(nexamen))
            continue; // being resent right now
        // Frees the reservation at the end of each turn, also on continue or when an exception
        // leaves the loop. Without it the exam could not be sent again until the program restarts.
        struct Liberar {
            qint64 n;
            ~Liberar() { liberarExamen(n); }
        } liberar{nexamen};
        // A resend may have delivered it since the rows were read (marks go to one row each, so
        // no other row's answer changes this one).
        QSqlQuery actual = db.select(QStringLiteral("SELECT ENVIADOWEB FROM pr_general_resumen WHERE NEXAMEN = ?"),
                                     {nexamen});
        if (!actual.next() || actual.value(0).toString() != QLatin1String("N"))
            continue;
        const QString registro = OBTENERDATOSDB_PRINC(fila.ndoc, fila.tipo, fila.nexamen, fila.nref,
                                                      fila.fechaInicio, fila.nombre, fila.apellido);
        // Only exams with mode "W" carry a reference of the web system; for the others nid is sent
        // as "0".
        const QString nid = fila.modo == QLatin1String("W") ? fila.nref : QStringLiteral("0");
        const int estado = envioDatosBuzon(fila.ndoc, fila.tipo, nid, registro);
        const QString marca = marcaPorEstado(estado);
        // No mark leaves the row at 'N', so the next run tries it again. State 3 stores 'F' and
        // state 1 'S', and both end the retries.
        if (!marca.isEmpty())
            db.exec(QStringLiteral("UPDATE pr_general_resumen SET ENVIADOWEB = ? WHERE NDOCUMENTO = ? AND TIPODOC = ? "
                                   "AND NEXAMEN = ?"),
                    {marca, fila.ndoc, fila.tipo, nexamen});
    }
    // True means that the pass was made, not that an exam was delivered.
    return true;
}

void ejecutarBuzon()
{
    // Cleared first because the entries outlive a run; otherwise the last run's lines would be
    // written again.
    TextLog::reiniciar();
    try {
        QDir().mkpath(programPath(QStringLiteral("LogBuzon")));
        // The result is not used: old folders are removed and the entries looked at even when the
        // conditions for sending do not hold.
        modoBuzon();
        const QDate hoy = QDate::currentDate();
        // Removes the day folders from 8 to 30 days back, so today and the seven days before it
        // are kept: on the 20th, that of the 12th goes and that of the 13th stays. Folders older
        // than 30 days are not looked for.
        for (int n = 8; n <= 30; ++n) {
            QDir viejo(programPath(QStringLiteral("LogBuzon/")) + hoy.addDays(-n).toString(QStringLiteral("ddMMyyyy")));
            if (viejo.exists())
                viejo.removeRecursively();
        }
        const QStringList entradas = TextLog::entradas();
        // A run that sent nothing leaves no entries and creates neither folder nor file.
        if (entradas.isEmpty())
            return;
        const QString carpeta = carpetaDiaLog();
        if (carpeta.isEmpty())
            return;
        QFile archivo(carpeta + QStringLiteral("Log") + QString::number(unixAhora()) + QStringLiteral(".txt"));
        if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QString texto;
        for (const QString &e : entradas)
            texto += e + QLatin1Char('\n');
        archivo.write(texto.toUtf8());
    } catch (const std::exception &) {
        // The run ends quietly; marks already written stay.
    }
}

void iniciarHiloBuzon()
{
    QThread *hilo = QThread::create([] { ejecutarBuzon(); });
    // 4 * 1024 * 1024 is 4 MiB. The size has an effect only when set before start.
    hilo->setStackSize(4 * 1024 * 1024);
    // The thread object deletes itself once finished, through the event loop of the thread that
    // created it, so the pointer must not be kept.
    QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    hilo->start();
}

bool reenviarDocumento(const QString &noDoc, const QString &fechaExa)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM pr_general_resumen WHERE NDOCUMENTO = ? AND FECHA_FINAL = ?"),
                            {noDoc, fechaExa});
    bool hay = false;
    QString ndoc, tipo, nref, nexamen, fecha, nombre, apellido, enviado, modo;
    while (q.next()) {
        // Each row overwrites the variables, so when several match, the last one read is the exam
        // that is resent.
        hay = true;
        auto t = [&q](const char *c) { return q.value(QString::fromLatin1(c)).toString(); };
        ndoc = t("NDOCUMENTO");
        tipo = t("TIPODOC");
        nref = t("NREFERENCIA");
        nexamen = t("NEXAMEN");
        fecha = t("FECHA_FINAL");
        nombre = t("NOMBRE");
        apellido = t("APELLIDO");
        enviado = t("ENVIADOWEB");
        modo = t("MODOOPERAC");
    }
    q.finish();
    if (!hay)
        return true;
    const QString registro = OBTENERDATOSDB_PRINC(ndoc, tipo, nexamen, nref, fecha, nombre, apellido);
    // An exam already marked "S" is not posted again unless MODOTESTVELRESPUESTA is set.
    if (enviado == QLatin1String("S") && !PRINCIPAL.MODOTESTVELRESPUESTA) {
        Dialogs::message(f("Este Examén ha sido anteriormente Enviado!!"));
        return true;
    }
    const qint64 n = nexamen.toLongLong();
    // Reserved under the same key as in modoBuzon, so this resend and a mailbox run cannot post
    // the exam together. Whoever comes second gives up instead of waiting.
    if (!reservarExamen(n)) {
        Dialogs::message(f("Este Examén se está enviando por el buzón en este momento."));
        return true;
    }
    // Lives until the function returns, so the exam stays reserved until its mark is stored. The
    // mailbox, which reads the mark again after reserving, then sees the new value.
    struct Liberar {
        qint64 n;
        ~Liberar() { liberarExamen(n); }
    } liberar{n};
    const QString nid = modo == QLatin1String("W") ? nref : QStringLiteral("0");
    const int estado = envioDatosBuzon(ndoc, tipo, nid, registro);
    const QString marca = marcaPorEstado(estado);
    // Without a mark the row keeps its old value and no result box is shown here.
    if (marca.isEmpty())
        return true;
    db.exec(QStringLiteral("UPDATE pr_general_resumen SET ENVIADOWEB = ? WHERE NDOCUMENTO = ? AND TIPODOC = ? AND NEXAMEN = ?"),
            {marca, ndoc, tipo, n});
    if (marca == QLatin1String("S"))
        Dialogs::message(QStringLiteral("Reenvio de Datos Exitoso."));
    else
        Dialogs::message(f("Los Datos se enviarón al Servidor,\n\rEl servidor envió notificación de Errores en los Datos.."));
    return true;
}

} // namespace klov::web
