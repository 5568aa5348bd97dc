#include "updater/revisionpaquete.h"

#include "core/actualizacion/traspaso.h"

#include <archive.h>
#include <archive_entry.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <memory>

namespace klov {

namespace {
const QString kRechazo = QStringLiteral("Paquete de actualización rechazado.\n\r");

// A member's name as stored in the package; a name that is not UTF-8 reads as empty, which no check
// lets through.
QString nombreMiembro(archive_entry *miembro)
{
    const char *crudo = archive_entry_pathname(miembro);
    if (!crudo)
        return QString();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString nombre = utf8.decode(QByteArrayView(crudo));
    return utf8.hasError() ? QString() : nombre;
}
} // namespace

QString revisarPaquete(const QString &paquete)
{
    const QString ilegible = kRechazo + QStringLiteral("No se pudo leer el contenido del paquete: ") + paquete;
    // A gzip-compressed (or plain) tar archive, as "/bin/tar --extract" reads it; no other format,
    // and no filter that would start an outside program.
    // A pipe or a device in its place would hold the reading (and tar) forever.
    if (!QFileInfo(paquete).isFile())
        return ilegible;
    const std::unique_ptr<archive, int (*)(archive *)> lector(archive_read_new(), archive_read_free);
    if (!lector || archive_read_support_filter_gzip(lector.get()) != ARCHIVE_OK
        || archive_read_support_format_tar(lector.get()) != ARCHIVE_OK
        || archive_read_open_filename(lector.get(), QFile::encodeName(paquete).constData(), 64 * 1024) != ARCHIVE_OK)
        return ilegible;
    int miembros = 0;
    archive_entry *miembro = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(lector.get(), &miembro)) == ARCHIVE_OK) {
        ++miembros;
        const char *crudo = archive_entry_pathname(miembro);
        const QString nombre = nombreMiembro(miembro);
        if (nombre.isEmpty() || !rutaRelativaSegura(nombre))
            return kRechazo + QStringLiteral("El paquete contiene una ruta no permitida: ")
                + (crudo ? QString::fromUtf8(crudo) : QString());
        // Only plain files and folders: no symbolic or hard link, device, pipe or socket.
        const mode_t tipo = archive_entry_filetype(miembro);
        if ((tipo != AE_IFREG && tipo != AE_IFDIR) || archive_entry_hardlink(miembro) || archive_entry_symlink(miembro))
            return kRechazo + QStringLiteral("El paquete contiene un enlace o un archivo especial: ") + nombre;
    }
    // The whole package read to its end (its data too): a damaged one is refused before unpacking.
    if (r != ARCHIVE_EOF || miembros == 0)
        return ilegible;
    return QString();
}

} // namespace klov
