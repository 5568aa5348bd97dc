// The station's own start-up steps: the calls into the panel link, configuration, result
// database, provisioning, norm files and tone player.
#include "exchange/servicios.h"
#include "platform/daylog.h"
#include "shell/arranque.h"
#include "shell/formacceso.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

namespace klov {

namespace {
// A step that ends here leaves one line in the day log and returns normally, so start-up goes on
// to the step after it instead of breaking off.
void noDisponible(const QString &funcion)
{
    DayLog::append(ServiciosNoDisponibles::lineaNoDisponible(funcion));
}
} // namespace

// Builds the table of callables that start-up runs through. None of them captures anything from
// this function, so the returned copy stays valid after it ends; the order of the steps is up to
// the caller.
PasosArranque pasosEstacion()
{
    PasosArranque p;
    p.abrirPuertoSerie = [] { noDisponible(QStringLiteral("Puerto serie del panel")); };
    p.cerrarPuertoSerie = [] {};
    p.CARGARCONFIG = [] { noDisponible(QStringLiteral("Carga de la configuración")); };
    p.VERIFICARCREAR_DB = [] { noDisponible(QStringLiteral("Base de datos de resultados")); };
    // The import of legacy dBase summaries comes with a later version.
    p.VERIFICARCOPIARDB = [] { noDisponible(QStringLiteral("Importación de resúmenes dBase")); };
    p.VERIFICARCREAR_ARCHIVOSCARPETAS = [] {
        noDisponible(QStringLiteral("Carpetas y archivos del programa"));
        return true;
    };
    p.chequeoTonos = [] {};
    // exec() blocks in its own event loop until the window closes. Any result other than Accepted
    // gives false.
    p.mostrarAcceso = [](QWidget *owner, const QString &clave) {
        TFormPassworInicialApp acceso(clave, owner);
        acceso.setWindowState(Qt::WindowMaximized);
        return acceso.exec() == QDialog::Accepted;
    };
    // Queued, because a direct quit() has no effect while the main event loop is not running yet;
    // the posted call is carried out once the loop starts.
    p.terminarAplicacion = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    p.OBTENERNUMINTERNOMAXBD = [] {
        noDisponible(QStringLiteral("Número interno de examen"));
        return qint32(0);
    };
    p.reiniciarEnlacePanel = [] {};
    p.enviarPanel = [](const QByteArray &) {};
    p.verificarCuentaWeb = [](const QString &usuario, const QString &password, std::function<void(bool)> done) {
        // The check runs on its own thread so the window keeps responding. The lambda copies both
        // strings and the callback, since the caller's references may be gone by the time it runs.
        QThread *hilo = QThread::create([usuario, password, done] {
            const bool valida = servicios().VERIFICARUSUARIOQUVOWEB(usuario, password);
            // Posted to the application object, so done runs on the GUI thread and may touch
            // widgets. Whatever done refers to must still exist at that later moment.
            QMetaObject::invokeMethod(qApp, [done, valida] { done(valida); }, Qt::QueuedConnection);
        });
        // The thread object has no parent; this connection is what frees it.
        QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
        hilo->start();
    };
    p.configuracion = [] { return ConfigArranque(); };
    return p;
}

} // namespace klov
