/*
 * Puts the results of an exam into the share folder as text files and records the delivery in the
 * history table. The save writes the summary into the exam's folder under "BD2/", and the local
 * delivery later looks for that folder by the same type, number and exam name, so the save has to
 * come first. The resend starts from the history row instead and rebuilds the summary before it
 * copies the flat files again. The functions meet in INTERCAMBIO, whose CARPETACOMPARTIDA_LOCAL is
 * the destination, and in the stamp kept in MDIPRINCIPAL, which names the copies in "Output/".
 */
#include "exchange/carpetared/archivosplanos.h"

#include "exchange/carpetared/carpetared.h"
#include "core/servicios.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/registroexamen.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <stdexcept>

namespace klov {

namespace {

const QString kDesconectada = QStringLiteral("La Carpeta de Red Esta Desconectada.");

// An empty path, a missing path and a path to a plain file all count as no folder.
bool carpetaExiste(const QString &ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

// The record followed by one line feed, replacing the file.
void escribirResumen(const QString &ruta, const QString &registro)
{
    QFile f(ruta);
    const QByteArray bytes = (registro + QLatin1Char('\n')).toUtf8();
    // A short write is treated like a failed open. Both throw, so a caller sets its "written" flag
    // after the call and can rely on it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error((QStringLiteral("No se pudo escribir el archivo: ") + ruta).toStdString());
}

// A folder or file name built from exam values that must stay one name.
void exigirNombreSeguro(const QString &nombre)
{
    // Run on the finished name before it becomes part of a path that is written, so a refused name
    // stops the operation by exception and not by a file in another place.
    if (!ESNOMBRELOCALSEGURO(nombre))
        throw std::runtime_error(
            (QStringLiteral("El nombre de archivo \"") + nombre + QStringLiteral("\" contiene caracteres no permitidos."))
                .toStdString());
}

// Zero means that no stamp has been taken yet. The first call fixes FECHAHORAUNIX as the stamp,
// and later calls return the same value while it stays nonzero, so a save and a following resend
// write the same "Output/" name for the same document.
qint64 selloGuardado()
{
    auto &m = MDIPRINCIPAL;
    if (m.FECHAHORAUNIX_GUARDADO == 0)
        m.FECHAHORAUNIX_GUARDADO = m.FECHAHORAUNIX;
    return m.FECHAHORAUNIX_GUARDADO;
}

// Copies over a file of the same name; true when the copy is in place.
bool copiarReemplazando(const QString &origen, const QString &destino)
{
    // In SFTP mode the share folder is the program folder, so both paths can lead to one file, and
    // the removal below would then destroy the source. The source must exist: canonicalFilePath is
    // empty for missing files, and two empty paths would compare as equal.
    if (QFileInfo(origen).canonicalFilePath() == QFileInfo(destino).canonicalFilePath())
        return true;
    // QFile::copy refuses to overwrite, so the old file has to go first. If it cannot be removed,
    // the copy fails and the result is false.
    if (QFileInfo::exists(destino))
        QFile::remove(destino);
    return QFile::copy(origen, destino);
}

// The exam folders named carpetaExamen in the day folders of "BD2/", in listing order.
QStringList carpetasDelExamen(const QString &carpetaExamen, bool *listado)
{
    QStringList out;
    // listado separates a "BD2" that could not be listed from one that was listed and holds no
    // folder of the exam. Both give an empty list.
    const QDir bd2(programPath(QStringLiteral("BD2")));
    *listado = bd2.exists() && bd2.isReadable();
    if (!*listado)
        return out;
    // An exam can have a folder under more than one day, so the search does not stop at the first
    // match. Each entry gets its final "/" because callers append file names directly.
    for (const QString &dia : bd2.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        const QString ruta = bd2.filePath(dia) + QLatin1Char('/') + carpetaExamen;
        if (QFileInfo(ruta).isDir())
            out << ruta + QLatin1Char('/');
    }
    return out;
}

} // namespace

// These names are also the names on the share, without document or exam number, so the files of
// one exam replace those of the previous one there. "general.dat" is looked for by name in the
// resend.
QStringList archivosPlanosExamen()
{
    return {QStringLiteral("atencion.dat"),       QStringLiteral("reaccion.dat"),   QStringLiteral("frenado.dat"),
            QStringLiteral("bimanual.dat"),       QStringLiteral("bimanualgruesa.dat"), QStringLiteral("percepcion.dat"),
            QStringLiteral("general.dat")};
}

// The record comes from the history row, while the exam folder is named from the current exam in
// MDIPRINCIPAL. The exam's own summary is written before the share is looked at, so it exists even
// when the share is gone.
ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &NODOC_1, const QString &TIPODOC_1)
{
    auto &x = INTERCAMBIO;
    auto &m = MDIPRINCIPAL;
    // With SFTP in use the program folder stands in for the mounted share, and its "Output/"
    // receives the copy.
    if (x.FTPCONEXIONOK)
        x.CARPETACOMPARTIDA_LOCAL = programDir();

    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select NDOCUMENTO, TIPODOC, NREFERENCIA, NEXAMEN, FECHA_INICIO, NOMBRE, "
                                           "APELLIDO from pr_general_resumen where NDOCUMENTO = ? and TIPODOC = ? "
                                           "order by NEXAMEN"),
                            {NODOC_1, TIPODOC_1});
    QStringList fila;
    // Each row replaces the one before, so the last in NEXAMEN order remains: with exams 1, 2 and
    // 3 of a document, fila ends up holding exam 3.
    while (q.next()) {
        fila.clear();
        for (int i = 0; i < 7; ++i)
            fila << q.value(i).toString();
    }
    // Assigning an empty query releases the finished select while its connection is still open.
    q = QSqlQuery();
    ResumenEscrito escrito;
    // Without a history row the function ends here, before the old day folders are deleted.
    if (fila.isEmpty())
        return escrito;
    // The saved exam's record, as the export writes it under the same names.
    const QString registro = REGISTRORESUMENEXAMEN(fila.at(0), fila.at(1), fila.at(3));

    const QString bd2 = programPath(QStringLiteral("BD2/"));
    QDir().mkpath(bd2);
    const QDate hoy = relojIntercambio().now().date();
    // Day folders up to 7 days old are kept, and those more than 30 days old are not looked at. On
    // the 31st of a month, n = 8 names the folder of the 23rd and n = 30 that of the 1st.
    for (int n = 8; n <= 30; ++n) {
        QDir viejo(bd2 + hoy.addDays(-n).toString(QStringLiteral("ddMMyyyy")));
        if (viejo.exists())
            viejo.removeRecursively();
    }
    // Type "CC", number "123" and exam 4 give "CC123_4". ENVIODATOSRED and the resend build the
    // same form to find the folder, so the three must change together.
    const QString carpetaExamen = m.TIPODOC + m.NUMERODOCUMENTO + QLatin1Char('_') + QString::number(m.NUMEROINTEXAMENGUARDAR);
    exigirNombreSeguro(carpetaExamen);
    const QString examen = bd2 + hoy.toString(QStringLiteral("ddMMyyyy")) + QLatin1Char('/') + carpetaExamen + QLatin1Char('/');
    QDir().mkpath(examen);
    escribirResumen(examen + QStringLiteral("resumen.dat"), registro);
    escrito.examen = true;

    const QString compartida = x.CARPETACOMPARTIDA_LOCAL;
    if (carpetaExiste(compartida)) {
        // Paths are joined by plain concatenation here and below, so CARPETACOMPARTIDA_LOCAL has
        // to end in "/".
        QDir().mkpath(compartida + QStringLiteral("Output"));
        const QString nombre = TIPODOC_1 + NODOC_1 + QLatin1Char('_') + QString::number(selloGuardado()) + QStringLiteral(".dat");
        exigirNombreSeguro(nombre);
        escribirResumen(compartida + QStringLiteral("Output/") + nombre, registro);
        escrito.salida = true;
    } else {
        // The destination falls back to the program folder. salida is not set, which tells the
        // caller that the share has no copy.
        x.CARPETACOMPARTIDA_LOCAL = m.PATHDIRNAME.isEmpty() ? programDir() : m.PATHDIRNAME;
        MOSTRARESTADORED(kDesconectada);
        Dialogs::message(QStringLiteral("ERROR: CARPETA DE RED DESCONECTADA, Debe reenviar Datos cuando este conectada "
                                        "la Carpeta de Red. Codigo:0044"));
    }
    return escrito;
}

// Copies first and updates the history row afterwards, so ENVIADORED becomes "S" after the files
// have arrived. It depends on CARPETAREDCONECTADA, which the mount thread sets, and not on the
// SFTP state.
int ENVIODATOSRED(const QString &CEDULA_, const QString &TIPODOC_, const QString &NUMEXAMEN_)
{
    const auto &x = INTERCAMBIO;
    bool entregado = false;
    if (x.CARPETAREDCONECTADA && ESNOMBRELOCALSEGURO(TIPODOC_ + CEDULA_ + QLatin1Char('_') + NUMEXAMEN_)) {
        bool listado = false;
        const QStringList carpetas = carpetasDelExamen(TIPODOC_ + CEDULA_ + QLatin1Char('_') + NUMEXAMEN_, &listado);
        QStringList archivos = archivosPlanosExamen();
        archivos << QStringLiteral("resumen.dat");
        bool todos = true;
        int copiados = 0;
        for (const QString &carpeta : carpetas) {
            for (const QString &nombre : archivos) {
                if (!QFileInfo::exists(carpeta + nombre))
                    continue;
                if (copiarReemplazando(carpeta + nombre, x.CARPETACOMPARTIDA_LOCAL + nombre))
                    ++copiados;
                else
                    todos = false;
            }
        }
        // Delivered only when the exam's files are on the share.
        entregado = listado && copiados > 0 && todos;
    }
    if (entregado) {
        DbConnection db;
        db.exec(QStringLiteral("update pr_general_resumen set ENVIADORED = ? where NDOCUMENTO = ? and TIPODOC = ? and "
                               "NEXAMEN = ?"),
                {QStringLiteral("S"), CEDULA_, TIPODOC_, NUMEXAMEN_.toInt()});
        return 1;
    }
    // In the other modes the failure shows only in the returned 0.
    if (CONFIGURACION.USONOFUERADELINEA && !x.FTPCONEXIONOK)
        Dialogs::message(QStringLiteral("Error en Envio de Datos a la carpeta Compartida, Codigo:0034B: "));
    return 0;
}

// Failures after the history lookup are collected in three flags and do not stop the later steps,
// so one resend delivers as much as it can and sums up at the end.
bool REENVIARARCHPLANODOCUMENTO(const QString &NODOC, const QString &FECHA_EXA)
{
    auto &x = INTERCAMBIO;
    bool ERRORCARTETACOMPARTIDA = false;
    bool faltanArchivos = false;
    bool ftpSinConfirmar = false;
    if (x.FTPCONEXIONOK)
        x.CARPETACOMPARTIDA_LOCAL = programDir();

    QStringList fila;
    {
        // The block ends the query and the connection before the uploads, copies and dialogs,
        // which can take long.
        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select NDOCUMENTO, TIPODOC, NREFERENCIA, NEXAMEN, FECHA_INICIO, NOMBRE, "
                                               "APELLIDO from pr_general_resumen where NDOCUMENTO = ? and FECHA_FINAL = ? "
                                               "order by NEXAMEN"),
                                {NODOC, FECHA_EXA});
        while (q.next()) {
            fila.clear();
            for (int i = 0; i < 7; ++i)
                fila << q.value(i).toString();
        }
    }
    // An exam that is not in the history ends the resend without a dialog.
    if (fila.isEmpty())
        return true;
    const QString documento = fila.at(0), tipo = fila.at(1), referencia = fila.at(2), examen = fila.at(3);
    const QString registro = OBTENERDATOSDB_PRINC(documento, tipo, examen, referencia, fila.at(4), fila.at(5), fila.at(6));

    const QString compartida = x.CARPETACOMPARTIDA_LOCAL;
    if (carpetaExiste(compartida)) {
        escribirResumen(compartida + QStringLiteral("resumen.dat"), registro);
        const QString nombre = tipo + documento + QLatin1Char('_') + QString::number(selloGuardado()) + QStringLiteral(".dat");
        exigirNombreSeguro(nombre);
        // "Output/" has to exist already, because opening the copy would otherwise fail and throw.
        // The save creates it in the share folder and the SFTP check creates it in the program
        // folder.
        const QString copia = compartida + QStringLiteral("Output/") + nombre;
        escribirResumen(copia, registro);

        if (x.FTPCONEXIONOK) {
            // Only the summary copy goes to the server here. The flat files further down are
            // copied to the local share folder.
            const ParametrosSftp p = parametrosSftpConfigurados();
            // Confirmed by the bytes fetched back into "Temp/".
            if (SUBIRYCONFIRMARSFTP(p, copia, p.carpeta + QStringLiteral("Output/"))) {
                Dialogs::message(QStringLiteral("!Reenvio Exitoso del resumen de resultados .dat por FTP¡"));
            } else {
                ftpSinConfirmar = true;
                Dialogs::message(QStringLiteral("!No se pudo confirmar el envío del resumen de resultados .dat por FTP¡,\n\r"
                                                "!El archivo no se encontró en el servidor!"));
            }
        }

        // The exam's flat files, wherever its day folders hold them (an exam saved after
        // midnight has its test files in the day it began).
        bool listado = false;
        // A name that is refused gives an empty list, which then ends in the "general.dat" error
        // below.
        const QStringList carpetas =
            ESNOMBRELOCALSEGURO(tipo + documento) ? carpetasDelExamen(tipo + documento + QLatin1Char('_') + examen, &listado)
                                                    : QStringList();
        // "general.dat" is the one file the resend insists on. Missing test files are skipped
        // without notice, but if no folder yields a copied "general.dat" the resend counts as
        // incomplete.
        bool general = false;
        for (const QString &carpeta : carpetas) {
            for (const QString &archivo : archivosPlanosExamen()) {
                if (!QFileInfo::exists(carpeta + archivo))
                    continue;
                if (!copiarReemplazando(carpeta + archivo, compartida + archivo))
                    faltanArchivos = true;
                else if (archivo == QLatin1String("general.dat"))
                    general = true;
            }
        }
        if (!general) {
            faltanArchivos = true;
            Dialogs::message(QStringLiteral("!Error al localizar algunos archivos planos¡,\n\r"
                                            "!La informacion no esta disponibles en el equipo!"));
        }
    } else {
        MOSTRARESTADORED(kDesconectada);
        ERRORCARTETACOMPARTIDA = true;
        // Clearing the flag makes ENVIODATOSRED fail at once, and keeps request files from being
        // listed outside SFTP mode, until a connection sets it again.
        x.CARPETAREDCONECTADA = false;
        Dialogs::message(QStringLiteral("ERROR: CARPETA DE RED DESCONECTADA, Debe reenviar Datos cuando este conectada "
                                        "la Carpeta de Red. Codigo:0042"));
    }

    if (ERRORCARTETACOMPARTIDA || faltanArchivos || ftpSinConfirmar)
        Dialogs::message(QStringLiteral("!Error en el Reenvio de Resultados¡,\n\r"
                                        "!Los archivos planos de Resultados *.dat No fueron copiados!"));
    else
        Dialogs::message(QStringLiteral("!Reenvio Exitoso¡\n\r!Los archivos Fuerón Copiados!"));
    return true;
}

} // namespace klov
