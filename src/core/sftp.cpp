/*
 * Moves files to and from the SFTP server through a helper script and decides whether an upload
 * really arrived. An upload checks the file's name, sends the file, fetches it back and compares
 * both byte by byte, since the script's exit status is not evaluated. Both transfers go through
 * one runner, which vets the arguments and derives a time limit from the file size.
 */
#include "core/sftp.h"

#include "core/comandos.h"
#include "core/configuracion.h"
#include "platform/commandrunner.h"
#include "platform/daylog.h"
#include "platform/paths.h"
#include "platform/segundoplano.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <limits>

namespace klov {

namespace {

// Covers only codes 0 to 31 and 127. Higher control characters such as U+0085 pass here;
// ESNOMBRESEGURO refuses them by category when the name becomes a field of a line.
bool tieneControl(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// The two files hold the same bytes (read piece by piece: an upload may be large).
bool mismosBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // Different sizes settle the matter before a byte is read. A file that cannot be opened counts
    // as different, so a missing copy never confirms an upload.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray pa = fa.read(1 << 20);
        // An empty piece before the end is a read error, and a short read from the second file
        // gives unequal arrays; both count as different.
        if (pa.isEmpty() || pa != fb.read(pa.size()))
            return false;
    }
    return fb.atEnd();
}

} // namespace

DestinoSftp LEERDESTINOSFTP(const QString &carpetaCompartida)
{
    // Example: "//srv/datos" becomes "srv/datos", which is cut at the slash into host "srv" and
    // folder "/datos"; the folder then ends as "/datos/".
    const QString resto = carpetaCompartida.mid(2);
    const qsizetype barra = resto.indexOf(QLatin1Char('/'));
    DestinoSftp d;
    if (barra < 0) {
        d.carpeta = resto;
    } else {
        d.host = resto.left(barra);
        d.carpeta = resto.mid(barra);
    }
    if (!d.carpeta.endsWith(QLatin1Char('/')))
        d.carpeta += QLatin1Char('/');
    return d;
}

bool ESNOMBRESEGURO(const QString &nombre, const LectorNombre &lector)
{
    if ((lector.completo && nombre.isEmpty()) || nombre.contains(QStringLiteral("..")) || tieneControl(nombre))
        return false;
    if (lector.loteSftp && lector.completo && (nombre.startsWith(QLatin1Char('-')) || nombre.startsWith(QLatin1Char('.'))))
        return false;
    static const QString ruta = QStringLiteral("/\\");
    static const QString lote = QStringLiteral("*?[]#\"'");
    static const QString campo = QStringLiteral(",\"");
    for (const QChar c : nombre) {
        if (ruta.contains(c) || (lector.loteSftp && lote.contains(c)))
            return false;
        if (lector.campoLinea && (campo.contains(c) || c.isSpace() || c.category() == QChar::Other_Control))
            return false;
    }
    return true;
}

bool ESNOMBREARCHIVOSEGURO(const QString &nombre)
{
    return ESNOMBRESEGURO(nombre, LectorNombre{.completo = true, .loteSftp = true, .campoLinea = false});
}

ParametrosSftp parametrosSftpConfigurados()
{
    const auto &c = CONFIGURACION;
    const DestinoSftp d = LEERDESTINOSFTP(c.CARPETACOMPARTIDA);
    return ParametrosSftp{c.FTPPUERTO, c.ID_CONFIG, c.PASSWORD_CONFIG, d.host, d.carpeta};
}

// Example: 6,400,000 bytes give 30,000 + 100,000 = 130,000 ms. A negative size counts as 0, and a
// sum beyond the int range is cut to its maximum instead of wrapping.
int LIMITESFTPMS(qint64 bytes)
{
    // 30 s for the login and one short exchange; then 64 KiB/s, a poor line's rate.
    const qint64 ms = 30000 + qMax<qint64>(bytes, 0) / 64;
    return int(qMin<qint64>(ms, std::numeric_limits<int>::max()));
}

bool EJECUTARSFTP(const ParametrosSftp &p, const QString &verbo, const QStringList &rutas, qint64 bytes)
{
    // A user name starting with "-" could be read as an option by the program that receives it.
    bool ok = HOSTVALIDO(p.host) && !p.usuario.startsWith(QLatin1Char('-'));
    for (const QString &v : QStringList{verbo, p.puerto, p.usuario} + rutas)
        ok = ok && !tieneControl(v);
    if (!ok) {
        DayLog::append(QStringLiteral("sftp_command: no se ejecuta \"") + verbo
                       + QStringLiteral("\": el servidor, el usuario o una ruta contienen caracteres no permitidos."));
        return false;
    }
    Command c;
    c.program = QStringLiteral("./sftp_command");
    c.arguments = QStringList{verbo, QStringLiteral("-"), p.puerto, p.usuario, p.host} + rutas;
    c.workingDirectory = programDir();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SSHPASS"), p.password);
    c.environment = env;
    c.timeoutMs = LIMITESFTPMS(bytes);
    CommandResult r;
    // The lambda fills r by reference, which works only because ENSEGUNDOPLANO returns after the
    // command has ended.
    ENSEGUNDOPLANO([&] { r = runCommand(c); }, QString::fromLatin1(AVISOSFTP));
    if (r.timedOut) {
        DayLog::append(QStringLiteral("sftp_command: \"") + verbo + QStringLiteral("\" no terminó en ")
                       + QString::number(c.timeoutMs / 1000) + QStringLiteral(" s; el servidor ") + p.host
                       + QStringLiteral(" no responde y la transferencia se detuvo."));
        return false;
    }
    return true;
}

bool SUBIRYCONFIRMARSFTP(const ParametrosSftp &p, const QString &local, const QString &carpetaRemota)
{
    const QString nombre = QFileInfo(local).fileName();
    if (!ESNOMBREARCHIVOSEGURO(nombre)) {
        DayLog::append(QStringLiteral("sftp_command: no se envía \"") + nombre
                       + QStringLiteral("\": el nombre contiene caracteres no permitidos."));
        return false;
    }
    const qint64 tamano = QFileInfo(local).size();
    const QString temp = programPath(QStringLiteral("Temp/"));
    const QString copia = temp + nombre;
    QDir().mkpath(temp);
    // An earlier copy would confirm an upload that did not happen.
    QFile::remove(copia);
    // A copy that could not be removed ends the upload before anything is sent.
    if (QFileInfo::exists(copia))
        return false;
    if (!EJECUTARSFTP(p, QStringLiteral("copytoserver"), {carpetaRemota, local}, tamano))
        return false;
    // The same number of bytes travels back, so the fetch gets the same limit. The folder must end
    // in "/", as the name is appended directly.
    const bool traido = EJECUTARSFTP(p, QStringLiteral("copytolocal"), {carpetaRemota + nombre, copia}, tamano);
    const bool confirmado = traido && mismosBytes(local, copia);
    QFile::remove(copia);
    return confirmado;
}

} // namespace klov
