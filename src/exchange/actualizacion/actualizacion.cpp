/*
 * Asks the store whether it offers another version of the station software and, if the operator
 * accepts, fetches the package in the background and leaves an order for the updater. The check
 * logs in and keeps session and offer in ACTUALIZACION; the download thread reads that object
 * without a lock, so its fields must be complete before the start and stay unchanged until the
 * thread ends. When a download starts, the session stays open and the download logs out after
 * writing the order. Installing is a separate step that rewrites the autostart file and restarts
 * the machine.
 */
#include "exchange/actualizacion/actualizacion.h"

#include "core/actualizacion/traspaso.h"
#include "exchange/web/clientehttps.h"
#include "exchange/web/jsonordenado.h"
#include "core/servicios.h"
#include "platform/commandrunner.h"
#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/segundoplano.h"
#include "core/configuracion.h"

#include <QApplication>
#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <optional>

namespace klov {

EstadoActualizacion ACTUALIZACION;

namespace {

// The running version of the station.
constexpr const char *kVersionSoft = KLOV_VERSION;
const QString kSalto = QStringLiteral("\n\r");

QAtomicInt g_descargas; // download threads running
constexpr qint64 kTamanoMaximo = 256LL * 1024 * 1024;
// Atomic because the download thread reads the limit while another thread may set it.
std::atomic<qint64> g_tamanoMaximo{kTamanoMaximo};

// Trimmed of blanks, line breaks and other control characters at both ends.
QString recortar(const QString &texto)
{
    // Moves inwards from both ends and leaves breaks inside the text alone. "\r\n[]\n" becomes
    // "[]", the exact form the check compares with; a text of blanks only becomes empty.
    qsizetype i = 0, j = texto.size();
    while (i < j && texto.at(i).unicode() <= 0x20)
        ++i;
    while (j > i && texto.at(j - 1).unicode() <= 0x20)
        --j;
    return texto.mid(i, j - i);
}

QUrl direccionTienda(const QString &ruta)
{
    return QUrl(ESTACION.URLTIENDA + ruta);
}

CabecerasHttp cabecerasSesion()
{
    // Built from the state at the moment of the call, so a login must have filled the three values
    // first. The cookie has the form "name=id".
    return {{"X-CSRF-Token", ACTUALIZACION.TOKEN.toUtf8()},
            {"Cookie", (ACTUALIZACION.SESIONNAME + QLatin1Char('=') + ACTUALIZACION.SESIONID).toUtf8()}};
}

// A member read as text: a string as it is, a number as written, a boolean as "true"/"false";
// missing, null, arrays and objects are not text.
std::optional<QString> comoTexto(const JsonOrdenado &objeto, const char *nombre)
{
    // An absent value stays distinct from an empty one: an empty title is text and passes the
    // presence check, while a null title makes the whole offer invalid.
    const JsonOrdenado *m = objeto.miembro(QString::fromLatin1(nombre));
    if (!m || m->esNulo() || m->esArreglo() || m->esObjeto())
        return std::nullopt;
    return m->texto;
}

struct Fallo {
    QString descripcion;
};

// The logout of the store session (check and download).
RespuestaHttps cerrarSesion()
{
    CabecerasHttp h{{"Accept", "application/json"}};
    h += cabecerasSesion();
    h.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    return ClienteHttps::postFormulario(direccionTienda(QStringLiteral("/storews/user/logout.json")), h, {});
}

// The session values go only to the store's own host.
bool mismoServidorQueTienda(const QUrl &url)
{
    const QUrl tienda(ESTACION.URLTIENDA);
    return url.scheme() == tienda.scheme() && url.host().compare(tienda.host(), Qt::CaseInsensitive) == 0
        && url.port(443) == tienda.port(443);
}

} // namespace

qint64 TAMANOMAXIMOPAQUETE()
{
    return g_tamanoMaximo.load();
}

void setTamanoMaximoPaquete(qint64 bytes)
{
    // Zero or a negative number restores the 256 MiB default, so the limit cannot be switched off.
    g_tamanoMaximo.store(bytes > 0 ? bytes : kTamanoMaximo);
}

QString VALORSISTEMAOPERATIVO(const QString &salida)
{
    const qsizetype d = salida.indexOf(QLatin1String("Description:"));
    const qsizetype r = salida.indexOf(QLatin1String("Release:"));
    // Example: "Description:\tUbuntu 20.04 LTS\nRelease:\t20.04" gives "Ubuntu20.04LTS": trimming
    // takes the tab and the line break at the ends, then the inner spaces go.
    if (d < 0 || r < 0 || r < d)
        return QString();
    const qsizetype desde = d + qsizetype(qstrlen("Description:"));
    QString valor = salida.mid(desde, r - desde);
    valor = valor.trimmed();
    valor.remove(QLatin1Char(' '));
    return valor;
}

QString CONEXIONACTUALIZACION()
{
    EstadoActualizacion &a = ACTUALIZACION;
    INTERCAMBIO.DESCACTENPROCESO = true;
    // Emptied before the first exit, so a check that ends early leaves no title, address or
    // version of an earlier offer. The session values, NID_ and the file name keep their old
    // content until they are overwritten.
    a.TITLE_.clear();
    a.TEXTOUSUARIO_.clear();
    a.MODELO_.clear();
    a.URL_DOWNLOAD_.clear();
    a.VERSIONSOFTWARE_.clear();

    if (!CONFIGURACION.USONOFUERADELINEA)
        return QString();
    // The store account and the session go over HTTPS only.
    if (QUrl(ESTACION.URLTIENDA).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        INTERCAMBIO.DESCACTENPROCESO = false;
        Dialogs::message(QStringLiteral("La dirección del servidor de Actualizaciones (ajuste URLTIENDA) no es una "
                                        "dirección https://: no se envía nada al servidor."));
        return QString();
    }

    Command lsb;
    lsb.program = QStringLiteral("lsb_release");
    lsb.arguments = {QStringLiteral("-a")};
    lsb.timeoutMs = 30000;
    lsb.stationHelper = true;
    const CommandResult salida = runCommand(lsb);
    if (!salida.started) {
        Dialogs::message(QStringLiteral("No se pudo ejecutar lsb_release: ") + QString::fromLocal8Bit(salida.standardError));
        return QString();
    }
    // Output without the two labels gives an empty SO parameter; the query is still sent.
    const QString sistema = VALORSISTEMAOPERATIVO(QString::fromLocal8Bit(salida.standardOutput));

    // Shows the failure and yields the empty text that stands for "ended without a logout", so
    // each failing step can leave with a single return.
    auto fallo = [](const QString &descripcion) {
        Dialogs::message(QStringLiteral("Error en la conexión con el servidor de Actualizaciones. Codigo:0047.") + kSalto
                         + QStringLiteral("Verifique su Conexión a Internet... ") + descripcion,
                         nullptr, QString());
        return QString();
    };
    // No answer: the operator reads the Spanish words, the day log keeps the library's own text.
    auto falloRed = [&fallo](const RespuestaHttps &r) {
        if (!r.detalle.isEmpty())
            DayLog::append(QStringLiteral("Actualizaciones: ") + r.error + QStringLiteral(" (") + r.detalle + QLatin1Char(')'));
        return fallo(r.error);
    };
    const QString noValida = QStringLiteral("Respuesta no válida del servidor de actualizaciones.");

    // Login
    const RespuestaHttps login = ClienteHttps::postFormulario(
        direccionTienda(QStringLiteral("/storews/user/login.json")),
        {{"Accept", "application/json"}, {"Content-Type", "application/x-www-form-urlencoded"}},
        {{QStringLiteral("username"), ESTACION.USUARIOTIENDA}, {QStringLiteral("password"), ESTACION.PASSWORDTIENDA}});
    // This only tells whether an answer came. The HTTP status of the login is not looked at; an
    // answer lacking one of the three session values is refused further down.
    if (!login.respondio)
        return falloRed(login);
    QString texto = recortar(login.texto());
    const qsizetype llave = texto.indexOf(QLatin1Char('{'));
    // Drops what precedes the first brace when it is two or more characters long: "ab{...}" is
    // read from the brace on. With less before it, the text goes to the parser unchanged.
    if (llave >= 2)
        texto = texto.mid(llave);
    JsonOrdenado sesion;
    if (!JsonOrdenado::leer(texto.toUtf8(), sesion) || !sesion.esObjeto())
        return fallo(noValida);
    const auto token = comoTexto(sesion, "token");
    const auto sessid = comoTexto(sesion, "sessid");
    const auto nombre = comoTexto(sesion, "session_name");
    if (!token || !sessid || !nombre)
        return fallo(noValida);
    a.TOKEN = *token;
    a.SESIONID = *sessid;
    a.SESIONNAME = *nombre;

    // Query. The values are put into the address percent-encoded where they hold reserved characters
    // (a serial or a system description with "&" or "#" cannot add or cut parameters).
    const QString consulta = QStringLiteral("/storews/firmware.json?serial=ZUQ-")
        + QString::fromLatin1(QUrl::toPercentEncoding(ESTACION.SETSERIALPANEL)) + QStringLiteral("&model=MUV-ZUQ&SO=")
        + QString::fromLatin1(QUrl::toPercentEncoding(sistema));
    CabecerasHttp h{{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    h += cabecerasSesion();
    // Parsed strictly, since the values are already percent-encoded and the address needs no
    // correction.
    const RespuestaHttps oferta = ClienteHttps::get(QUrl(ESTACION.URLTIENDA + consulta, QUrl::StrictMode), h);
    if (!oferta.respondio)
        return falloRed(oferta);
    if (oferta.estado != 200)
        return fallo(QStringLiteral("HTTP ") + QString::number(oferta.estado));

    bool ofrecer = false;
    const QString respuesta = recortar(oferta.texto());
    // An empty list means there is no offer: nothing is parsed, ofrecer stays false and control
    // goes straight to the logout.
    if (respuesta != QLatin1String("[]")) {
        JsonOrdenado lista;
        if (!JsonOrdenado::leer(respuesta.toUtf8(), lista) || !lista.esArreglo() || lista.elementos.isEmpty()
            || !lista.elementos.first().esObjeto())
            return fallo(noValida);
        // Only the first element of the list is considered; further offers are ignored.
        const JsonOrdenado &o = lista.elementos.first();
        const auto nid = comoTexto(o, "nid");
        const auto titulo = comoTexto(o, "title");
        const auto textoUsuario = comoTexto(o, "field_texto_al_usuario");
        const auto modelo = comoTexto(o, "field_registro_modelo");
        const auto archivo = comoTexto(o, "field_archivo");
        const auto version = comoTexto(o, "field_version_software");
        // Each value is kept as far as the answer gives them in order.
        if (nid) a.NID_ = *nid;
        if (nid && titulo) a.TITLE_ = *titulo;
        if (nid && titulo && textoUsuario) a.TEXTOUSUARIO_ = *textoUsuario;
        if (nid && titulo && textoUsuario && modelo) a.MODELO_ = *modelo;
        if (nid && titulo && textoUsuario && modelo && archivo) a.URL_DOWNLOAD_ = *archivo;
        if (!nid || !titulo || !textoUsuario || !modelo || !archivo || !version)
            return fallo(noValida);
        a.VERSIONSOFTWARE_ = *version;
        // Example: an address ending in "/files/klov-2.tgz" gives the name "klov-2.tgz" and the
        // extension ".tgz". Without a slash the search returns -1 and the whole text is the name.
        // "klov.tar.gz" would give ".gz" and be refused below.
        a.FILENAME_ = a.URL_DOWNLOAD_.mid(a.URL_DOWNLOAD_.lastIndexOf(QLatin1Char('/')) + 1);
        const qsizetype punto = a.FILENAME_.lastIndexOf(QLatin1Char('.'));
        a.FILEEXTENSION_ = punto < 0 ? QString() : a.FILENAME_.mid(punto);

        const QString version0 = a.VERSIONSOFTWARE_.trimmed();
        // Versions are compared for equality, not order: any version text other than the running
        // one is offered, a lower number included.
        ofrecer = !a.TITLE_.trimmed().isEmpty() && !version0.isEmpty() && version0 != QLatin1String(kVersionSoft);
    }

    if (ofrecer) {
        const QString pregunta = QStringLiteral("Desea Descargar la Actualización: ") + a.VERSIONSOFTWARE_
            + QStringLiteral("?") + kSalto + kSalto + QStringLiteral("Titulo: ") + a.TITLE_ + kSalto
            + QStringLiteral("Descripción: ") + a.TEXTOUSUARIO_ + kSalto + kSalto
            + QStringLiteral("Esta de Descarga se realizará de Fondo.");
        // Declining, or an offer refused below, falls through to the logout. Only a started
        // download leaves early, with the session still open for the thread.
        if (Dialogs::question(pregunta, nullptr, QStringLiteral("Descarga de Actualización"))) {
            // The version and the package's name become the two lines of the update order and the
            // name a file name in "Update/": an offer that cannot be written so is not downloaded.
            const QString motivo = motivoOrdenNoValida(a.VERSIONSOFTWARE_, a.FILENAME_);
            if (a.FILEEXTENSION_.toLower() != QLatin1String(".tgz")) {
                Dialogs::message(QStringLiteral(
                    "Error: El archivo de Actualización debe ser un archivo comprimido (*.tgz). Codigo:0046"));
            } else if (!motivo.isEmpty()) {
                Dialogs::message(QStringLiteral("Error: La Actualización ofrecida no se puede descargar. ") + motivo);
            } else {
                // The object deletes itself once its thread has finished, so the pointer must not
                // be used after start().
                auto *hilo = new TMyThread_Actualizacion(true);
                REGISTRARTRABAJADOR(hilo);
                hilo->start();
                return QString();
            }
        }
    }

    const RespuestaHttps salir = cerrarSesion();
    if (!salir.respondio)
        return falloRed(salir);
    INTERCAMBIO.DESCACTENPROCESO = false;
    return recortar(salir.texto());
}

bool DESCARGAACTUALIZACION(QString *logout)
{
    const EstadoActualizacion &a = ACTUALIZACION;
    const QString carpeta = programPath(QStringLiteral("Update"));
    const QString orden = programPath(QString::fromLatin1(ARCHIVO_ORDENACTUALIZACION));

    // Blanks and other characters outside a URL's own are sent percent-encoded.
    const QUrl url(a.URL_DOWNLOAD_, QUrl::TolerantMode);
    // The file name is joined to a folder path below, so the order's own check has to pass before
    // anything is requested. The address must be https with a host, whatever server it names.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || !motivoOrdenNoValida(a.VERSIONSOFTWARE_, a.FILENAME_).isEmpty())
        return false;

    CabecerasHttp h{{"Accept", "application/json"}, {"Content-Type", "application/x-www-form-urlencoded"}};
    // A package kept on another host is requested without the token and the cookie.
    if (mismoServidorQueTienda(url))
        h += cabecerasSesion();
    // Received into a folder of its own beside "Update/" (removed again on failure): until the
    // package is complete, a pending order and its package stay as they are.
    QTemporaryDir recibido(programPath(QStringLiteral(".Update-XXXXXX")));
    if (!recibido.isValid())
        return false;
    const RespuestaHttps paquete =
        ClienteHttps::descargar(url, h, recibido.filePath(a.FILENAME_), TAMANOMAXIMOPAQUETE(), 60000);
    if (!paquete.ok200())
        return false;

    // Complete: "Update/" becomes the folder that holds this package only, then the order names it.
    if (!borrarCarpeta(carpeta) || !QDir().rename(recibido.path(), carpeta))
        return false;
    // The folder now lives under its new name, so the temporary object has nothing left to remove.
    recibido.setAutoRemove(false);
    // QTemporaryDir creates its folder for the owner alone. This opens it to 0755, so other
    // accounts can enter and read it but not write.
    QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    if (!escribirLineasTraspaso(orden, {a.VERSIONSOFTWARE_, a.FILENAME_})) {
        QFile::remove(orden); // an earlier order's package is gone
        return false;
    }

    // The package and its order are on disk by now and stay there; the result still depends on the
    // logout being answered.
    const RespuestaHttps salir = cerrarSesion();
    if (!salir.respondio)
        return false;
    if (logout)
        *logout = recortar(salir.texto());
    return true;
}

TMyThread_Actualizacion::TMyThread_Actualizacion(bool CREATESUSPENDED)
{
    Q_UNUSED(CREATESUSPENDED); // a QThread runs only once started
    // 4 MiB. The size has to be set before the thread starts to have any effect.
    setStackSize(4194304);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // Counted from construction, not from start(), so enCurso() has no gap between the two. The
    // count drops at the end of run(), hence a constructed thread must also be started.
    g_descargas.ref();
}

void TMyThread_Actualizacion::run()
{
    const bool ok = DESCARGAACTUALIZACION();
    // Widgets may be touched only on the GUI thread, so the status is handed over to it. A failed
    // download leaves the window as it is.
    if (ok && qApp)
        ENHILOPRINCIPAL([] { ShowStatus(); });
    g_descargas.deref();
}

bool TMyThread_Actualizacion::enCurso()
{
    return g_descargas.loadAcquire() > 0;
}

void TMyThread_Actualizacion::ShowStatus()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *label = w->findChild<QLabel *>(QStringLiteral("Label_DescargaAct"));
        auto *boton = w->findChild<QPushButton *>(QStringLiteral("Button_ReiniciarInstalar"));
        // The main window is recognised by holding both widgets under these object names; renaming
        // either in the form would stop the notice from appearing.
        if (!label || !boton)
            continue;
        label->setText(QStringLiteral("Descarga: OK. !Puede instalar la actualización ") + ACTUALIZACION.VERSIONSOFTWARE_
                       + QStringLiteral("¡"));
        label->show();
        boton->show();
    }
}

void REINICIARINSTALAR()
{
    QString error;
    if (!reescribirAutostart({QString::fromLatin1(LINEA_ACTKLOV)}, ESTACION.PASSWORD_SUDO, &error)) {
        Dialogs::message(error);
        return;
    }
    // The order matters: the restart comes last, after the new autostart file has been written and
    // the disk synchronised, so that the updater is what starts next.
    sincronizarDisco();
    reiniciarEquipo();
}

} // namespace klov
