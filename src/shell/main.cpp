#include "exchange/serviciosestacion.h"
#include "core/comandos.h"
#include "platform/idioma.h"
#include "platform/ventanas.h"
#include "shell/formprincipal.h"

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
    if (form.terminacionSolicitada())
        return 0;
    klov::maximizarEnPantalla(&form);
    form.show();
    return app.exec();
}
