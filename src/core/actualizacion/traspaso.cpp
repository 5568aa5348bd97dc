/*
 * Moves text lines, files and commands between two programs that share a folder. Text passes
 * through one line splitter, so the order reader, the descriptor reader and the autostart rewrite
 * agree on what a line is, and the writer rejects values that would not come back as one line.
 * Functions that can fail mostly return false and fill their output arguments only on success.
 * Whole-file writes go through a temporary file, so a failed write leaves the old content in
 * place. External programs run through runCommand, with ejecutarComoRoot adding sudo where root
 * rights are needed. The one state kept between calls is the autostart path override.
 */
#include "core/actualizacion/traspaso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace klov {

// Splits by hand so that blank lines in the middle survive: "a\r\nb\n\nc" gives "a", "b", "" and
// "c". Empty content gives an empty list.
QStringList lineasTraspaso(const QByteArray &contenido)
{
    QStringList out;
    const QString texto = QString::fromUtf8(contenido);
    QString actual;
    bool pendiente = false; // text (or an empty line) waiting for its line break
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out << actual;
            actual.clear();
            pendiente = false;
            // CR LF counts as one break; without this skip the LF would add an empty line after
            // every CR LF line.
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
            continue;
        }
        actual += c;
        pendiente = true;
    }
    if (pendiente)
        out << actual;
    return out;
}

bool leerLineasTraspaso(const QString &ruta, QStringList *lineas)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contenido = f.readAll();
    // readAll() returns whatever it got before an error, so only this check tells a partial read
    // from a complete one.
    if (f.error() != QFileDevice::NoError)
        return false;
    *lineas = lineasTraspaso(contenido);
    return true;
}

// The whole file is read again on each call. An empty result can also mean that the line exists
// and is blank, so callers cannot tell the cases apart.
QString lineaTraspaso(const QString &ruta, int indice)
{
    QStringList lineas;
    if (!leerLineasTraspaso(ruta, &lineas) || indice < 0 || indice >= lineas.size())
        return QString();
    return lineas.at(indice);
}

// Tab is a control character too and is refused. The empty text passes, so callers that need
// content must check for it themselves.
bool valorTraspasoValido(const QString &valor)
{
    for (const QChar c : valor) {
        const QChar::Category k = c.category();
        if (k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

bool escribirLineasTraspaso(const QString &ruta, const QStringList &lineas)
{
    // Every line is checked before the file is opened, because a value with a break inside would
    // be read back as two lines and shift the index of those after it.
    for (const QString &l : lineas) {
        if (!valorTraspasoValido(l))
            return false;
    }
    // The new content replaces the target only at commit(); returning earlier discards it.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray contenido;
    for (const QString &l : lineas)
        contenido += l.toUtf8() + '\n';
    if (f.write(contenido) != contenido.size())
        return false;
    return f.commit();
}

// For "7", "dir:Datos", "arch:a.txt", "b.txt" the version is "7", lineas is 4 and there are three
// entries with paths "Datos", "a.txt" and "b.txt". Prefixes are matched with exact case, and a
// blank line still becomes an entry, with an empty path.
Descriptor analizarDescriptor(const QStringList &lineas)
{
    Descriptor d;
    d.lineas = int(lineas.size());
    if (!lineas.isEmpty())
        d.version = lineas.first();
    for (int i = 1; i < lineas.size(); ++i) {
        EntradaDescriptor e;
        e.linea = i;
        e.texto = lineas.at(i);
        if (e.texto.startsWith(QLatin1String("arch:"))) {
            e.prefijoArch = true;
            e.ruta = e.texto.mid(5);
        } else if (e.texto.startsWith(QLatin1String("dir:"))) {
            e.carpeta = true;
            e.ruta = e.texto.mid(4);
        } else {
            e.ruta = e.texto;
        }
        d.entradas << e;
    }
    return d;
}

bool leerDescriptor(const QString &ruta, Descriptor *descriptor)
{
    QStringList lineas;
    if (!leerLineasTraspaso(ruta, &lineas))
        return false;
    *descriptor = analizarDescriptor(lineas);
    return true;
}

bool rutaRelativaSegura(const QString &ruta)
{
    if (ruta.startsWith(QLatin1Char('/')) || ruta.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : ruta) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    // Comparing whole components refuses "a/../b" but accepts a name such as "a..b".
    const QStringList partes = ruta.split(QLatin1Char('/'));
    for (const QString &p : partes) {
        if (p == QLatin1String(".."))
            return false;
    }
    return true;
}

// The pointer refers to an element of the caller's descriptor, so it is valid only while that
// descriptor lives and its entry list is unchanged.
const EntradaDescriptor *primeraEntradaInsegura(const Descriptor &descriptor)
{
    for (const EntradaDescriptor &e : descriptor.entradas) {
        if (!rutaRelativaSegura(e.ruta))
            return &e;
    }
    return nullptr;
}

// The length is counted in UTF-8 bytes, as Linux file systems do for names, so an "ñ" takes two of
// the 255. The required ending already excludes "." and "..".
bool nombrePaqueteValido(const QString &nombre)
{
    return nombre.endsWith(QLatin1String(".tgz"), Qt::CaseInsensitive) && !nombre.contains(QLatin1Char('/'))
        && valorTraspasoValido(nombre) && nombre.toUtf8().size() <= 255;
}

QString motivoOrdenNoValida(const QString &version, const QString &nombre)
{
    // Checked before the blank test because trimmed() also strips line breaks: a version of just
    // "\n" is reported as a control character, not as empty.
    if (!valorTraspasoValido(version))
        return QStringLiteral("La versión contiene un salto de línea u otro carácter de control.");
    if (version.trimmed().isEmpty())
        return QStringLiteral("La versión está vacía.");
    if (!nombrePaqueteValido(nombre))
        return QStringLiteral("El nombre del paquete no es el de un archivo *.tgz que pueda guardarse en la carpeta Update.");
    return QString();
}

bool leerOrdenActualizacion(const QString &ruta, QString *version, QString *nombre, QString *motivo)
{
    QStringList lineas;
    if (!leerLineasTraspaso(ruta, &lineas)) {
        *motivo = QStringLiteral("No se puede leer el archivo.");
        return false;
    }
    // A blank third line counts: "7\np.tgz\n" is accepted, while "7\np.tgz\n\n" has three lines
    // and is refused.
    if (lineas.size() != 2) {
        *motivo = QStringLiteral("El archivo debe tener dos líneas (versión y paquete) y tiene ")
            + QString::number(lineas.size()) + QLatin1Char('.');
        return false;
    }
    *motivo = motivoOrdenNoValida(lineas.at(0), lineas.at(1));
    if (!motivo->isEmpty())
        return false;
    *version = lineas.at(0);
    *nombre = lineas.at(1);
    return true;
}

namespace {
// Creates base + folder when missing, one level deep (its parent must exist).
void crearUnNivel(const QString &base, const QString &carpeta)
{
    // Base and folder are joined as plain text, so base must end in "/". A failed mkdir is not
    // reported here; it shows up when the target cannot be opened.
    if (carpeta.isEmpty() || QFileInfo::exists(base + carpeta))
        return;
    QDir(base).mkdir(carpeta);
}
} // namespace

bool copiarArchivoTraspaso(const QString &origen, const QString &base, const QString &relativa)
{
    if (!rutaRelativaSegura(relativa))
        return false;
    const QStringList partes = relativa.split(QLatin1Char('/'));
    // The grandparent goes first because mkdir makes one level: for "a/b/c.txt" this creates "a"
    // and the next step "a/b". For "a/b/c/d.txt" it creates "a/b", which needs "a" to be there
    // already.
    if (partes.size() >= 3)
        crearUnNivel(base, partes.mid(0, partes.size() - 2).join(QLatin1Char('/')));
    if (partes.size() >= 2)
        crearUnNivel(base, partes.mid(0, partes.size() - 1).join(QLatin1Char('/')));

    const QString destino = base + relativa;
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo info(destino);
    // Also catches the empty relative path, which leaves the base folder itself as the target.
    if (info.isDir())
        return false;
    const bool existia = info.exists();
    // Read before the commit, since afterwards the path names the new file.
    const QFileDevice::Permissions permisos = existia ? QFile::permissions(destino) : QFileDevice::Permissions();

    QSaveFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly))
        return false;
    while (!entrada.atEnd()) {
        const QByteArray bloque = entrada.read(1 << 20);
        if (bloque.isEmpty() && entrada.error() != QFileDevice::NoError) {
            salida.cancelWriting();
            return false;
        }
        if (salida.write(bloque) != bloque.size()) {
            salida.cancelWriting();
            return false;
        }
    }
    // A read error can also end the loop, and committing then would replace the target with a
    // truncated copy.
    if (entrada.error() != QFileDevice::NoError) {
        salida.cancelWriting();
        return false;
    }
    if (!salida.commit())
        return false;
    if (existia)
        QFile::setPermissions(destino, permisos);
    return true;
}

bool mismoContenido(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!QFileInfo(a).isFile() || !QFileInfo(b).isFile())
        return false;
    // Different sizes settle the answer without reading either file; two empty files compare
    // equal.
    if (fa.size() != fb.size())
        return false;
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    }
    return fb.atEnd();
}

// Success is judged by whether the folder is gone, so a folder that never existed also gives true.
bool borrarCarpeta(const QString &ruta)
{
    if (!QFileInfo::exists(ruta))
        return true;
    QDir(ruta).removeRecursively();
    return !QFileInfo::exists(ruta);
}

bool vaciarCarpetaMenos(const QString &carpeta, const QString &conservar)
{
    // Hidden and System are needed to list dot files and broken links, which would otherwise stay
    // behind unnoticed.
    const QFileInfoList entradas =
        QDir(carpeta).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    bool vacia = true;
    for (const QFileInfo &e : entradas) {
        if (e.fileName() == conservar)
            continue;
        // isDir() follows links, so a link to a folder is sent to QFile::remove, which deletes the
        // link and leaves the folder it points to.
        const bool borrada = e.isDir() && !e.isSymLink() ? QDir(e.filePath()).removeRecursively()
                                                         : QFile::remove(e.filePath());
        // A failed removal does not stop the loop; the remaining entries are still tried.
        vacia = vacia && borrada;
    }
    return vacia;
}

Command comandoDescomprimir(const QString &paquete, const QString &destino)
{
    Command c;
    c.program = QString::fromLatin1(PROGRAMA_TAR);
    c.arguments = {QStringLiteral("--extract"), QStringLiteral("--file"), paquete, QStringLiteral("-C"), destino};
    // Ten minutes, against one minute for the cp and sync commands below.
    c.timeoutMs = 600000;
    c.stationHelper = true;
    return c;
}

namespace {
// Holds the path override shared by archivoAutostart and setArchivoAutostart; returned by
// reference so the setter can assign it.
QString &autostartActual()
{
    static QString ruta;
    return ruta;
}
} // namespace

QString archivoAutostart()
{
    return autostartActual().isEmpty() ? QString::fromLatin1(AUTOSTART_SISTEMA) : autostartActual();
}

void setArchivoAutostart(const QString &ruta)
{
    autostartActual() = ruta;
}

// Old program lines are dropped before the new ones are added, so repeating the rewrite with the
// same program entries does not pile up duplicates. "@/home/.KLOV/ActKLOV r" is caught by the
// contains test, whereas the KLOVLinux line must match exactly.
QStringList lineasAutostart(const QStringList &actuales, const QStringList &entradas)
{
    QStringList out;
    for (const QString &l : actuales) {
        if (l.trimmed().isEmpty() || l == QLatin1String(LINEA_KLOVLINUX) || l.contains(QLatin1String("ActKLOV")))
            continue;
        out << l;
    }
    out << entradas;
    return out;
}

bool reescribirAutostart(const QStringList &entradas, const QString &passwordSudo, QString *error,
                         const QString &archivo)
{
    const QString ruta = archivo.isEmpty() ? archivoAutostart() : archivo;
    auto fallo = [&](const QString &texto) {
        if (error)
            *error = texto;
        return false;
    };
    QStringList actuales;
    // Stopping here matters: going on with an empty list would overwrite the file with the new
    // entries alone and lose the desktop's other lines.
    if (!leerLineasTraspaso(ruta, &actuales))
        return fallo(QStringLiteral("No se puede leer el archivo de inicio automático: ") + ruta);
    const QStringList nuevas = lineasAutostart(actuales, entradas);

    QTemporaryFile temporal; // private to this user (mode 0600)
    if (!temporal.open())
        return fallo(QStringLiteral("No se puede crear el archivo temporal de inicio automático."));
    QByteArray contenido;
    for (const QString &l : nuevas)
        contenido += l.toUtf8() + '\n';
    // The flush brings write errors out here, before cp reads the file by name.
    if (temporal.write(contenido) != contenido.size() || !temporal.flush())
        return fallo(QStringLiteral("No se puede escribir el archivo temporal de inicio automático."));
    // Closing keeps the file on disk; it is deleted when temporal goes out of scope, so the object
    // must outlive the cp run.
    temporal.close();

    Command cp;
    cp.program = QStringLiteral("cp");
    cp.arguments = {temporal.fileName(), ruta};
    cp.timeoutMs = 60000;
    const CommandResult r = ejecutarComoRoot(cp, passwordSudo);
    if (!r.started || r.exitCode != 0)
        return fallo(QStringLiteral("No se pudo escribir el archivo de inicio automático: ") + ruta);
    return true;
}

// Works on a copy, so settings such as the time limit carry over, while any input the command had
// is replaced by the password. It is never detached, because callers need the exit code.
CommandResult ejecutarComoRoot(const Command &command, const QString &passwordSudo)
{
    Command sudo = command;
    sudo.program = QStringLiteral("sudo");
    sudo.arguments = QStringList{QStringLiteral("-S"), command.program} + command.arguments;
    sudo.input = passwordSudo.isEmpty() ? QByteArray() : (passwordSudo + QLatin1Char('\n')).toUtf8();
    sudo.detached = false;
    return runCommand(sudo);
}

// The result is dropped, so a caller is not told if the restart fails. It does not flush the disk
// itself; sincronizarDisco has to be called before it when that is wanted.
void reiniciarEquipo()
{
    Command power;
    power.program = QString::fromLatin1(PROGRAMA_POWER);
    power.arguments = {QStringLiteral("reiniciar")};
    runCommand(power);
}

void sincronizarDisco()
{
    Command sync;
    sync.program = QStringLiteral("sync");
    sync.timeoutMs = 60000;
    runCommand(sync);
}

} // namespace klov
