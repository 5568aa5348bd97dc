#include "exchange/serviciosestacion.h"
#include "core/comandos.h"
#include "platform/idioma.h"
#include "platform/segundoplano.h"
#include "platform/ventanas.h"
#include "shell/principal/formprincipal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QString::fromLatin1(klov::NOMBREPROCESOKLOV));
    klov::instalarTraduccionQt();

    if (klov::COMPROBARAPPABIERTA())
        return 0;
    klov::VERIFICARLIBSQLITE();
    klov::setServicios(&klov::serviciosEstacion());

    TFormPrincipal form;
    if (form.terminacionSolicitada()) {
        // Ended before the event loop: the workers the start-up began end with the window.
        klov::DETENERTRABAJADORES();
        return 0;
    }
    klov::maximizarEnPantalla(&form);
    form.show();
    // Quitting the event loop asks every worker to stop and waits for it (aboutToQuit).
    return app.exec();
}
