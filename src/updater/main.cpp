// ActKLOV: installs a downloaded update package, confirms after the reboot that the station came
// up, and restores the previous version ("r").
#include "core/actualizacion/traspaso.h"
#include "platform/clock.h"
#include "updater/form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Actualizador KLOV"));

    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    // Root commands take the station's sudo password setting (same default as the station).
    const QString passwordSudo = klov::ajusteEstacion(QStringLiteral("PASSWORD_SUDO"), QStringLiteral("tovak42"));

    TForm1 Form1(klov::Clock::system(), argumentos, passwordSudo);
    Form1.show();
    return app.exec();
}
