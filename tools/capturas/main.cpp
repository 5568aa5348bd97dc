// Writes a picture of each settings, check and query window into <folder>/<window>/.
#include "fakeservicios.h"
#include "platform/ventanas.h"
#include "shell/configuracion.h"
#include "shell/formconfiguracion.h"
#include "shell/frconfigotras.h"
#include "shell/frconfiguso.h"
#include "shell/mdiprincipal.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

using namespace klov;

namespace {
QString g_destino;

void guardar(QWidget &w, const QString &carpeta, const QString &nombre)
{
    w.show();
    QApplication::processEvents();
    QDir().mkpath(g_destino + QLatin1Char('/') + carpeta);
    const QString ruta = g_destino + QLatin1Char('/') + carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png");
    if (!w.grab().save(ruta))
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
    else
        std::printf("%s\n", qPrintable(ruta));
    w.hide();
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: capturas <carpeta>\n");
        return 2;
    }
    g_destino = QString::fromLocal8Bit(argv[1]);
    testing::TempProgramDir dir;
    testing::RecordingRunner runner;
    testing::DialogRecorder dialogs;
    testing::FakeServicios servicios;
    CONFIGURACION.CARPETACOMPARTIDA = QStringLiteral("//servidor/compartida/klov");
    CONFIGURACION.ID_CONFIG = QStringLiteral("operador");
    CONFIGURACION.PASSWORD_CONFIG = QStringLiteral("clave");
    CONFIGURACION.SELENVIARBUZON = QStringLiteral("1");
    CONFIGURACION.UBUNTUVERSION14SUP = QStringLiteral("1");

    { TFormConfiguracion w; guardar(w, QStringLiteral("configuracion"), QStringLiteral("configuracion")); }
    { TFrConfigOtras w; guardar(w, QStringLiteral("configuracion_otras"), QStringLiteral("otras_configuraciones")); }
    {
        TFrConfigUso w;
        guardar(w, QStringLiteral("configuracion_uso"), QStringLiteral("uso_modo_local"));
        MDIPRINCIPAL.MODEUSO = QStringLiteral("Gestión Quvo Web");
        TFrConfigUso web;
        guardar(web, QStringLiteral("configuracion_uso"), QStringLiteral("uso_quvo_web"));
    }
    return 0;
}
