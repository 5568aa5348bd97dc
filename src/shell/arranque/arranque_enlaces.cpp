// The station's own start-up steps: the calls into the panel link, configuration, result
// database, provisioning, norm files and tone player.
#include "core/servicios.h"
#include "platform/segundoplano.h"
#include "platform/daylog.h"
#include "platform/paths.h"
#include "platform/ventanas.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/guardado.h"
#include "results/importacion/importardbase.h"
#include "results/almacen/numeroexamen.h"
#include "shell/arranque/arranque.h"
#include "core/configuracion.h"
#include "shell/arranque/formacceso.h"
#include "shell/configuracion/frconfigotras.h"
#include "core/panellink.h"
#include "shell/arranque/provision.h"
#include "battery/alplayersound.h"

#include <QApplication>

namespace klov {

namespace {
PanelLink *&enlacePanel()
{
    static PanelLink *link = nullptr;
    return link;
}
} // namespace

ConfigArranque configuracionArranque()
{
    ConfigArranque c;
    c.USONOFUERADELINEA = CONFIGURACION.USONOFUERADELINEA;
    c.INGRESOMANUALEVALUADOS = CONFIGURACION.INGRESOMANUALEVALUADOS;
    c.GUADARLOGEVENT = CONFIGURACION.GUADARLOGEVENT;
    c.FTPCONEXION = CONFIGURACION.FTPCONEXION;
    c.CARPETACOMPARTIDA = CONFIGURACION.CARPETACOMPARTIDA;
    c.USUARIO_QUVOWEB = CONFIGURACION.USUARIO_QUVOWEB;
    c.PASSWORD_QUVOWEB = CONFIGURACION.PASSWORD_QUVOWEB;
    c.CLAVE_INICIALAPP = ESTACION.CLAVE_INICIALAPP;
    return c;
}

PasosArranque pasosEstacion()
{
    PasosArranque p;
    p.abrirPuertoSerie = [] {
        PANELLINK.VSYNC = true;
        PANELLINK.TAMTRAMA = 6;
        if (!enlacePanel())
            enlacePanel() = new PanelLink(qApp);
        // A port that cannot be opened is reported by the link itself; the station runs on
        // without a panel (every exam is then refused).
        enlacePanel()->open(panelDevice());
    };
    p.cerrarPuertoSerie = [] {
        if (enlacePanel())
            enlacePanel()->close();
    };
    p.CARGARCONFIG = [] {
        struct Direccion {
            ~Direccion()
            {
                if (INTERCAMBIO.CONEXIONSERVIDORQUVOWEB.isEmpty())
                    INTERCAMBIO.CONEXIONSERVIDORQUVOWEB = ESTACION.URLQUVOWEB;
            }
        } direccion;
        CARGARCONFIG();
        // The response-speed display needs the bar adjustment from the first exam on.
        LEERAJUSTEBARRAS();
    };
    p.VERIFICARCREAR_DB = [] { VERIFICARCREAR_DB(); };
    p.VERIFICARCOPIARDB = [] { VERIFICARCOPIARDB(); };
    p.VERIFICARCREAR_ARCHIVOSCARPETAS = [] {
        if (VERIFICARCREAR_ARCHIVOSCARPETAS() == ResultadoProvision::VersionMayor)
            return false;
        // A helper script that could not be written was shown already; the start goes on, but
        // this version has not started well.
        if (PROVISIONINCOMPLETA())
            throw PasoYaInformado();
        return true;
    };
    p.chequeoTonos = [] { CHEQUEOTONOSINICIO(); };
    p.mostrarAcceso = [](QWidget *owner, const QString &clave) {
        TFormPassworInicialApp acceso(clave, owner);
        klov::maximizarEnPantalla(&acceso);
        return acceso.exec() == QDialog::Accepted;
    };
    p.terminarAplicacion = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    p.OBTENERNUMINTERNOMAXBD = [] { return OBTENERNUMINTERNOMAXBD(); };
    p.RECUPERARRESUMENPENDIENTE = [] { RECUPERARRESUMENPENDIENTE(); };
    p.HAYRESUMENPENDIENTE = [] { return HAYRESUMENPENDIENTE(); };
    p.verificarCuentaWeb = [](const QString &usuario, const QString &password, std::function<void(bool)> done) {
        // Never waited for: a result that comes after Timer2 is dropped by done.
        INICIARTRABAJADOR([usuario, password, done] {
            const bool valida = servicioWeb().VERIFICARUSUARIOQUVOWEB(usuario, password);
            QMetaObject::invokeMethod(qApp, [done, valida] { done(valida); }, Qt::QueuedConnection);
        });
    };
    p.configuracion = [] { return configuracionArranque(); };
    return p;
}

} // namespace klov
