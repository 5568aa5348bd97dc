// ActKLOV: installs a downloaded update package, confirms after the reboot that the station came
// up, and restores the previous version ("r").
#include "core/configuracion.h"
#include "platform/clock.h"
#include "platform/idioma.h"
#include "updater/form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Actualizador KLOV"));
    klov::instalarTraduccionQt();

    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    // The root copy of the autostart file takes the station's sudo password setting.
    klov::CARGARAJUSTESESTACION();
    const QString passwordSudo = klov::ESTACION.PASSWORD_SUDO;

    TForm1 Form1(klov::Clock::system(), argumentos, passwordSudo);
    Form1.show();
    return app.exec();
}
