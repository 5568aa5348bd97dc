#include "exchange/serviciosestacion.h"
#include "core/comandos.h"
#include "shell/formprincipal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QString::fromLatin1(klov::NOMBREPROCESOKLOV));

    if (klov::COMPROBARAPPABIERTA())
        return 0;
    klov::VERIFICARLIBSQLITE();
    klov::setServicios(&klov::serviciosEstacion());

    TFormPrincipal form;
    if (form.terminacionSolicitada())
        return 0;
    form.showMaximized();
    return app.exec();
}
