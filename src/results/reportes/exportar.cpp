#include "results/reportes/exportar.h"

#include "platform/commandrunner.h"
#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "core/servicios.h"
#include "core/sftp.h"
#include "results/almacen/registroexamen.h"
#include "results/reportes/reportehtml.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace klov {

namespace {

const QString kModoWeb = QStringLiteral("Gestión Quvo Web");

bool mismaRuta(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// The configured SFTP account with the host and folder of the share address.
void escribirLinea(const QString &ruta, const QString &registro)
{
    escribirTexto(ruta, registro + u'\n');
}

} // namespace

bool subirYConfirmar(const QString &local, const QString &nombre)
{
    if (QFileInfo(local).fileName() != nombre || !ESNOMBREARCHIVOSEGURO(nombre)) {
        DayLog::append(QStringLiteral("sftp_command: no se envía \"") + nombre
                       + QStringLiteral("\": el nombre contiene caracteres no permitidos."));
        return false;
    }
    const ParametrosSftp p = parametrosSftpConfigurados();
    return SUBIRYCONFIRMARSFTP(p, local, p.carpeta + QStringLiteral("Output/"));
}

qint64 fijarSelloUnix()
{
    if (MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO == 0)
        MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO = MDIPRINCIPAL.FECHAHORAUNIX;
    return MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO;
}

QString nombreBaseExportacion()
{
    return MDIPRINCIPAL.TIPODOC + MDIPRINCIPAL.NUMERODOCUMENTO + u'_' + QString::number(fijarSelloUnix());
}

void ejecutarSftp(const QString &verbo, const QString &ruta1, const QString &ruta2)
{
    EJECUTARSFTP(parametrosSftpConfigurados(), verbo, {ruta1, ruta2});
}

void EXPORTARPDF()
{
    const QString base = nombreBaseExportacion();
    const QString compartida = INTERCAMBIO.CARPETACOMPARTIDA_LOCAL;
    QDir().mkpath(programPath(QStringLiteral("Output")));
    if (!compartida.isEmpty())
        QDir().mkpath(compartida + QStringLiteral("Output"));

    const QString html = programPath(QStringLiteral("Output/")) + base + QStringLiteral(".html");
    const QString pdf = programPath(QStringLiteral("Output/")) + base + QStringLiteral(".pdf");
    escribirTexto(html, OBTENERDATOSHTML(MDIPRINCIPAL.NUMERODOCUMENTO, MDIPRINCIPAL.TIPODOC,
                                         QString::number(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR)));
    const bool hayPdf = convertirHtmlPdf(html, pdf);
    QFile::remove(html);
    if (!hayPdf) {
        Dialogs::message(QStringLiteral("No se pudo generar el PDF del examen (") + pdf + QStringLiteral(")."));
        return;
    }

    const bool red = INTERCAMBIO.CARPETAREDCONECTADA;
    const bool ftp = INTERCAMBIO.FTPCONEXIONOK;
    if (!red && !ftp) {
        if (CONFIGURACION.USONOFUERADELINEA && MDIPRINCIPAL.MODEUSO != kModoWeb)
            Dialogs::message(QStringLiteral(
                "No hay conexión con la carpeta de Red ò servidor FTP!!. El PDF no puede ser exportado."));
        return;
    }

    bool entregado = false;
    // The SFTP upload goes first: the share copy below removes the local PDF.
    if (ftp && subirYConfirmar(pdf, base + QStringLiteral(".pdf")))
        entregado = true;
    if (red) {
        const QString destino = compartida + QStringLiteral("Output/") + base + QStringLiteral(".pdf");
        if (mismaRuta(destino, pdf)) {
            // The share folder is the program folder: the PDF is already in place.
            entregado = entregado || QFileInfo::exists(destino);
        } else {
            if (QFileInfo::exists(destino))
                QFile::remove(destino);
            const bool copiado = QFile::copy(pdf, destino) && QFileInfo::exists(destino);
            if (copiado)
                QFile::remove(pdf); // never before the copy is on the share
            entregado = entregado || copiado;
        }
    }

    if (entregado) {
        {
            DbConnection db;
            db.exec(QStringLiteral("update pr_general_resumen set ENVIADORED = ? where NDOCUMENTO = ? and TIPODOC = ? "
                                   "and NEXAMEN = ?"),
                    {QStringLiteral("S"), MDIPRINCIPAL.NUMERODOCUMENTO, MDIPRINCIPAL.TIPODOC,
                     MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR});
        }
        Dialogs::message(QStringLiteral("El PDF fue exportado con Exito."));
    }
}

bool ENVIARARCHPLANODOCUMENTO()
{
    const QString compartida = INTERCAMBIO.CARPETACOMPARTIDA_LOCAL;
    if (compartida.isEmpty() || !QFileInfo(compartida).isDir())
        return false;
    const QString registro = REGISTRORESUMENEXAMEN(MDIPRINCIPAL.NUMERODOCUMENTO, MDIPRINCIPAL.TIPODOC,
                                                   QString::number(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR));
    escribirLinea(compartida + QStringLiteral("resumen.dat"), registro);
    const QString nombre = nombreBaseExportacion() + QStringLiteral(".dat");
    QDir().mkpath(compartida + QStringLiteral("Output"));
    const QString copia = compartida + QStringLiteral("Output/") + nombre;
    escribirLinea(copia, registro);
    if (INTERCAMBIO.FTPCONEXIONOK)
        return subirYConfirmar(copia, nombre);
    return false;
}

} // namespace klov
