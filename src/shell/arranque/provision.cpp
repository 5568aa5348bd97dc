/*
 * Prepares the program folder at start-up and imports SFTP host keys on request.
 * VERIFICARCREAR_ARCHIVOSCARPETAS drives the steps in a fixed order: folders come first because
 * later steps write into them, and the inst1204 script is written before the package step that
 * runs it. Steps that find their work done change nothing, so the routine can run again at the
 * next start. The helper scripts are embedded at the end as text; ESCRIBIRSCRIPT puts them on disk
 * and the fingerprint list decides which existing copies may be replaced. A failed script write is
 * remembered in one flag that PROVISIONINCOMPLETA reads.
 */
#include "shell/arranque/provision.h"
#include "platform/daylog.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "core/comandos.h"
#include "core/configuracion.h"
#include "core/sftp.h"
#include "platform/segundoplano.h"
#include "results/almacen/versionbaremo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <algorithm>

namespace klov {

namespace {

// Holder of the replaceable existence check. It returns a reference to one static object, so what
// setExisteArchivoSistema assigns is what existeSistema calls later; being local, it is built on
// first use.
std::function<bool(const QString &)> &comprobador()
{
    static std::function<bool(const QString &)> f;
    return f;
}

bool existeSistema(const QString &ruta)
{
    if (comprobador())
        return comprobador()(ruta);
    return QFileInfo::exists(ruta);
}

const QString kWkhtmltopdf = QStringLiteral("/usr/bin/wkhtmltopdf");
const QString kSshpass = QStringLiteral("/usr/bin/sshpass");

// Empties an existing file before writing, so a failure can leave it short; false covers both a
// failed open and a short write. ESCRIBIRSCRIPT uses QSaveFile instead, where a partial file must
// not stay.
bool escribirArchivo(const QString &ruta, const QByteArray &contenido)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(contenido) == contenido.size();
}

} // namespace

void setExisteArchivoSistema(std::function<bool(const QString &)> f)
{
    comprobador() = std::move(f);
}

bool ISNUMBER(const QString &s)
{
    if (s.trimmed().isEmpty())
        return false;
    // Runs over the untrimmed text, so blanks around digits fail: "007" passes, while " 12", "-5"
    // and "1.5" do not.
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString SELLORESPALDO(const QDateTime &t)
{
    // Seconds come first and the year last: 5 March 2024 at 14:07:09 gives "09071405032024". Names
    // carrying this stamp therefore do not sort by date.
    return t.toString(QStringLiteral("ssmmHHddMMyyyy"));
}

QString NOMBREMES(int mes)
{
    // Months run from 1 to 12; QLocale answers an empty string for others, which is also what an
    // invalid date gives through the overload below, as its month is 0.
    return QLocale(QLocale::Spanish, QLocale::Colombia).monthName(mes, QLocale::LongFormat);
}

QString NOMBREMES(const QDateTime &t)
{
    return NOMBREMES(t.date().month());
}

QStringList carpetasPrograma()
{
    // A parent must stand before its child, as "Regional" does before "Regional/" plus the
    // country, because CREARCARPETAS makes one level at a time. CONFIGURACION.PAIS has to be
    // loaded before this is called.
    return {QStringLiteral("BD_PRINCIPAL"), QStringLiteral("LogBuzon"), QStringLiteral("Log"),
            QStringLiteral("Regional"), QStringLiteral("Regional/") + CONFIGURACION.PAIS,
            QStringLiteral("Organizacion"), QStringLiteral("Update"), QStringLiteral("Output")};
}

void CREARCARPETAS()
{
    // QDir::mkdir does not create missing parents, so the program folder itself must already
    // exist.
    QDir base(programDir());
    for (const QString &c : carpetasPrograma()) {
        if (!base.exists(c))
            base.mkdir(c);
    }
}

// The first line of the event file names its month. While it equals the current month the file is
// left to grow; otherwise the old content goes to a backup and a new file starts with two lines,
// the month name and the time. The Log folder must exist by then, which is why CREARCARPETAS runs
// before this.
void ROTARLOGEVENTOS(const QDateTime &ahora)
{
    const QString ruta = programPath(QStringLiteral("Log/log_eventos"));
    const QString mes = NOMBREMES(ahora);
    const QByteArray nuevo = (mes + QLatin1Char('\n') + ahora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              + QLatin1Char('\n')).toUtf8();
    QFile f(ruta);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorConfiguracion(QStringLiteral("No se puede leer el archivo de eventos: ") + ruta);
        const QByteArray viejo = f.readAll();
        f.close();
        QString primera = QString::fromUtf8(viejo);
        // Cuts at the first CR or LF, so line ends of either style leave just the month name; a
        // file without a line end counts whole.
        const auto fin = std::find_if(primera.cbegin(), primera.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
        primera.truncate(fin - primera.cbegin());
        if (primera == mes)
            return;
        // The shortest Spanish month name, "mayo", has four letters, so every month name passes. A
        // first line of three characters or fewer is not backed up and the file is simply started
        // anew.
        if (primera.size() > 3) {
            const QString respaldo = ruta + QLatin1Char('_') + primera.left(3);
            // "enero" gives log_eventos_ene. The name has no year, so a backup of the same month
            // from an earlier year is replaced here.
            QFile::remove(respaldo);
            if (!escribirArchivo(respaldo, viejo))
                throw ErrorConfiguracion(QStringLiteral("No se puede guardar el archivo de eventos: ") + respaldo);
        }
    }
    if (!escribirArchivo(ruta, nuevo))
        throw ErrorConfiguracion(QStringLiteral("No se puede guardar el archivo de eventos: ") + ruta);
}

// Moves each delivered template from the program folder into BD_PRINCIPAL. With stamp S, the
// installed reporte.html becomes reporteS_bak.html, the delivered one is copied into its place,
// and the delivered file is then renamed reporteS.html. One stamp serves both templates, so the
// files of one update can be matched.
void INSTALARPLANTILLAS(const QDateTime &ahora)
{
    const QString sello = SELLORESPALDO(ahora);
    for (const QString &t : {QStringLiteral("reporte_consultaresumen_resultados.lrf"), QStringLiteral("reporte.html")}) {
        const QString entregado = programPath(t);
        // No delivered file means no update for this template; the installed one stays untouched.
        if (!QFileInfo::exists(entregado))
            continue;
        // Splits at the last dot and keeps the dot with the extension: "reporte" and ".html". The
        // stamp then goes before the extension.
        const qsizetype punto = t.lastIndexOf(QLatin1Char('.'));
        const QString b = t.left(punto);
        const QString e = t.mid(punto);
        const QString instalado = programPath(QStringLiteral("BD_PRINCIPAL/") + t);
        if (QFileInfo::exists(instalado))
            QFile::rename(instalado, programPath(QStringLiteral("BD_PRINCIPAL/") + b + sello + QStringLiteral("_bak") + e));
        // QFile::copy refuses to overwrite, so an installed file that the rename could not move
        // has to go first.
        QFile::remove(instalado);
        QFile::copy(entregado, instalado);
        // Renaming takes the delivered file out of the way; under its old name it would be
        // installed again at the next start.
        QFile::rename(entregado, programPath(b + sello + e));
    }
}

void INSTALARACTUALIZADOR(const QDateTime &ahora)
{
    const QString nuevo = programPath(QStringLiteral("ActKLOV_update"));
    // The presence of ActKLOV_update is the whole trigger; without it the current updater is not
    // touched.
    if (!QFileInfo::exists(nuevo))
        return;
    const QString sello = SELLORESPALDO(ahora);
    for (const QString &n : {QStringLiteral("ActKLOV"), QStringLiteral("project_ActKLOV")}) {
        const QString ruta = programPath(n);
        if (!QFileInfo::exists(ruta))
            continue;
        QFile::copy(ruta, programPath(QStringLiteral("Temp/") + n + QLatin1Char('_') + sello + QStringLiteral("_bak")));
        QFile::remove(ruta);
    }
    // QFile::rename fails when the target exists, so the loop above must have removed the old
    // ActKLOV. The rename also uses up the trigger, so the next start returns early.
    QFile::rename(nuevo, programPath(QStringLiteral("ActKLOV")));
    RUNAPPROOT(QStringLiteral("chmod"), {QStringLiteral("+x"), programDir() + QStringLiteral("ActKLOV")});
}

namespace {
// Set by ESCRIBIRSCRIPT and cleared only when VERIFICARCREAR_ARCHIVOSCARPETAS begins. A later
// script that is written well does not clear it, so one failure marks the whole run.
bool g_scriptFallido = false;

// The file holds a version of the script that an earlier release of the station wrote (an
// installer's own script is never one): it is replaced by the current one.
bool esVersionAnterior(const QString &nombre, const QString &ruta)
{
    const QFileInfo info(ruta);
    // Links, non-regular files and files above 1 MiB (1 << 20 = 1048576 bytes) are taken as
    // foreign without reading them, which also bounds what readAll loads below.
    if (info.isSymLink() || !info.isFile() || info.size() > 1 << 20)
        return false;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // toHex gives lower-case digits and the comparison is exact, so the listed fingerprints must
    // be lower case too.
    const QString huella = QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    return HUELLASSCRIPTSANTERIORES(nombre).contains(huella);
}
} // namespace

bool PROVISIONINCOMPLETA()
{
    return g_scriptFallido;
}

// False has two meanings: an existing script was respected, or the write failed. Only the failure
// sets g_scriptFallido, so PROVISIONINCOMPLETA is what tells them apart.
bool ESCRIBIRSCRIPT(const QString &nombre, const QByteArray &contenido)
{
    const QString ruta = programPath(nombre);
    if (QFileInfo::exists(ruta) && !esVersionAnterior(nombre, ruta))
        return false;
    // Written whole or not at all: a short or failed write is reported and nothing stays under
    // the name, so the next start writes the script again (an existing one is never rewritten).
    QSaveFile f(ruta);
    // QSaveFile writes to a temporary file and commit puts it under the final name; the && chain
    // skips the commit after a short write. The size on disk is then compared once more with the
    // content.
    const bool escrito = f.open(QIODevice::WriteOnly) && f.write(contenido) == contenido.size() && f.commit();
    if (!escrito || QFileInfo(ruta).size() != contenido.size()) {
        const QString texto = QStringLiteral("No se pudo escribir el archivo ") + nombre + QStringLiteral(" (") + ruta
            + QStringLiteral("): ") + f.errorString();
        QFile::remove(ruta);
        g_scriptFallido = true;
        DayLog::append(texto);
        Dialogs::message(texto);
        return false;
    }
    // Equals mode 0755: the owner may write, everyone may read and run.
    QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                     | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                     | QFileDevice::ExeOther);
    RUNAPPROOT(QStringLiteral("chmod"), {QStringLiteral("+x"), ruta});
    return true;
}

// Has two routes. With inst1204 and repos1204 both present, the script installs the packages and
// nothing is checked afterwards; otherwise apt-get is run directly for each package and a message
// appears if its program is still missing.
void INSTALARPAQUETES()
{
    if (existeSistema(kWkhtmltopdf) && existeSistema(kSshpass))
        return;
    const QString dir = programDir();
    if (QFileInfo::exists(dir + QStringLiteral("inst1204")) && QFileInfo::exists(dir + QStringLiteral("repos1204"))) {
        // inst1204 reads this list one name per line, so the final line break matters: the shell's
        // read reports failure on an unfinished last line and its loop would skip it. Both
        // packages are listed even if just one is missing.
        escribirArchivo(dir + QStringLiteral("packages-upd"), QByteArrayLiteral("wkhtmltopdf\nsshpass\n"));
        RUNAPPROOT(QStringLiteral("chmod"), {QStringLiteral("+x"), dir + QStringLiteral("inst1204")});
        RUNAPPROOT(dir + QStringLiteral("./inst1204"), {QStringLiteral("inst")});
        return;
    }
    const QString falta = QStringLiteral("Error no existen los archivos: inst1204,repos1204 para actualizar Repositorios.\n\r");
    RUNAPPROOT(QStringLiteral("apt-get"), {QStringLiteral("install"), QStringLiteral("wkhtmltopdf"), QStringLiteral("-y")});
    // Success is judged by looking for the program again, not by the result of apt-get.
    if (!existeSistema(kWkhtmltopdf))
        Dialogs::message(falta + QStringLiteral("El paquete \"wkhtmltopdf\" no se ha podido instalar..."));
    RUNAPPROOT(QStringLiteral("apt-get"), {QStringLiteral("install"), QStringLiteral("sshpass")});
    if (!existeSistema(kSshpass))
        Dialogs::message(falta + QStringLiteral("El paquete \"sshpass\" no se ha podido instalar..."));
}

QString carpetaRecursosOrigen()
{
    QStringList candidatas{programDir() + QStringLiteral("resources/")};
    // applicationDirPath needs an application object; without one only the program folder is
    // tried.
    if (QCoreApplication::instance())
        candidatas << QCoreApplication::applicationDirPath() + QStringLiteral("/resources/");
    for (const QString &c : candidatas) {
        // A candidate counts only if it holds a "recursos" folder; a bare "resources/" is passed
        // over. The path returned is the parent, and INSTALARRECURSOS adds "recursos" itself.
        if (QFileInfo(c + QStringLiteral("recursos")).isDir())
            return c;
    }
    return QString();
}

int INSTALARRECURSOS(const QString &origen)
{
    if (origen.isEmpty())
        return 0;
    const QString desde = QDir(origen).filePath(QStringLiteral("recursos"));
    if (!QFileInfo(desde).isDir())
        return 0;
    const QString hacia = programPath(QStringLiteral("recursos"));
    // Source and target are the same folder, so there is nothing to copy. cleanPath compares the
    // text of the paths and does not resolve links.
    if (QDir::cleanPath(desde) == QDir::cleanPath(hacia))
        return 0;
    int copiados = 0;
    QDir base(desde);
    QDirIterator it(desde, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString archivo = it.next();
        // The path below the source is kept: recursos/a/b.png arrives as recursos/a/b.png in the
        // program folder, and mkpath makes the subfolders on the way.
        const QString destino = hacia + QLatin1Char('/') + base.relativeFilePath(archivo);
        // A file already there wins, whatever its content, so changed pictures are not replaced by
        // the shipped ones.
        if (QFileInfo::exists(destino))
            continue;
        QDir().mkpath(QFileInfo(destino).absolutePath());
        // A failed copy is just not counted; if the file is still missing, the next run tries it
        // again.
        if (QFile::copy(archivo, destino))
            ++copiados;
    }
    return copiados;
}

void VERIFICARPLANTILLAREPORTE()
{
    const QString ruta = programPath(QStringLiteral("BD_PRINCIPAL/reporte.html"));
    if (!QFileInfo::exists(ruta))
        Dialogs::message(QStringLiteral("No se encuentra el Archivo de Plantilla para Reporte: \n\r") + ruta);
}

ResultadoProvision VERIFICARCREAR_ARCHIVOSCARPETAS(Clock &clock, const QString &origenRecursos)
{
    // Cleared first so that PROVISIONINCOMPLETA speaks of this run and not of an earlier one.
    g_scriptFallido = false;
    CREARCARPETAS();
    ROTARLOGEVENTOS(clock.now());
    INSTALARPLANTILLAS(clock.now());
    INSTALARACTUALIZADOR(clock.now());
    // Must come before INSTALARPAQUETES, which takes the script route only if inst1204 is on disk.
    ESCRIBIRSCRIPT(QStringLiteral("inst1204"), SCRIPT_INST1204());
    INSTALARPAQUETES();
    ESCRIBIRSCRIPT(QStringLiteral("imp-ssh-keys"), SCRIPT_IMPSSHKEYS());
    ESCRIBIRSCRIPT(QStringLiteral("sftp_command"), SCRIPT_SFTPCOMMAND());
    INSTALARRECURSOS(origenRecursos.isEmpty() ? carpetaRecursosOrigen() : origenRecursos);
    // Ends the routine before the template check, so no second message follows when the station
    // has to stop.
    if (CARGARBAREMOSYVERIFICAR() == ResultadoBaremos::VersionMayor)
        return ResultadoBaremos::VersionMayor;
    VERIFICARPLANTILLAREPORTE();
    return ResultadoBaremos::Correcto;
}

ResultadoProvision VERIFICARCREAR_ARCHIVOSCARPETAS()
{
    return VERIFICARCREAR_ARCHIVOSCARPETAS(Clock::system());
}

bool IMPORTARLLAVESSSH(const QString &host, const QString &puerto, int limiteMs)
{
    if (!HOSTVALIDO(host))
        return false;
    // An empty port is valid and is left out of the arguments; the script then uses 22.
    const QString p = puerto.trimmed();
    bool numero = false;
    const int n = p.toInt(&numero);
    // toInt accepts a leading plus sign, so "+22" is turned down separately; 0 and 65536 fall
    // outside the range.
    if (!p.isEmpty() && (!numero || n < 1 || n > 65535 || p.startsWith(QLatin1Char('+'))))
        return false;
    Command c;
    c.program = programDir() + QStringLiteral("imp-ssh-keys");
    c.arguments = {host};
    if (!p.isEmpty())
        c.arguments << QString::number(n);
    c.timeoutMs = limiteMs;
    // The key scan reaches the server: it runs off the window's thread, which keeps painting.
    CommandResult r;
    // The lambda writes r and reads c by reference, which relies on ENSEGUNDOPLANO returning only
    // after the work has ended; r is read right below.
    ENSEGUNDOPLANO([&] { r = RUNAPPROOTRESULTADO(c); }, QString::fromLatin1(AVISOSFTP));
    if (r.timedOut)
        DayLog::append(QStringLiteral("imp-ssh-keys: no terminó en ") + QString::number(limiteMs / 1000)
                       + QStringLiteral(" s; el servidor ") + host
                       + QStringLiteral(" no responde y la importación de llaves se detuvo."));
    return comandoHecho(r);
}

// ---- Scripts ------------------------------------------------------------------------------

QByteArray SCRIPT_INST1204()
{
    // For "inst" the script copies repos1204 over sources.list, updates, installs the listed
    // packages and then deletes the precise-updates lines again. The list is read through
    // descriptor 3, so a command in the loop that reads standard input cannot eat the remaining
    // names. Blank lines and lines starting with # are skipped. A known option ends with exit 0
    // even if apt-get failed, so the outcome has to be checked by other means.
    return QByteArrayLiteral(R"SH(#!/bin/bash
# Instala y remueve paquetes de la estacion (uso: inst1204 {inst|remove|inst-remove}).

APT_GET=/usr/bin/apt-get
SED=/bin/sed
REPOSITORIOS=/home/.KLOV/repos1204
PAQUETES_INSTALAR=/home/.KLOV/packages-upd
PAQUETES_REMOVER=/home/.KLOV/packages-del
SOURCES=/home/.KLOV/sources.list
LOG_INSTALAR=/home/.KLOV/Log/log_eventos
LOG_REMOVER=/home/.KLOV/Log/log_eventos

disable_updates() {
    $SED -i '/precise-updates/d' "$SOURCES" >> "$LOG_INSTALAR" 2>&1
}

enable_updates() {
    cp "$REPOSITORIOS" "$SOURCES" >> "$LOG_INSTALAR" 2>&1
    echo "$(date) SE PROCEDE A ACTUALIZAR LOS REPOSITORIOS" >> "$LOG_INSTALAR"
    $APT_GET update >> "$LOG_INSTALAR" 2>&1
    # $APT_GET upgrade -y >> "$LOG_INSTALAR" 2>&1
}

install_packages() {
    while read -r paquete resto <&3; do
        case "$paquete" in
            ''|'#'*) continue ;;
        esac
        echo "$(date) SE PROCEDE A INSTALAR LOS PAQUETES ESPECIFICADOS" >> "$LOG_INSTALAR"
        $APT_GET install "$paquete" -y >> "$LOG_INSTALAR" 2>&1
        ln -s /usr/lib/arm-linux-gnueabihf/libsqlite3.so.0.8.6 /usr/lib/libsqlite3.so >> "$LOG_INSTALAR" 2>&1
        echo "$(date) SE PROCEDE A REMOVER PAQUETES OBSOLETOS" >> "$LOG_INSTALAR"
        $APT_GET autoremove -y >> "$LOG_INSTALAR" 2>&1
    done 3< "$PAQUETES_INSTALAR"
}

remove_packages() {
    while read -r paquete resto <&3; do
        case "$paquete" in
            ''|'#'*) continue ;;
        esac
        echo "$(date) SE PROCEDE A DESINSTALAR LOS PAQUETES ESPECIFICADOS" >> "$LOG_REMOVER"
        $APT_GET remove "$paquete" -y >> "$LOG_REMOVER" 2>&1
        $APT_GET purge "$paquete" -y >> "$LOG_REMOVER" 2>&1
        echo "$(date) SE PROCEDE A REMOVER PAQUETES OBSOLETOS" >> "$LOG_REMOVER"
        $APT_GET autoremove -y >> "$LOG_REMOVER" 2>&1
    done 3< "$PAQUETES_REMOVER"
}

case "$1" in
    inst)
        enable_updates
        install_packages
        disable_updates
        ;;
    remove)
        enable_updates
        remove_packages
        disable_updates
        ;;
    inst-remove)
        enable_updates
        install_packages
        remove_packages
        disable_updates
        ;;
    *)
        echo "Opciones de uso: {inst|remove|inst-remove}"
        exit 1
        ;;
esac

exit 0
)SH");
}

QByteArray SCRIPT_IMPSSHKEYS()
{
    // For each of the two user files, ssh-keygen -R drops the old entry before ssh-keyscan appends
    // the new one, so a changed key leaves no stale line. Host h with port 2222 is looked up as
    // "[h]:2222", with port 22 as plain "h". Under sh -e a failing plain command stops the script,
    // while the ls tests are exempt because they stand in an if. The chown comes after the writing
    // because a file created by root would otherwise belong to root.
    return QByteArrayLiteral(R"SH(#!/bin/sh -e
# Importa las llaves publicas de los servidores SFTP para los usuarios de la estacion
# (uso: imp-ssh-keys servidor [puerto]).

log=/home/.KLOV/Log/log_eventos
key_ssh_file_muv=/home/muv/.ssh/known_hosts
key_ssh_file_admin=/home/tharn/.ssh/known_hosts

# Con un puerto distinto de 22 la llave del servidor se guarda como "[servidor]:puerto".
puerto="${2:-22}"
case "$puerto" in
    *[!0-9]*)
        echo "$(date) puerto no valido: $puerto" >> "$log"
        exit 1
        ;;
esac

for servidor in $1; do
    if [ "$puerto" = 22 ]; then
        entrada="$servidor"
    else
        entrada="[$servidor]:$puerto"
    fi
    if ls "$key_ssh_file_muv" >> "$log" 2>&1; then
        echo "$(date) eliminando llaves anteriores para el usuario MUV y el host $servidor" >> "$log"
        /usr/bin/ssh-keygen -f "$key_ssh_file_muv" -R "$entrada" >> "$log" 2>&1
        echo "$(date) importando llaves para el usuario MUV y host $servidor" >> "$log"
        /usr/bin/ssh-keyscan -H -p "$puerto" "$servidor" >> "$key_ssh_file_muv" 2>> "$log"
        chown muv:muv "$key_ssh_file_muv" >> "$log" 2>&1
        chmod 660 "$key_ssh_file_muv" >> "$log" 2>&1
    else
        echo "$(date) el archivo $key_ssh_file_muv no existe, se procede a crearlo" >> "$log"
        echo "" > "$key_ssh_file_muv"
        echo "$(date) importando llaves para el usuario MUV y host $servidor" >> "$log"
        /usr/bin/ssh-keyscan -H -p "$puerto" "$servidor" >> "$key_ssh_file_muv" 2>> "$log"
        chown muv:muv "$key_ssh_file_muv" >> "$log" 2>&1
        chmod 660 "$key_ssh_file_muv" >> "$log" 2>&1
    fi

    if ls "$key_ssh_file_admin" >> "$log" 2>&1; then
        echo "$(date) eliminando llaves anteriores para el usuario ADMIN y el host $servidor"
        /usr/bin/ssh-keygen -f "$key_ssh_file_admin" -R "$entrada" >> "$log" 2>&1
        echo "$(date) importando llaves para el usuario ADMIN y host $servidor"
        /usr/bin/ssh-keyscan -H -p "$puerto" "$servidor" >> "$key_ssh_file_admin" 2>> "$log"
        chown tharn:tharn "$key_ssh_file_admin" >> "$log" 2>&1
        chmod 660 "$key_ssh_file_admin" >> "$log" 2>&1
    else
        echo "$(date) el archivo key_ssh no existe, se procede a crearlo"
        echo "" > "$key_ssh_file_admin"
        echo "$(date) importando llaves para el usuario ADMIN y host $servidor"
        /usr/bin/ssh-keyscan -H -p "$puerto" "$servidor" >> "$key_ssh_file_admin" 2>> "$log"
        chown tharn:tharn "$key_ssh_file_admin" >> "$log" 2>&1
        chmod 660 "$key_ssh_file_admin" >> "$log" 2>&1
    fi
done
)SH");
}

QByteArray SCRIPT_SFTPCOMMAND()
{
    return QByteArrayLiteral(R"SH(#!/bin/sh
# Transferencias SFTP de la estacion.
# Uso: ./sftp_command verbo - puerto usuario servidor ruta1 [ruta2]
# La contrasena llega solo en la variable de entorno SSHPASS.

puerto="$3"
usuario="$4"
servidor_remoto="$5"

# Cada orden SFTP ocupa una linea: un valor con un salto de linea no se acepta.
for valor in "$6" "$7"; do
    case "$valor" in
        *'
'*)
            echo "Verificar comando ejecutado"
            exit 1
            ;;
    esac
done

# Una conexion que deja de responder a mitad de camino termina sola; la estacion pone ademas un
# limite de tiempo a cada llamada.
sftp_lote() {
    sshpass -e sftp -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -P "$puerto" -- "$usuario@$servidor_remoto"
}

# Un valor como un solo nombre SFTP entre comillas dobles, con \ y " escapados: dentro de ellas
# sftp toma #, blancos, comillas, *, ? y [ como texto. Un nombre que empieza con "-" va tras
# "./" para que no se lea como opcion.
nombre() {
    valor="$1"
    case "$valor" in
        -*) valor="./$valor" ;;
    esac
    printf '"%s"' "$(printf '%s' "$valor" | sed 's/[\\"]/\\&/g')"
}

# Una carpeta con su "/" final.
carpeta() {
    case "$1" in
        */) printf '%s' "$1" ;;
        *) printf '%s/' "$1" ;;
    esac
}

# Una ruta remota: el patron "*.ext" de la estacion (solo letras y digitos tras "*.") queda
# abierto tras su carpeta entre comillas; cualquier otra ruta es un solo nombre.
remoto() {
    ultimo="${1##*/}"
    case "$1" in
        */*)
            case "$ultimo" in
                '*.'|'*.'*[!A-Za-z0-9]*) nombre "$1" ;;
                '*.'*) printf '%s%s' "$(nombre "${1%/*}/")" "$ultimo" ;;
                *) nombre "$1" ;;
            esac
            ;;
        *) nombre "$1" ;;
    esac
}

case "$1" in
    mkdir)
        sftp_lote <<EOF
mkdir $(nombre "$(carpeta "$6")$7")
quit
EOF
        ;;
    deldir)
        sftp_lote <<EOF
rmdir $(nombre "/$(carpeta "$6")$7")
quit
EOF
        ;;
    copytoserver)
        # Se sube con un nombre temporal y se renombra: nadie toma un archivo a medias.
        archivo="${7##*/}"
        destino="$(carpeta "$6")$archivo"
        parcial="$(carpeta "$6").$archivo.part"
        sftp_lote <<EOF
put $(nombre "$7") $(nombre "$parcial")
rename $(nombre "$parcial") $(nombre "$destino")
rm $(nombre "$parcial")
quit
EOF
        ;;
    copytolocal)
        sftp_lote <<EOF
get $(remoto "$6") $(nombre "$7")
quit
EOF
        ;;
    deletefile)
        sftp_lote <<EOF
rm $(remoto "$6")
quit
EOF
        ;;
    *)
        echo "Verificar comando ejecutado"
        exit 1
        ;;
esac

exit 0
)SH");
}

// Whoever changes a script text must add the fingerprint of the text it replaces here; otherwise
// ESCRIBIRSCRIPT takes the copy on existing stations for a foreign script and keeps it.
QStringList HUELLASSCRIPTSANTERIORES(const QString &nombre)
{
    // SHA-256 of the versions that earlier releases of the station wrote.
    if (nombre == QLatin1String("sftp_command"))
        return {QStringLiteral("33594cb6af0cef19b02bcbaa0945418bcec5e35f7ba830d9606e5f5850894f5d"),
                QStringLiteral("cac26a0395b52b3affec51da55eaf2edc28ae2608f9fac4da0a18347fe3f2e1f")};
    if (nombre == QLatin1String("imp-ssh-keys"))
        return {QStringLiteral("d404223390d5d76d3f8f050bf470acaead3aa6b3b022096a178856e6fb7a46b7")};
    // No fingerprints for other names, inst1204 among them: an existing copy of such a script is
    // never replaced.
    return {};
}

} // namespace klov
