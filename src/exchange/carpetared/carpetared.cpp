/*
 * Connects the station to the shared folder, either by mounting an SMB share with gvfs-mount or by
 * checking an SFTP server with probe files. The connection thread works on a copy of the settings
 * and picks one of the two ways. It hands status texts and the resulting INTERCAMBIO state to the
 * main thread, and then signals that the connection attempt has ended. The same configured share
 * text is cut once and turned into the mount address and the local path of the mount, so both have
 * to follow the same cutting rules. The clock, the widgets and the root of the mount paths can
 * each be replaced through a setter.
 */
#include "exchange/carpetared/carpetared.h"

#include "core/comandos.h"

#include "core/principal.h"
#include "core/servicios.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "platform/daylog.h"
#include "platform/paths.h"
#include "platform/segundoplano.h"
#include "platform/ventanas.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/relojexamen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QScopeGuard>
#include <atomic>

namespace klov {

namespace {

// Put in front of the mount paths. Empty by default, so they start at the real root. The reference
// lets setRaizGvfs write to it.
QString &raizGvfs()
{
    static QString raiz;
    return raiz;
}

// A null pointer selects relojExamen(). The clock is borrowed, so whoever sets it has to keep it
// alive until it is replaced or reset to null.
Clock *&relojActual()
{
    static Clock *reloj = nullptr;
    return reloj;
}

// Null means that the widgets are looked up in the open windows. The view is borrowed in the same
// way as the clock.
const VistaPrincipal *&vistaFijada()
{
    static const VistaPrincipal *vista = nullptr;
    return vista;
}

// Only the ASCII letters A to Z are lower-cased.
QString minusculasAscii(QString s)
{
    // Independent of the system's language: "Ñ" stays as it is, and the step of 32 is the distance
    // between upper and lower case in ASCII.
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return s;
}

// The fields both share-path functions cut from the setting.
struct PiezasCarpeta {
    bool valida = false;
    QString host;
    QString carpeta;         // share name, lower-cased
    QString carpetaOriginal; // share name as written
    QString resto;
    QString addSlash;
};

// "//Server/Share/Sub" gives host "server", share "share", resto "Sub" and addSlash "/". Text that
// does not start with "//" comes back with valida false, and both path functions then return empty
// text.
PiezasCarpeta cortar(const QString &s)
{
    PiezasCarpeta p;
    if (!s.startsWith(QStringLiteral("//")))
        return p;
    p.valida = true;
    const QString t = s.mid(2);
    const qsizetype barra = t.indexOf(QLatin1Char('/')); // 0-based; -1 none
    // Without a further "/" the host stays empty and the whole text is taken as the share name.
    if (barra > 0)
        p.host = minusculasAscii(t.left(barra));
    const QString r = barra < 0 ? t : t.mid(barra + 1);
    const qsizetype q = r.indexOf(QLatin1Char('/'));
    // Taken only when something follows the slash after the share name. "Share/" goes to the other
    // branch.
    if (q >= 0 && q < r.size() - 1) {
        p.carpetaOriginal = r.left(q);
        p.carpeta = minusculasAscii(p.carpetaOriginal);
        p.resto = r.mid(q + 1);
        p.addSlash = p.resto.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
        // With a rest, the mount address lower-cases the share name too.
        p.carpetaOriginal = p.carpeta;
    } else {
        // "Share" and "Share/" both give "Share". The path functions add the slash themselves, so
        // resto and addSlash stay empty here.
        p.carpetaOriginal = (q >= 0 && q == r.size() - 1) ? r.left(q) : r;
        p.carpeta = minusculasAscii(p.carpetaOriginal);
    }
    return p;
}

bool carpetaExiste(const QString &ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

// False on a failed open and on a short write, which the check treats as a program folder that
// cannot be written.
bool escribirSonda(const QString &ruta, const QByteArray &contenido)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(contenido) == contenido.size();
}

// A probe fetched back holds the bytes the check sent.
bool sondaDeVuelta(const QString &ruta, const QByteArray &contenido)
{
    QFile f(ruta);
    // The size is compared first, so a file of another length is not read.
    return f.open(QIODevice::ReadOnly) && f.size() == contenido.size() && f.readAll() == contenido;
}

const QString kConectadaHilo = QStringLiteral("Carpeta de Red Conectada");

// The probes this station put on the SFTP server in checks that did not pass ("Input/" or
// "Output/" and the probe's name, one a line). A check notes its own before it uploads them, so
// that a check cut short after its upload is covered too; the next check removes them from the
// server, and a passing check forgets them. Only names of this form are read back: a probe of
// another station is never touched.
QString archivoSondasPendientes(const QString &programa)
{
    return programa + QStringLiteral("Temp/sondas_pendientes.txt");
}

namespace {
// "Input/" or "Output/", fourteen digits, ".pru".
bool esSondaPendiente(const QString &linea)
{
    // The name part must be 18 characters, 14 digits and ".pru", which is what
    // VERIFICARCONEXIONSFTP produces. Accepted lines become paths for remote deletion, so a line
    // of another form must not get through, and both places must change together.
    for (const QLatin1StringView carpeta : {QLatin1StringView("Input/"), QLatin1StringView("Output/")}) {
        if (!linea.startsWith(carpeta))
            continue;
        const QStringView nombre = QStringView(linea).sliced(carpeta.size());
        return nombre.size() == 18 && nombre.endsWith(u".pru") && sonDigitos(nombre.first(14));
    }
    return false;
}
} // namespace

QStringList leerSondasPendientes(const QString &programa)
{
    QFile f(archivoSondasPendientes(programa));
    QStringList out;
    // A missing, unreadable or oversized list counts as no pending probes, so the check itself can
    // still run.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024)
        return out;
    // Repeated lines are taken once, so each probe is removed and fetched a single time.
    for (const QString &linea : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (esSondaPendiente(linea.trimmed()) && !out.contains(linea.trimmed()))
            out << linea.trimmed();
    return out;
}

void escribirSondasPendientes(const QString &programa, const QStringList &sondas)
{
    const QString ruta = archivoSondasPendientes(programa);
    // No list is kept when nothing is pending. The missing file reads back as an empty list.
    if (sondas.isEmpty()) {
        QFile::remove(ruta);
        return;
    }
    QDir().mkpath(programa + QStringLiteral("Temp"));
    // QSaveFile replaces the old list on commit, so an interrupted write leaves the previous list
    // whole.
    QSaveFile f(ruta);
    if (f.open(QIODevice::WriteOnly))
        f.write((sondas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    f.commit();
}

// Before a check uploads its probe: the probes still noted, and this check's noted with them.
QStringList notarSondas(const QString &programa, const QString &sonda)
{
    // Read before the new list is written, so the result holds the earlier probes without this
    // check's own. If the check fails, the file still names both kinds and the next check finds
    // them.
    const QStringList pendientes = leerSondasPendientes(programa);
    escribirSondasPendientes(programa, pendientes + QStringList{QStringLiteral("Input/") + sonda, QStringLiteral("Output/") + sonda});
    return pendientes;
}

// After a check that passed (it has removed its own probes and forgets them): the earlier probes
// are removed from the server; an earlier probe stays noted while it still comes back.
void quitarSondasPendientes(const ParametrosSftp &s, const QString &programa, const QStringList &pendientes)
{
    // The result of each deletion is not used. The loop after it decides by trying to fetch the
    // probe back.
    for (const QString &pendiente : pendientes)
        EJECUTARSFTP(s, QStringLiteral("deletefile"), {s.carpeta + pendiente});
    QStringList quedan;
    const QString temp = programa + QStringLiteral("Temp/");
    for (const QString &pendiente : pendientes) {
        const QString traida = temp + pendiente.section(QLatin1Char('/'), -1);
        // A leftover local file would look like a probe that is still on the server. "Input/" and
        // "Output/" probes of one check also share this local name, so it is cleared again after
        // each fetch.
        QFile::remove(traida);
        EJECUTARSFTP(s, QStringLiteral("copytolocal"), {s.carpeta + pendiente, traida});
        if (QFileInfo::exists(traida))
            quedan << pendiente;
        QFile::remove(traida);
    }
    // Replaces the whole list, which also drops the entries of the check that has just passed.
    escribirSondasPendientes(programa, quedan);
}

} // namespace

// ---- Share paths -------------------------------------------------------------------------

QString OBTENERRUTADECONEXION(const QString &CARPETARED)
{
    // "//Server/Share" becomes "//server/Share/" and "//Server/Share/Sub" becomes
    // "//server/share/Sub/": the share name keeps its case only when no folder follows it.
    const PiezasCarpeta p = cortar(CARPETARED);
    if (!p.valida)
        return QString();
    return QStringLiteral("//") + p.host + QLatin1Char('/') + p.carpetaOriginal + QLatin1Char('/') + p.resto + p.addSlash;
}

// Where the mounted share is expected on disk. "//Server/Share/Sub" gives
// "/run/user/1000/gvfs/smb-share:server=server,share=share/Sub/" when the flag is "1", and
// "/home/muv/.gvfs/share en server/Sub/" otherwise. User id 1000 and session name "muv" are fixed,
// so the program has to run in that session to find the mount.
QString OBTENERRUTACOMPARTIDA(const QString &CARPETARED, const QString &UBUNTUVERSION14SUP)
{
    const PiezasCarpeta p = cortar(CARPETARED);
    if (!p.valida)
        return QString();
    if (UBUNTUVERSION14SUP == QLatin1String("1"))
        return raizGvfs() + QStringLiteral("/run/user/1000/gvfs/smb-share:server=") + p.host + QStringLiteral(",share=")
            + p.carpeta + QLatin1Char('/') + p.resto + p.addSlash;
    const QString USUARIOSESION = QStringLiteral("muv");
    return raizGvfs() + QStringLiteral("/home/") + USUARIOSESION + QStringLiteral("/.gvfs/") + p.carpeta
        + QStringLiteral(" en ") + p.host + QLatin1Char('/') + p.resto + p.addSlash;
}

// Reads the flag from CONFIGURACION at the time of the call. The connection thread passes the flag
// from its own copy of the settings instead.
QString OBTENERRUTACOMPARTIDA(const QString &CARPETARED)
{
    return OBTENERRUTACOMPARTIDA(CARPETARED, CONFIGURACION.UBUNTUVERSION14SUP);
}

void setRaizGvfs(const QString &raiz)
{
    QString r = raiz;
    // The paths appended to it start with "/", so final slashes are cut. A plain "/" becomes
    // empty, which means the same root.
    while (r.endsWith(QLatin1Char('/')))
        r.chop(1);
    raizGvfs() = r;
}

// ---- SFTP --------------------------------------------------------------------------------

bool ESNOMBREHOST(const QString &host)
{
    return HOSTVALIDO(host);
}

bool ESNOMBRELOCALSEGURO(const QString &nombre)
{
    return ESNOMBRESEGURO(nombre, LectorNombre{.completo = true, .loteSftp = false, .campoLinea = false});
}

// ---- Widgets of the main window ----------------------------------------------------------

VistaPrincipal vistaPrincipal()
{
    // A view that has been set replaces the lookup completely, including any widget it leaves
    // null.
    if (vistaFijada())
        return *vistaFijada();
    VistaPrincipal v;
    // Without a QApplication there are no widgets to search, so the view is returned unfilled and
    // callers have to test its pointers.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return v;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The first window that holds a widget of this name supplies it. Each of the three is
        // searched on its own, so they may come from different windows.
        if (!v.ListBox_listapacientes)
            v.ListBox_listapacientes = w->findChild<QListWidget *>(QStringLiteral("ListBox_listapacientes"));
        if (!v.Label_horaActualizacion)
            v.Label_horaActualizacion = w->findChild<QLabel *>(QStringLiteral("Label_horaActualizacion"));
        if (!v.CheckBox_VerPacieAnteriores)
            v.CheckBox_VerPacieAnteriores = w->findChild<QCheckBox *>(QStringLiteral("CheckBox_VerPacieAnteriores"));
    }
    return v;
}

void setVistaPrincipal(const VistaPrincipal *vista)
{
    vistaFijada() = vista;
}

void MOSTRARESTADORED(const QString &texto)
{
    AVISOCARPETARED(texto);
}

void setRelojIntercambio(Clock *reloj)
{
    relojActual() = reloj;
}

Clock &relojIntercambio()
{
    return relojActual() ? *relojActual() : relojExamen();
}

// ---- Mount ---------------------------------------------------------------------------------

QString ARCHIVOCREDENCIALES(const QString &programa, const QString &usuario, const QString &ubuntu14,
                            const QString &compartidoLinux)
{
    // A user name decides first, whatever the other two settings say. Without one, ".credwsc" is
    // used for flag "1" unless the share is marked as Linux with "1". Empty text means that the
    // mount gets no credentials input.
    if (!usuario.trimmed().isEmpty())
        return programa + QStringLiteral(".cred");
    if (ubuntu14 == QLatin1String("1") && compartidoLinux != QLatin1String("1"))
        return programa + QStringLiteral(".credwsc");
    return QString();
}

// Reports no result, so a caller that needs to know has to look for the mounted folder afterwards,
// as MONTARSMB does. It blocks until the command ends or its time limit of 300000 ms, five
// minutes, is over.
void MONTARCARPETA(const QString &carpeta, const QString &credenciales, bool desmontar)
{
    Command c;
    c.program = QStringLiteral("gvfs-mount");
    if (desmontar)
        c.arguments << QStringLiteral("-u");
    c.arguments << QStringLiteral("smb:") + OBTENERRUTADECONEXION(carpeta);
    c.timeoutMs = 300000;
    if (!credenciales.isEmpty()) {
        QFile f(credenciales);
        // With a credentials file named but unreadable, the command is not run at all, neither to
        // mount nor to unmount. Only the day log tells.
        if (!f.open(QIODevice::ReadOnly)) {
            DayLog::append(QStringLiteral("gvfs-mount: no se puede leer el archivo de credenciales ") + credenciales);
            return;
        }
        // The content of the file goes to the command's standard input, where gvfs-mount reads its
        // answers.
        c.input = f.readAll();
    }
    runCommand(c);
}

// Mounts on the calling thread, which waits for the command. It leaves the INTERCAMBIO flags as
// they are, so it does not report the share as connected.
void CONEXIONCARPETAREDSINHILO()
{
    const auto &c = CONFIGURACION;
    if (c.FTPCONEXION)
        return; // the SFTP server is never mounted
    // PATHDIRNAME is filled by the connection thread, so it can still be empty here.
    const QString programa = MDIPRINCIPAL.PATHDIRNAME.isEmpty() ? programDir() : MDIPRINCIPAL.PATHDIRNAME;
    MONTARCARPETA(c.CARPETACOMPARTIDA,
                  ARCHIVOCREDENCIALES(programa, c.ID_CONFIG, c.UBUNTUVERSION14SUP, c.COMPARTIDOISLINUX));
}

// ---- Share-connection thread ---------------------------------------------------------------

AjustesHiloRed AjustesHiloRed::configurados()
{
    // Collects the values before the thread runs, so that a later change in CONFIGURACION does not
    // reach a connection attempt under way.
    const auto &c = CONFIGURACION;
    AjustesHiloRed a;
    a.programa = programDir();
    a.CARPETACOMPARTIDA = c.CARPETACOMPARTIDA;
    a.FTPCONEXION = c.FTPCONEXION;
    a.ID_CONFIG = c.ID_CONFIG;
    a.COMPARTIDOISLINUX = c.COMPARTIDOISLINUX;
    a.UBUNTUVERSION14SUP = c.UBUNTUVERSION14SUP;
    a.sftp = parametrosSftpConfigurados();
    return a;
}

TMyThread::TMyThread(bool CREATESUSPENDED, const AjustesHiloRed &ajustes) : m_ajustes(ajustes)
{
    setStackSize(4 * 1024 * 1024);
    // The thread object deletes itself once it has finished, so it has to be created with new, and
    // a pointer to it must not be used after that.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    // Registration comes before the start. With CREATESUSPENDED the creator has to do both, in the
    // same order.
    if (!CREATESUSPENDED) {
        REGISTRARTRABAJADOR(this);
        start();
    }
}

void TMyThread::ShowStatus()
{
    // The lambda holds a copy of the text, so it needs neither the member, which the thread goes
    // on changing, nor the thread object.
    const QString texto = FSTATUSTEXT;
    ENHILOPRINCIPAL([texto] { MOSTRARESTADORED(texto); });
}

void TMyThread::Execute()
{
    const QString programa = m_ajustes.programa;
    // PATHDIRNAME belongs to the main window's state, so it is assigned on the main thread from a
    // copied string.
    ENHILOPRINCIPAL([programa] { MDIPRINCIPAL.PATHDIRNAME = programa; });
    if (m_ajustes.FTPCONEXION)
        VERIFICARSFTP();
    else
        MONTARSMB();
    // The outcome is in the share state: what waited for it runs on the GUI thread.
    QCoreApplication *app = QCoreApplication::instance();
    // From the worker thread the call is queued to the application's thread. Run on that thread,
    // or without an application object, it is made directly.
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, [] { CONEXIONREDTERMINADA(); }, Qt::QueuedConnection);
    else
        CONEXIONREDTERMINADA();
}

namespace {
// A counter and not a flag, because checks may overlap: when one of two ends, the count is 1 and a
// check is still reported as running.
std::atomic<int> g_verificacionesSftp{0};
} // namespace

bool VERIFICACIONSFTPENCURSO()
{
    return g_verificacionesSftp.load() > 0;
}

// True means that the check reached an outcome, good or bad, which is then in FTPCONEXIONOK. False
// means that the local probes could not be written, and FTPCONEXIONOK keeps its earlier value.
bool VERIFICARCONEXIONSFTP(const AjustesHiloRed &ajustes, const std::function<void(const QString &)> &mostrar)
{
    ++g_verificacionesSftp;
    // Lowers the counter on every way out, including the early return below.
    const auto fin = qScopeGuard([] { --g_verificacionesSftp; });
    mostrar(QStringLiteral("Verificando Conexión FTP"));

    const QString P = ajustes.programa;
    // Fourteen digits and ".pru", the form esSondaPendiente recognises. A change here would make
    // noted probes unreadable for the next check.
    const QString sonda = relojIntercambio().now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".pru");
    QDir().mkpath(P + QStringLiteral("Input"));
    QDir().mkpath(P + QStringLiteral("Output"));
    const ParametrosSftp &s = ajustes.sftp;
    const QString entrada = P + QStringLiteral("Input/") + sonda;
    const QString salida = P + QStringLiteral("Output/") + sonda;
    // The probe holds its own name and a line feed, 19 bytes, so the comparison at the end also
    // tells one check's probe from another's.
    const QByteArray contenido = (sonda + QLatin1Char('\n')).toUtf8();
    if (!escribirSonda(entrada, contenido) || !escribirSonda(salida, contenido))
        return false; // the program folder cannot be written: no outcome

    // A host name that is refused skips the transfers but not the outcome: the check goes on to
    // the error text and sets FTPCONEXIONOK to false.
    bool ok = ESNOMBREHOST(s.host);
    if (!ok) {
        DayLog::append(QStringLiteral("Verificación FTP: el servidor \"") + s.host
                       + QStringLiteral("\" de la carpeta compartida no es un nombre de equipo válido."));
        QFile::remove(entrada);
        QFile::remove(salida);
    }
    // Noted before the first upload, and only when uploads will follow.
    const QStringList pendientes = ok ? notarSondas(P, sonda) : QStringList();
    // Each folder goes through the same round: create, upload, drop the local file, fetch back,
    // delete on the server. The first failing step skips the remaining transfers.
    for (const QString &carpeta : {QStringLiteral("Input"), QStringLiteral("Output")}) {
        if (!ok)
            break;
        const QString local = P + carpeta + QLatin1Char('/') + sonda;
        const QString remota = s.carpeta + carpeta + QLatin1Char('/');
        // A transfer that stalls ends the check: the server does not answer.
        ok = EJECUTARSFTP(s, QStringLiteral("mkdir"), {s.carpeta, carpeta})
            && EJECUTARSFTP(s, QStringLiteral("copytoserver"), {remota, local});
        // With the local original gone, a file found under this name at the end can only have come
        // back from the server.
        if (QFileInfo::exists(local))
            QFile::remove(local);
        // Fetched back to its own local name only.
        ok = ok && EJECUTARSFTP(s, QStringLiteral("copytolocal"), {remota + sonda, local});
        // Only this check's own probe: other stations' probes stay on the server.
        ok = ok && EJECUTARSFTP(s, QStringLiteral("deletefile"), {remota + sonda});
    }

    bool conexion = false;
    QString texto;
    // The commands' own success is not enough: both probes must have returned with the same bytes.
    if (ok && sondaDeVuelta(entrada, contenido) && sondaDeVuelta(salida, contenido)) {
        QFile::remove(entrada);
        QFile::remove(salida);
        conexion = true;
        texto = QStringLiteral("Verificación conexión FTP: OK.");
    } else {
        texto = QStringLiteral("Error en Verificación conexión FTP.");
    }
    // Earlier probes are cleaned up only over a connection that has just worked. After a failed
    // check they stay noted.
    if (conexion)
        quitarSondasPendientes(s, P, pendientes);
    // The state is handed over before the text, so the message about the outcome does not run
    // ahead of the flag.
    ENHILOPRINCIPAL([conexion] { INTERCAMBIO.FTPCONEXIONOK = conexion; });
    mostrar(texto);
    return true;
}

void TMyThread::VERIFICARSFTP()
{
    // The check runs within this call, so the lambda can use the thread object, and each text
    // passes through FSTATUSTEXT.
    VERIFICARCONEXIONSFTP(m_ajustes, [this](const QString &texto) {
        FSTATUSTEXT = texto;
        ShowStatus();
    });
}

void TMyThread::MONTARSMB()
{
    FSTATUSTEXT = QStringLiteral("Iniciando Conexión Red");
    ShowStatus();
    const AjustesHiloRed &a = m_ajustes;
    const QString credenciales = ARCHIVOCREDENCIALES(a.programa, a.ID_CONFIG, a.UBUNTUVERSION14SUP, a.COMPARTIDOISLINUX);
    // No share configured is not an error: both flags are cleared, the status text is emptied and
    // no mount is tried. CARPETACOMPARTIDA_LOCAL is left as it was.
    if (a.CARPETACOMPARTIDA.trimmed().isEmpty()) {
        ENHILOPRINCIPAL([] {
            INTERCAMBIO.CARPETAREDCONECTADA = false;
            INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE = false;
        });
        FSTATUSTEXT.clear();
        ShowStatus();
        return;
    }
    MONTARCARPETA(a.CARPETACOMPARTIDA, credenciales);
    const QString montaje = OBTENERRUTACOMPARTIDA(a.CARPETACOMPARTIDA, a.UBUNTUVERSION14SUP);
    // The mount command gives no result here, so the folder decides. A share that was mounted
    // before passes as well.
    if (carpetaExiste(montaje)) {
        // Path and flags are set in one call on the main thread, so code running there does not
        // see a connected flag with the old path.
        ENHILOPRINCIPAL([montaje] {
            INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = montaje;
            INTERCAMBIO.CARPETAREDCONECTADA = true;
            INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE = true;
        });
        FSTATUSTEXT = kConectadaHilo;
    } else {
        const QString programa = a.programa;
        ENHILOPRINCIPAL([programa] {
            // Files then go to the program folder, while the cleared flag tells the other
            // functions that it is not the share.
            INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = programa;
            INTERCAMBIO.CARPETAREDCONECTADA = false;
            INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE = false;
        });
        FSTATUSTEXT = QStringLiteral("Directorio o Carpeta Compartida en la Red No Existe!!!\r\n"
                                     "O no fue posible Montarla.¡¡¡\r\n"
                                     "Verifique La conexión de red y Reinicie el equipo ó el programa.");
        // Undoes a mount that may have been made without its folder appearing, so that a later
        // attempt starts afresh.
        MONTARCARPETA(a.CARPETACOMPARTIDA, credenciales, true);
    }
    ShowStatus();
}

// Created suspended so that registration precedes the start. The returned pointer is valid only
// until the thread finishes, because the object then deletes itself.
TMyThread *INICIARHILOCARPETARED()
{
    auto *hilo = new TMyThread(true);
    REGISTRARTRABAJADOR(hilo);
    hilo->start();
    return hilo;
}

} // namespace klov
