// Browser launch of the web system: the auto-login address reaches the browser through a local
// page readable only by the station's user, so that it never stands on a command line.
#include "exchange/web/webquvo.h"
#include "platform/commandrunner.h"
#include "platform/paths.h"
#include "platform/segundoplano.h"
#include "core/configuracion.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace klov::web {

namespace {

QString escaparHtml(const QString &t) { return t.toHtmlEscaped(); }

// A JavaScript string literal that cannot close the script element.
QString literalJs(const QString &t)
{
    QString s = QString::fromUtf8(QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact));
    s = s.mid(1, s.size() - 2); // drop [ ]
    s.replace(QLatin1String("</"), QLatin1String("<\\/"));
    return s;
}

} // namespace

QString direccionAutoLogin()
{
    return base() + QStringLiteral("/muv_login/") + CONFIGURACION.USUARIO_QUVOWEB + QLatin1Char('/')
        + CONFIGURACION.PASSWORD_QUVOWEB;
}

QString escribirPaginaReenvio(const QString &direccion)
{
    const QString carpeta = programPath(QStringLiteral("Temp/"));
    QDir().mkpath(carpeta);
    QTemporaryDir dir(carpeta + QStringLiteral("navegador-XXXXXX")); // created 0700
    if (!dir.isValid())
        return QString();
    dir.setAutoRemove(false);
    const QString ruta = dir.filePath(QStringLiteral("quvoweb.html"));
    QFile pagina(ruta);
    if (!pagina.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QString();
    pagina.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                                        "<meta name=\"referrer\" content=\"no-referrer\">\n"
                                        "<meta http-equiv=\"refresh\" content=\"0; url=")
        + escaparHtml(direccion) + QStringLiteral("\">\n<script>location.replace(") + literalJs(direccion)
        + QStringLiteral(");</script>\n</head><body></body></html>\n");
    if (pagina.write(html.toUtf8()) < 0)
        return QString();
    pagina.close();
    return ruta;
}

void abrirEnNavegador()
{
    const QString pagina = escribirPaginaReenvio(direccionAutoLogin());
    if (pagina.isEmpty())
        return;
    // TMyThread_Firefox: starts the browser, then removes the page once the browser has had time
    // to read it (a browser already running is handed the page and its new process ends at once),
    // or as soon as the station quits; the browser itself stays open.
    INICIARTRABAJADOR([pagina] {
        QDeadlineTimer minimo(60000);
        Command c;
        c.program = QStringLiteral("/usr/bin/firefox");
        c.arguments = {QUrl::fromLocalFile(pagina).toString()};
        c.detached = true;
        runCommand(c);
        while (!minimo.hasExpired() && QFile::exists(pagina) && !DETENCIONSOLICITADA())
            QThread::msleep(200);
        QFile::remove(pagina);
        QDir().rmdir(QFileInfo(pagina).absolutePath());
    });
}

} // namespace klov::web
