// The updater ActKLOV on real ".tgz" packages in a temporary program folder: the install with its
// backups and hand-over files, the confirmation after the reboot, the restore, and the packages and
// situations it refuses.
#include "bancoactualizador.h"

#include "platform/daylog.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

Q_DECLARE_METATYPE(klov::testing::MiembroPaquete)

namespace {
const QByteArray AUTOSTART_AMBOS = ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n@/home/.KLOV/ActKLOV\n";
const QByteArray AUTOSTART_ESTACION = ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n";
const QByteArray AUTOSTART_ACTUALIZADOR = ESCRITORIO_AUTOSTART + "@/home/.KLOV/ActKLOV\n";
const QByteArray AUTOSTART_RESTAURAR = ESCRITORIO_AUTOSTART + "@/home/.KLOV/ActKLOV r\n";

// The window as it looks now has its whole size (tools/capturas writes these steps' pictures).
void captura(QWidget &ventana, const char *nombre)
{
    QVERIFY2(ventana.grab().toImage().size() == QSize(388, 255), nombre);
}

// The lines the updater left in today's day log (in the bench's program folder).
QStringList diario()
{
    QStringList lineas;
    if (QFileInfo::exists(DayLog::pathForToday()))
        leerLineasTraspaso(DayLog::pathForToday(), &lineas);
    return lineas;
}

// The installed station of the bench is untouched.
void instalacionIntacta(const BancoActualizador &b)
{
    QCOMPARE(b.dir.read("KLOVLinux"), QByteArray("estacion 2.0.0.6"));
    QCOMPARE(b.dir.read("recursos/a.txt"), QByteArray("a vieja"));
    QCOMPARE(b.dir.read("descrip_install.txt"), QByteArray("2.0.0.6\narch:KLOVLinux\narch:recursos/a.txt\n"));
    QVERIFY(!b.existe("nuevo/b.txt"));
    QVERIFY(!b.existe("desinstalar.act"));
    QVERIFY(!b.existe("installsinfinalizar.act"));
}
} // namespace

class TestActualizador : public QObject {
    Q_OBJECT
private slots:
    void ventanaYPaneles()
    {
        BancoActualizador b;
        QVERIFY(b.ponerPaqueteNuevo());
        auto f = b.abrir();
        QCOMPARE(f->windowTitle(), QStringLiteral("Actualizador ZUQ-MUV 1.1"));
        QCOMPARE(f->size(), QSize(388, 255));
        QCOMPARE(f->Panel1->geometry(), QRect(8, 10, 370, 232));
        QCOMPARE(f->Panel2->geometry(), QRect(8, 11, 370, 232));
        QVERIFY(!f->Panel1->isHidden());
        QVERIFY(f->Panel2->isHidden());
        QCOMPARE(f->Label_Instalacion->text(), QStringLiteral("INSTALANDO ACTUALIZACIÓN: 2.0.0.7"));
        QVERIFY(!f->Label1->isHidden());
        QVERIFY(f->Label2->isHidden());
        QVERIFY(!f->Button_Finalizar->isEnabled());
        QCOMPARE(f->Button_Finalizar->geometry(), QRect(208, 182, 152, 25));
        QCOMPARE(f->Button_RestaurarVerAnt->geometry(), QRect(68, 194, 232, 25));
        QCOMPARE(f->PASO, 1);
        // Another activation does not take the decision again.
        f->FormActivate();
        QCOMPARE(b.runner.commands.size(), 0);
    }

    // Install, confirmation after the reboot, restore with "r" and its confirmation, one after the other.
    void instalacionConfirmacionYRestauracion()
    {
        BancoActualizador b;
        b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR); // as the station's hand-over left it
        QVERIFY(b.ponerPaqueteNuevo());

        // ---- install ----
        auto f = b.abrir();
        b.tic(); // unpacks: its members read in-process, then extracted by tar
        QStringList tar;
        for (const Command &c : b.runner.commands)
            if (c.program == QLatin1String(PROGRAMA_TAR))
                tar << c.arguments.first();
        QCOMPARE(tar, (QStringList{"--extract"}));
        QCOMPARE(b.runner.commands.last().arguments,
                 (QStringList{"--extract", "--file", b.dir.file("Update/klov_2.0.0.7.tgz"), "-C", b.dir.file("Update/")}));
        QCOMPARE(f->PASO, 1);
        QVERIFY(f->Label2->isHidden());
        b.tic(5); // marker seen, check, back up, install, verify
        QCOMPARE(f->PASO, 6);
        QVERIFY(!f->Label6->isHidden());
        QCOMPARE(b.dir.read("Temp/KLOVLinux"), QByteArray("estacion 2.0.0.6"));
        QCOMPARE(b.dir.read("Temp/recursos/a.txt"), QByteArray("a vieja"));
        QCOMPARE(b.dir.read("Temp/descrip_install.txt"), QByteArray("2.0.0.6\narch:KLOVLinux\narch:recursos/a.txt\n"));
        QVERIFY(!b.existe("Temp/nuevo/b.txt")); // new file: nothing to back up
        QCOMPARE(b.dir.read("KLOVLinux"), QByteArray("estacion 2.0.0.7"));
        QCOMPARE(b.dir.read("nuevo/b.txt"), QByteArray("b"));
        QCOMPARE(b.autostart(), AUTOSTART_ACTUALIZADOR);
        b.tic(); // hand-over
        QCOMPARE(f->PASO, 7);
        QCOMPARE(f->Label7->text(), QStringLiteral("7. Actualización Terminada."));
        QVERIFY(!f->Button_Finalizar->isEnabled());
        QCOMPARE(b.reinicios(), 0);
        QCOMPARE(b.autostart(), AUTOSTART_AMBOS);
        QCOMPARE(b.dir.read("installsinfinalizar.act"), QByteArray("2.0.0.7\n2.0.0.6\n"));
        QCOMPARE(b.dir.read("desinstalar.act"), QByteArray("2.0.0.7\n2.0.0.6\nKLOVLinux\nrecursos/a.txt\n\nnuevo/b.txt\n"));
        captura(*f, "instalacion");
        QCOMPARE(b.dir.read("descrip_install.txt"), QByteArray("2.0.0.7\narch:KLOVLinux\narch:recursos/a.txt\ndir:nuevo\nnuevo/b.txt\n"));
        QVERIFY(!b.existe("actualizacion.act"));
        QVERIFY(!b.existe("Update"));
        QVERIFY(!b.existe("inicioklov.txt"));
        b.tic(3); // restart, once
        QCOMPARE(b.reinicios(), 1);
        QVERIFY(f->Button_Finalizar->isEnabled());
        QVERIFY(!f->Timer1().isActive());
        QCOMPARE(b.terminaciones, 0);
        QVERIFY(b.dialogos.requests.isEmpty());
        f.reset();

        // ---- after the reboot: the station does not come up at first ----
        f = b.abrir();
        QVERIFY(f->Panel1->isHidden());
        QVERIFY(!f->Panel2->isHidden());
        b.tic(5);
        QVERIFY(!f->Button_RestaurarVerAnt->isEnabled());
        b.tic(); // sixth counted tick: "ps -A" finds no station
        QVERIFY(f->Button_RestaurarVerAnt->isEnabled());
        QCOMPARE(f->Label_versionAnterior->text(), QStringLiteral("VERSION ANTERIOR: 2.0.0.6"));
        captura(*f, "confirmacion_sin_estacion");
        b.runner.psSalida = "  812 ?        00:00:02 KLOVLinux\n";
        b.tic(6);
        QCOMPARE(f->Label_versionAnterior->text(), QStringLiteral("ESPERE A QUE FINALICEN\n\rPROCESOS DE ACTUALIZACION...."));
        // The station writes its marker: confirmed.
        b.dir.write("inicioklov.txt", "2.0.0.7\n");
        b.tic();
        QCOMPARE(b.terminaciones, 1);
        QVERIFY(!b.existe("installsinfinalizar.act"));
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        QVERIFY(b.existe("desinstalar.act"));
        QCOMPARE(b.reinicios(), 1);
        f.reset();

        // ---- the station asks for the restore: the next login starts the updater with "r" ----
        b.dir.write("etc/autostart", AUTOSTART_RESTAURAR);
        b.terminaciones = 0;
        f = b.abrir({"r"});
        QVERIFY(!f->Panel2->isHidden());
        QCOMPARE(f->Label_versionAnterior->text(), QStringLiteral("VERSION ANTERIOR: 2.0.0.6"));
        QCOMPARE(f->PASO2, 1);
        QVERIFY(!f->Timer1().isActive());
        b.tic(5); // version check, backups check, save descriptor, restore, verify
        QCOMPARE(f->PASO2, 6);
        QVERIFY(!f->Label6_desinstalar->isHidden());
        QCOMPARE(b.dir.read("KLOVLinux"), QByteArray("estacion 2.0.0.6"));
        QCOMPARE(b.dir.read("recursos/a.txt"), QByteArray("a vieja"));
        QCOMPARE(b.dir.read("descrip_install.txt"), QByteArray("2.0.0.6\narch:KLOVLinux\narch:recursos/a.txt\n"));
        QCOMPARE(b.dir.read("Temp2/descrip_install.txt"),
                 QByteArray("2.0.0.7\narch:KLOVLinux\narch:recursos/a.txt\ndir:nuevo\nnuevo/b.txt\n"));
        QVERIFY(b.existe("nuevo/b.txt")); // added by the install, not listed by the old descriptor
        b.tic(); // hand-over
        QCOMPARE(f->PASO2, 7);
        QCOMPARE(f->Button_RestaurarVerAnt->text(), QStringLiteral("Reiniciar Equipo"));
        QVERIFY(f->Button_RestaurarVerAnt->isEnabled());
        captura(*f, "restauracion");
        QCOMPARE(b.autostart(), AUTOSTART_AMBOS);
        QCOMPARE(b.dir.read("installsinfinalizar.act"), QByteArray("\n2.0.0.7\n"));
        QCOMPARE(b.dir.read("desinstalar.act"), QByteArray("\n2.0.0.7\n\nKLOVLinux\nrecursos/a.txt\n"));
        QVERIFY(!b.existe("inicioklov.txt"));
        QCOMPARE(b.reinicios(), 1);
        b.tic(); // restart
        QCOMPARE(b.reinicios(), 2);
        QVERIFY(!b.existe("desinstalar.act"));
        QVERIFY(!b.existe("Temp"));
        QVERIFY(!f->Timer2().isActive());
        f.reset();

        // ---- confirmation of the restore ----
        b.dir.write("inicioklov.txt", "2.0.0.6\n");
        f = b.abrir();
        QVERIFY(b.existe("Temp/leeme.txt")); // made again at the start
        b.tic();
        QCOMPARE(b.terminaciones, 1);
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        QVERIFY(!b.existe("installsinfinalizar.act"));
        QVERIFY(b.dialogos.requests.isEmpty());
        QCOMPARE(b.reinicios(), 2);
    }

    // Packages that install nothing: the program ends with the reason, the installed station and
    // the autostart file stay as they were.
    void paquetesRechazados_data()
    {
        QTest::addColumn<QList<MiembroPaquete>>("miembros");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QStringList>("mensajes");
        using M = MiembroPaquete;
        const QList<M> bueno = miembrosPaquete(BancoActualizador::descriptorNuevo(), BancoActualizador::archivosNuevos());
        const QString tgz = "klov_2.0.0.7.tgz";
        QTest::newRow("incompleto")
            << miembrosPaquete({"2.0.0.7", "arch:KLOVLinux", "recursos/a.txt", "dir:nuevo", "arch:nuevo/c.txt"},
                               {{"KLOVLinux", "estacion 2.0.0.7"}})
            << tgz
            << QStringList{"Paquete incompleto para instalación.\n\rFalta el Archivo: recursos/a.txt",
                           "Paquete incompleto para instalación.\n\rFalta el Archivo: /nuevo/c.txt"};
        QTest::newRow("miembro que sube") << (bueno + QList<M>{{"../../fuera.txt", "x"}}) << tgz
                                          << QStringList{"Paquete de actualización rechazado.\n\rEl paquete contiene una ruta no permitida: ../../fuera.txt"};
        QTest::newRow("enlace") << (bueno + QList<M>{{"recursos/b.txt", "/etc/shadow", M::EnlaceSimbolico}}) << tgz
                                << QStringList{"Paquete de actualización rechazado.\n\rEl paquete contiene un enlace o un archivo especial: recursos/b.txt"};
        QTest::newRow("descripcion que sube")
            << miembrosPaquete({"2.0.0.7", "arch:KLOVLinux", "arch:../../.bashrc"}, {{"KLOVLinux", "x"}}) << tgz
            << QStringList{"Paquete de actualización rechazado.\n\rLa descripción de instalación contiene una ruta no permitida: arch:../../.bashrc"};
        QTest::newRow("descripcion absoluta")
            << miembrosPaquete({"2.0.0.7", "/etc/passwd"}, {}) << tgz
            << QStringList{"Paquete de actualización rechazado.\n\rLa descripción de instalación contiene una ruta no permitida: /etc/passwd"};
        QTest::newRow("sin descripcion")
            << QList<M>{{"KLOVLinux", "estacion 2.0.0.7"}, {"leeme.txt", "ok\n"}} << tgz
            << QStringList{"Paquete incompleto para instalación.\n\rFalta el Archivo: descrip_install.txt"};
        const QString orden = "Orden de actualización rechazada: actualizacion.act\n\r";
        QTest::newRow("nombre con ruta") << bueno << "../klov.tgz"
                                         << QStringList{orden + "El nombre del paquete no es el de un archivo *.tgz que pueda guardarse en la carpeta Update."};
        QTest::newRow("nombre tar.gz") << bueno << "klov.tar.gz"
                                       << QStringList{orden + "El nombre del paquete no es el de un archivo *.tgz que pueda guardarse en la carpeta Update."};
    }
    void paquetesRechazados()
    {
        QFETCH(QList<MiembroPaquete>, miembros);
        QFETCH(QString, nombre);
        QFETCH(QStringList, mensajes);
        BancoActualizador b;
        b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
        QVERIFY(b.ponerPaquete(miembros, nombre));
        // While a message box is open the timer keeps ticking: no step runs twice.
        b.dialogos.onRequest = [&](const Dialogs::Request &) { b.clock.advance(3000); };
        auto f = b.abrir();
        b.tic(8);
        QCOMPARE(b.dialogos.texts(), mensajes);
        QCOMPARE(b.terminaciones, 1);
        QVERIFY(!f->Timer1().isActive());
        instalacionIntacta(b);
        QVERIFY(!b.existe("Temp/KLOVLinux"));
        // A package that can never be installed gives the station back and goes, with its order,
        // so that no later login tries it again; the reasons stay in the day log.
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        QCOMPARE(b.reinicios(), 0);
        QVERIFY(!b.existe("actualizacion.act"));
        QVERIFY(!b.existe("Update"));
        const QByteArray etiqueta(QTest::currentDataTag());
        const QString que = etiqueta.startsWith("nombre") ? QStringLiteral("la orden de actualización no se puede seguir")
                                                          : "la actualización \"2.0.0.7\" (" + nombre + ") no se instala";
        QStringList esperado;
        for (const QString &m : mensajes)
            esperado << "ActKLOV: " + que + "; se borran la orden y la carpeta Update: " + QString(m).replace("\n\r", " ");
        QCOMPARE(diario(), esperado);
        // An archive refused by its listing or its name is never unpacked.
        const bool descomprime = etiqueta.startsWith("incompleto") || etiqueta.startsWith("descripcion")
            || etiqueta.startsWith("sin descripcion");
        bool descomprimido = false;
        for (const Command &c : b.runner.commands)
            descomprimido |= c.program == QLatin1String(PROGRAMA_TAR) && c.arguments.first() == "--extract";
        QCOMPARE(descomprimido, descomprime);
        QVERIFY(!QFileInfo::exists(b.dir.path() + "../fuera.txt"));
    }

    // Unpacking that never produces "leeme.txt" ends with a message instead of waiting forever.
    void sinMarcaDeFinTerminaConMensaje()
    {
        BancoActualizador b;
        b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
        QVERIFY(b.ponerPaquete(miembrosPaquete(BancoActualizador::descriptorNuevo(), BancoActualizador::archivosNuevos(), true)));
        auto f = b.abrir();
        b.tic(TForm1::ESPERAMAXIMADESCOMPRESION);
        QCOMPARE(b.terminaciones, 0);
        QVERIFY(b.dialogos.requests.isEmpty());
        b.tic(2);
        QCOMPARE(b.dialogos.texts(),
                 QStringList{"Paquete de actualización rechazado.\n\rAl descomprimir el paquete no apareció el archivo leeme.txt: klov_2.0.0.7.tgz"});
        QCOMPARE(b.terminaciones, 1);
        QCOMPARE(f->PASO, 1);
        instalacionIntacta(b);
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        QVERIFY(!b.existe("actualizacion.act"));
        QVERIFY(!b.existe("Update"));
    }

    // An update order the updater cannot follow gives the station back and goes, with the package.
    void ordenIlegible_data()
    {
        QTest::addColumn<QByteArray>("orden");
        QTest::addColumn<QString>("motivo");
        // A version sent with a line break made the order three lines long.
        QTest::newRow("tres lineas") << QByteArray("2.0.0.7\n\nklov_2.0.0.7.tgz\n")
                                     << "El archivo debe tener dos líneas (versión y paquete) y tiene 3.";
        QTest::newRow("una linea") << QByteArray("2.0.0.7\r\n") << "El archivo debe tener dos líneas (versión y paquete) y tiene 1.";
        QTest::newRow("caracter de control") << QByteArray("2.0.0.7\x1b\nklov_2.0.0.7.tgz\n")
                                             << "La versión contiene un salto de línea u otro carácter de control.";
        QTest::newRow("version vacia") << QByteArray(" \nklov_2.0.0.7.tgz\n") << "La versión está vacía.";
        QTest::newRow("paquete vacio") << QByteArray("2.0.0.7\n\n")
                                       << "El nombre del paquete no es el de un archivo *.tgz que pueda guardarse en la carpeta Update.";
    }
    void ordenIlegible()
    {
        QFETCH(QByteArray, orden);
        QFETCH(QString, motivo);
        BancoActualizador b;
        b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
        QVERIFY(b.ponerPaqueteNuevo());
        b.dir.write("actualizacion.act", orden);
        auto f = b.abrir();
        QCOMPARE(b.dialogos.texts(), QStringList{"Orden de actualización rechazada: actualizacion.act\n\r" + motivo});
        QCOMPARE(b.terminaciones, 1);
        QCOMPARE(f->PASO, 0);
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        QVERIFY(!b.existe("actualizacion.act"));
        QVERIFY(!b.existe("Update"));
        QCOMPARE(diario().size(), 1);
        instalacionIntacta(b);
    }

    // Whatever an earlier package or attempt left in "Update/" goes before the package is
    // unpacked: a file the package lacks is missing, not taken from the leftovers.
    void restosEnUpdateNoSeInstalan()
    {
        BancoActualizador b;
        b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
        QVERIFY(b.ponerPaquete(miembrosPaquete({"2.0.0.7", "arch:KLOVLinux", "arch:extra/c.txt"},
                                               {{"KLOVLinux", "estacion 2.0.0.7"}})));
        b.dir.write("Update/extra/c.txt", "de un paquete anterior");
        b.dir.write("Update/leeme.txt", "ok\n");
        b.dir.write("Update/otro.tgz", "paquete anterior");
        auto f = b.abrir();
        b.tic(8);
        QCOMPARE(b.dialogos.texts(), QStringList{"Paquete incompleto para instalación.\n\rFalta el Archivo: /extra/c.txt"});
        instalacionIntacta(b);
        QVERIFY(!b.existe("extra"));
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        QCOMPARE(b.reinicios(), 0);
    }

    // Names that a shell would read are plain file names: the package installs, tar gets the path
    // as one argument and nothing runs.
    void nombresQueUnShellLeeriaSeInstalan_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("blancos") << "KLOV 2.0.0.7.tgz";
        QTest::newRow("opcion y sustitucion") << "--to-command=sh;$(touch hecho).tgz";
    }
    void nombresQueUnShellLeeriaSeInstalan()
    {
        QFETCH(QString, nombre);
        BancoActualizador b;
        b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
        QVERIFY(b.ponerPaquete(miembrosPaquete(BancoActualizador::descriptorNuevo(), BancoActualizador::archivosNuevos()),
                               nombre));
        auto f = b.abrir();
        b.tic(7);
        QVERIFY(b.dialogos.requests.isEmpty());
        QCOMPARE(f->PASO, 7);
        QCOMPARE(b.dir.read("KLOVLinux"), QByteArray("estacion 2.0.0.7"));
        QCOMPARE(b.autostart(), AUTOSTART_AMBOS);
        QStringList extraccion;
        for (const Command &c : b.runner.commands)
            if (c.program == QLatin1String(PROGRAMA_TAR) && c.arguments.first() == "--extract")
                extraccion = c.arguments;
        QCOMPARE(extraccion, (QStringList{"--extract", "--file", b.dir.file("Update/" + nombre), "-C", b.dir.file("Update/")}));
        QVERIFY(!b.existe("hecho"));
    }

    // A file that cannot be installed: the verify compares contents, the attempt's backups come
    // back, its new files go, and the next login starts the station.
    void comprobacionFallidaDevuelveLoAnterior()
    {
        BancoActualizador b;
        b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
        QDir().mkpath(b.dir.file("bloqueado.txt")); // a folder where the package puts a file
        QStringList descriptor = BancoActualizador::descriptorNuevo();
        descriptor << "arch:bloqueado.txt";
        auto archivos = BancoActualizador::archivosNuevos();
        archivos.append(std::make_pair(QStringLiteral("bloqueado.txt"), QByteArray("x")));
        QVERIFY(b.ponerPaquete(miembrosPaquete(descriptor, archivos)));
        auto f = b.abrir();
        b.tic(8);
        QCOMPARE(b.dialogos.texts(),
                 (QStringList{"No se pudo copiar el Archivo: bloqueado.txt",
                              "Instalación incompleta.\n\rNo se instalo el Archivo: bloqueado.txt",
                              "La actualización no se instaló: se devolvieron los archivos de la versión anterior."}));
        QCOMPARE(b.terminaciones, 1);
        instalacionIntacta(b);
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        QCOMPARE(b.reinicios(), 0);
        QVERIFY(b.existe("actualizacion.act")); // the station offers it again
    }

    // The autostart file cannot be written at step 6: no restart into an updater that can only
    // wait; the install is rolled back as after a failed verify and the station starts again.
    void autostartNoEscritoNoReinicia()
    {
        BancoActualizador b;
        b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
        QVERIFY(b.ponerPaqueteNuevo());
        auto f = b.abrir();
        b.tic(6);
        QCOMPARE(f->PASO, 6);
        QCOMPARE(b.dir.read("KLOVLinux"), QByteArray("estacion 2.0.0.7"));
        b.runner.copiasRootQueFallan = 1; // the rollback's own write goes through
        b.tic(3);
        QCOMPARE(b.dialogos.texts(),
                 (QStringList{"No se pudo escribir el archivo de inicio automático: " + b.dir.file("etc/autostart"),
                              "La actualización no se instaló: se devolvieron los archivos de la versión anterior."}));
        QCOMPARE(b.terminaciones, 1);
        QCOMPARE(f->PASO, 6);
        QCOMPARE(b.reinicios(), 0);
        instalacionIntacta(b);
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        QVERIFY(b.existe("actualizacion.act")); // the station offers it again
        QVERIFY(b.existe("Update/klov_2.0.0.7.tgz"));
    }

    // A backup that cannot be made stops the install before anything is replaced.
    void respaldoFallidoNoInstalaNada()
    {
        BancoActualizador b;
        b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
        b.dir.write("Temp/recursos", "un archivo donde va la carpeta del respaldo");
        QVERIFY(b.ponerPaqueteNuevo());
        auto f = b.abrir();
        b.tic(8);
        QCOMPARE(b.dialogos.texts(), QStringList{"No se pudo respaldar el Archivo: recursos/a.txt"});
        QCOMPARE(b.terminaciones, 1);
        QCOMPARE(f->PASO, 3);
        instalacionIntacta(b);
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        QCOMPARE(b.reinicios(), 0);
    }

    void comprobacionComparaContenido()
    {
        // The package's file arrives, but a different one is in place afterwards: not installed.
        BancoActualizador b;
        QVERIFY(b.ponerPaqueteNuevo());
        auto f = b.abrir();
        b.tic(5);
        QCOMPARE(f->PASO, 5);
        b.dir.write("recursos/a.txt", "otra cosa");
        b.tic();
        QCOMPARE(b.dialogos.texts().value(0), QStringLiteral("Instalación incompleta.\n\rNo se instalo el Archivo: recursos/a.txt"));
        instalacionIntacta(b);
        QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
    }

    void decisionDeInicio()
    {
        {   // not in the station's folder
            BancoActualizador b;
            QFile::remove(b.dir.file("KLOVLinux"));
            QVERIFY(b.ponerPaqueteNuevo());
            auto f = b.abrir();
            QCOMPARE(b.dialogos.texts(), QStringList{"Este archivo no esta ubicado en la carpeta de instalación del KLOVLinux."});
            QCOMPARE(b.terminaciones, 1);
            QVERIFY(!b.existe("Temp/leeme.txt"));
        }
        {   // nothing handed over, the autostart file starting only the updater: the station
            // starts at the next login
            BancoActualizador b;
            b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
            auto f = b.abrir();
            QCOMPARE(b.dialogos.texts(), QStringList{"No hay Archivo de descripción para instalación."});
            QCOMPARE(b.terminaciones, 1);
            QCOMPARE(b.dir.read("Temp/leeme.txt"), QByteArray(" \n"));
            QCOMPARE(b.autostart(), ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n");
        }
        {   // order without its package: No keeps the order; the station starts at the next login
            BancoActualizador b;
            b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
            escribirLineasTraspaso(b.dir.file("actualizacion.act"), {"2.0.0.7", "falta.tgz"});
            b.dialogos.answers = {false};
            auto f = b.abrir();
            QCOMPARE(b.dialogos.requests.size(), 1);
            QCOMPARE(b.dialogos.requests.first().title, QStringLiteral("No Existe el Paquete de instalación."));
            QCOMPARE(b.dialogos.requests.first().text,
                     QStringLiteral("Desea Limpiar y Eliminar archivos de la versión de actualización: 2.0.0.7"));
            QVERIFY(b.existe("actualizacion.act"));
            QCOMPARE(b.terminaciones, 1);
            QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        }
        {   // a stale pending confirmation beside a new order: the install's first tick unpacks, then
            // the confirmation ends the program and gives the station back; the order stays
            BancoActualizador b;
            b.dir.write("etc/autostart", AUTOSTART_ACTUALIZADOR);
            QVERIFY(b.ponerPaqueteNuevo());
            escribirLineasTraspaso(b.dir.file("installsinfinalizar.act"), {"2.0.0.6", "2.0.0.5"});
            auto f = b.abrir();
            QCOMPARE(f->PASO, 1);
            b.tic();
            QCOMPARE(b.terminaciones, 1);
            QVERIFY(!b.existe("installsinfinalizar.act"));
            QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
            QVERIFY(b.existe("actualizacion.act"));
            QVERIFY(b.existe("Update/leeme.txt"));
            instalacionIntacta(b);
        }
        {   // "R" is not "r": the restore is offered, not started
            BancoActualizador b;
            escribirLineasTraspaso(b.dir.file("desinstalar.act"), {"2.0.0.7", "2.0.0.6"});
            auto f = b.abrir({"R"});
            QCOMPARE(f->PASO2, 0);
            QVERIFY(f->Button_RestaurarVerAnt->isEnabled());
            QVERIFY(!f->Label_versionAnterior->isHidden());
            QCOMPARE(f->Label_versionAnterior->text(), QStringLiteral("VERSION ANTERIOR: 2.0.0.6"));
        }
        {   // a pending confirmation wins over "r"
            BancoActualizador b;
            escribirLineasTraspaso(b.dir.file("desinstalar.act"), {"2.0.0.7", "2.0.0.6"});
            escribirLineasTraspaso(b.dir.file("installsinfinalizar.act"), {"2.0.0.7", "2.0.0.6"});
            QFile::remove(b.dir.file("inicioklov.txt"));
            auto f = b.abrir({"r"});
            QCOMPARE(f->PASO2, 0);
            QVERIFY(f->Timer1().isActive());
        }
    }

    // A refused or failed restore leaves the next login starting the station.
    void restauracionRechazada()
    {
        {   // first update of the machine: the backed-up descriptor is empty
            BancoActualizador b;
            b.dir.write("etc/autostart", AUTOSTART_RESTAURAR);
            escribirLineasTraspaso(b.dir.file("desinstalar.act"), {"2.0.0.7", "2.0.0.6"});
            b.dir.write("Temp/descrip_install.txt", "");
            auto f = b.abrir({"r"});
            b.tic(3);
            QCOMPARE(b.dialogos.texts(), QStringList{"Error en restauración: no se encuentran la versión registrada para restaurar."});
            QVERIFY(!f->Timer2().isActive());
            QVERIFY(f->Button_RestaurarVerAnt->isEnabled());
            QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
            QCOMPARE(b.reinicios(), 0);
        }
        {   // a backup is missing
            BancoActualizador b;
            b.dir.write("etc/autostart", AUTOSTART_RESTAURAR);
            escribirLineasTraspaso(b.dir.file("desinstalar.act"), {"2.0.0.7", " 2.0.0.6 "});
            b.dir.write("Temp/descrip_install.txt", "2.0.0.6\narch:KLOVLinux\nrecursos/a.txt\n");
            b.dir.write("Temp/KLOVLinux", "estacion vieja");
            auto f = b.abrir({"r"});
            b.tic(3);
            QCOMPARE(b.dialogos.texts(), QStringList{"Paquete incompleto para instalación.\n\rFalta el Archivo: recursos/a.txt"});
            QCOMPARE(b.terminaciones, 1);
            QCOMPARE(b.dir.read("KLOVLinux"), QByteArray("estacion 2.0.0.6"));
            QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        }
        {   // a backed-up descriptor that leaves the program folder
            BancoActualizador b;
            b.dir.write("etc/autostart", AUTOSTART_RESTAURAR);
            escribirLineasTraspaso(b.dir.file("desinstalar.act"), {"2.0.0.7", "2.0.0.6"});
            b.dir.write("Temp/descrip_install.txt", "2.0.0.6\narch:../../.profile\n");
            auto f = b.abrir({"r"});
            b.tic(3);
            QCOMPARE(b.dialogos.texts(),
                     QStringList{"Restauración rechazada.\n\rLa descripción respaldada contiene una ruta no permitida: arch:../../.profile"});
            QCOMPARE(b.autostart(), AUTOSTART_ESTACION);
        }
    }
};

QTEST_MAIN(TestActualizador)
#include "tst_actualizador.moc"
