// Writes a picture of every screen of the six battery tests into <folder>/<test>/, of each
// settings, check and query window, of the panel emulator's window, of the updater's steps and of
// the web-mode main and login windows into <folder>/<window>/, and of the end-of-exam screen with
// its summary report into <folder> itself.
#include "bancoactualizador.h"
#include "corridasbateria.h"
#include "e2eestacion.h"
#include "exchange/web/formloginquvoweb.h"
#include "examenfixture.h"
#include "fakeservicios.h"
#include "platform/ventanas.h"
#include "core/configuracion.h"
#include "shell/principal/formacerca.h"
#include "shell/configuracion/formconfiguracion.h"
#include "shell/configuracion/frconfigactualizacion.h"
#include "shell/configuracion/frconfigotras.h"
#include "shell/configuracion/frconfigred.h"
#include "shell/configuracion/frconfiguso.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "results/almacen/basedatos.h"
#include "results/reportes/formreporte.h"
#include "results/consultas/frreporteconsultaresul.h"
#include "core/baremos.h"
#include "core/settpru.h"
#include "platform/informe.h"
#include "shell/sesion/formfinexamen.h"
#include "shell/sesion/iniciarpruebas.h"
#include "testsupport.h"
#include "battery/componentes/ajustebarras.h"
#include "battery/componentes/testeocomponentes.h"
#include "panelemu/panelemulator.h"
#include "panelemu/ventanapanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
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

void guardarImagen(const QImage &imagen, const QString &carpeta, const QString &nombre)
{
    QDir().mkpath(g_destino + QLatin1Char('/') + carpeta);
    const QString ruta = g_destino + QLatin1Char('/') + (carpeta.isEmpty() ? QString() : carpeta + QLatin1Char('/'))
        + nombre + QStringLiteral(".png");
    if (!imagen.save(ruta))
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
    else
        std::printf("%s\n", qPrintable(ruta));
}

// The end-of-exam screen of a finished local exam (the work tables of the end-of-exam tests) and
// the first page of its summary report.
void finDeExamen()
{
    testing::TempProgramDir dir;
    testing::RecordingRunner runner;
    testing::DialogRecorder dialogs;
    testing::FakeServicios servicios;
    testing::ExamenFixture fx;
    VERIFICARCREAR_DB();
    {
        DbConnection db;
        fx.completo(db);
    }
    for (const char *nombre : {"reporte.html", "reporte1.lrf", "reporte_resumen_resultados.lrf"}) {
        QFile f(QStringLiteral(KLOV_SOURCE_DIR "/resources/BD_PRINCIPAL/") + QString::fromLatin1(nombre));
        if (f.open(QIODevice::ReadOnly))
            dir.write(QStringLiteral("BD_PRINCIPAL/") + QString::fromLatin1(nombre), f.readAll());
    }
    QStringList l = settpru::lineasIniciales();
    l[0] = QStringLiteral("0");
    l[7] = l[8] = l[11] = l[12] = QStringLiteral("1");
    settpru::escribir(l);
    fx.sesion(QStringLiteral("Modo Local"), QStringLiteral("O"));
    CONFIGURACION.reset();
    ESTACION.reset();
    ESTACION.SETSERIALPANEL = QStringLiteral("0042");
    BAREMOS.reset();
    BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2.1");
    QTemporaryDir compartida;
    INTERCAMBIO.reset();
    INTERCAMBIO.CARPETAREDCONECTADA = true;
    INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = compartida.path() + u'/';
    VISUALIZARRESULTADOS.reset();
    SESIONPASOS.reset();
    TFormVisualizarResultados p;
    p.abrirReporte = [] {};
    p.show();
    p.Button_DetalleResultados->click();
    p.ComboBox_EstadoExamen->setCurrentIndex(0);
    p.Memo_Observaciones->setPlainText(QStringLiteral("Evaluado sin novedades."));
    guardarImagen(p.grab().toImage(), QString(), QStringLiteral("pantalla_fin_examen"));
    informe::Report r;
    TFormReporte::prepararResumen(r);
    guardarImagen(r.renderPage(0, 1240), QString(), QStringLiteral("reporte_resumen_pagina"));
    VISUALIZARRESULTADOS.reset();
    SESIONPASOS.reset();
    INTERCAMBIO.reset();
}

// The updater's window at the end of an install, after the reboot while the station is not up
// yet, and at the end of a restore (the install, confirmation and restore of the updater's tests).
void actualizador()
{
    testing::BancoActualizador b;
    b.dir.write("etc/autostart", testing::ESCRITORIO_AUTOSTART + "@/home/.KLOV/ActKLOV\n");
    if (!b.ponerPaqueteNuevo()) {
        std::fprintf(stderr, "no se pudo armar el paquete de prueba\n");
        return;
    }
    const QString carpeta = QStringLiteral("actualizador");
    auto f = b.abrir();
    b.tic(7); // unpack, check, back up, install, verify, hand-over
    guardarImagen(f->grab().toImage(), carpeta, QStringLiteral("instalacion"));
    b.tic(3);
    f.reset();
    f = b.abrir();
    b.tic(6); // the sixth counted tick finds no station
    guardarImagen(f->grab().toImage(), carpeta, QStringLiteral("confirmacion_sin_estacion"));
    b.runner.psSalida = "  812 ?        00:00:02 KLOVLinux\n";
    b.tic(6);
    b.dir.write("inicioklov.txt", "2.0.0.7\n");
    b.tic();
    f.reset();
    b.dir.write("etc/autostart", testing::ESCRITORIO_AUTOSTART + "@/home/.KLOV/ActKLOV r\n");
    f = b.abrir({"r"});
    b.tic(6); // restore steps and hand-over
    guardarImagen(f->grab().toImage(), carpeta, QStringLiteral("restauracion"));
}
// Every screen of the six battery tests, as their scripted end-to-end runs show them, into
// <folder>/<test>/ (the runs of tst_bateria_e2e).
void bateria()
{
    const QLocale local;
    for (int i = 0; i < testing::CASOSBATERIA; ++i) {
        const std::unique_ptr<testing::CasoBateria> caso = testing::casoBateria(i);
        const QString carpeta = g_destino + QLatin1Char('/') + caso->nombre();
        if (!caso->correr(carpeta))
            std::fprintf(stderr, "la corrida de %s falló: %s\n", qPrintable(caso->nombre()), qPrintable(caso->error()));
        else
            std::printf("%s\n", qPrintable(carpeta));
        QLocale::setDefault(local);
    }
}

// The main window of a web-mode station with its patient list, and the web login window.
void web()
{
    testing::FakeServicios servicios;
    testing::EstacionE2E e;
    e.modoConfigurado = QStringLiteral("Gestión Quvo Web");
    e.usuarioWeb = QStringLiteral("estacion1");
    e.passwordWeb = QStringLiteral("clave");
    if (!e.instalar(false) || !e.arrancar()) {
        std::fprintf(stderr, "no arrancó la estación: %s\n", qPrintable(e.error));
        return;
    }
    e.principal->LabelUsuario->setText(CONFIGURACION.USUARIO_QUVOWEB);
    e.principal->LabelTituUsuario->setVisible(true);
    // The queue's entry first, as the station lists it, then entries of other days and systems.
    for (const char *t : {"[W] CC60708090 MARTA LOPEZ", "[W] CC52001122 LUISA FERNANDA ROJAS",
                          "[S] CC79123456 ANA MARIA GOMEZ PEÑA", "[O] TI1020304050 JUAN CAMILO DIAZ"})
        new QListWidgetItem(QString::fromUtf8(t), e.principal->ListBox_listapacientes);
    e.principal->resize(1024, 600);
    QCoreApplication::processEvents();
    guardarImagen(e.principal->grab().toImage(), QStringLiteral("web"), QStringLiteral("principal_lista_pacientes"));
    TFormLoginQuvoWeb login(e.principal.get());
    login.resize(800, 480);
    login.show();
    QCoreApplication::processEvents();
    guardarImagen(login.grab().toImage(), QStringLiteral("web"), QStringLiteral("login_quvoweb"));
    login.close();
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
    bateria();
    PANELLINK.reset();
    MDIPRINCIPAL.reset();
    INTERCAMBIO.reset();
    BAREMOS.reset();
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
    {
        CONFIGURACION.DHCPAUTO = false;
        CONFIGURACION.IP_RED = QStringLiteral("192.168.1.20");
        CONFIGURACION.MASK_RED = QStringLiteral("255.255.255.0");
        CONFIGURACION.PUERTA_RED = QStringLiteral("192.168.1.1");
        CONFIGURACION.DNS_P = QStringLiteral("8.8.8.8");
        CONFIGURACION.DNS_A = QStringLiteral("1.1.1.1");
        TFrConfigRed w;
        guardar(w, QStringLiteral("configuracion_red"), QStringLiteral("red_estatica"));
    }
    {
        dir.write(QStringLiteral("desinstalar.act"), "2.0.0.6\n2.0.0.5\n");
        TFrConfigActualizacion w;
        w.FormActivate();
        guardar(w, QStringLiteral("configuracion_actualizacion"), QStringLiteral("actualizaciones"));
    }
    {
        ESTACION.SETSERIALPANEL = QStringLiteral("00417");
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 58;
        TFormAcerca w;
        guardar(w, QStringLiteral("acerca"), QStringLiteral("acerca_de"));
    }
    {
        // The panel picture drawn by the build beside this tool.
        QDir().mkpath(dir.file(QStringLiteral("recursos")));
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../../resources/recursos/CP&FS_MUV-Dorv.bmp"),
                    dir.file(QStringLiteral("recursos/CP&FS_MUV-Dorv.bmp")));
        TFrTesteoComponentes w;
        PANELLINK.POINTBOTON = 1 | 8;
        PANELLINK.POINTVIZQ = 127;
        PANELLINK.POINTVDER = 254;
        w.ONPRESIONAR(0);
        w.CHANGEPERILLAS();
        guardar(w, QStringLiteral("testeo_componentes"), QStringLiteral("mano_izquierda_y_pie_derecho"));
    }
    {
        TForm_AjusteBarrasTest w;
        guardar(w, QStringLiteral("ajuste_barras"), QStringLiteral("ajuste_barras"));
    }
    {
        VERIFICARCREAR_DB();
        DbConnection db;
        for (int n : {150, 152})
            db.exec(QStringLiteral("insert into pr_general_resumen (NEXAMEN, TIPODOC, NDOCUMENTO, FECHA_FINAL, MODOOPERAC) "
                                   "values (?, ?, ?, ?, ?)"),
                    {n, QStringLiteral("CC"), QStringLiteral("1020304050"),
                     n == 150 ? QStringLiteral("2026-01-10 08:00:00") : QStringLiteral("2026-02-03 11:42:10"),
                     n == 150 ? QStringLiteral("O") : QStringLiteral("W")});
    }
    {
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("1020304050");
        TFrreporteconsultaresul w;
        w.ComboBox_SelExamen->setCurrentIndex(1);
        guardar(w, QStringLiteral("consulta_resultados"), QStringLiteral("consultas"));
    }
    {
        // A fresh station's first save: off-line use and entry by hand.
        CONFIGURACION.reset();
        VALORESCONFIGPORDEFECTO();
        TFrConfigUso w;
        w.CheckBox_UsoFueradeLinea->setChecked(true);
        w.CheckBox_IngresoManual->setChecked(true);
        guardar(w, QStringLiteral("configuracion_uso"), QStringLiteral("primer_dia_fuera_de_linea_ingreso_manual"));
    }
    {
        // The panel emulator's window with the left hand held and the commands of a test's start.
        PanelEmulator emu;
        if (emu.open()) {
            VentanaPanel w(&emu);
            QFile estacion(emu.slavePath());
            if (estacion.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
                estacion.write("FAXVVVVX");
                estacion.close();
            }
            QDeadlineTimer limite(5000);
            while (emu.commands().size() < 8 && !limite.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            w.boton(VentanaPanel::ManoIzquierda)->setDown(true);
            w.perillaIzquierda()->setValue(96);
            guardar(w, QStringLiteral("panelemu"), QStringLiteral("ventana"));
        }
    }
    finDeExamen();
    actualizador();
    web();
    return 0;
}
