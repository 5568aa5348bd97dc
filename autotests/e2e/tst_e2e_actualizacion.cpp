// The whole road of one update in a temporary program folder: the station's check against the
// local HTTPS store (offer, download, "actualizacion.act"), the "Reiniciar e Instalar" hand-over,
// the updater's install after that reboot, its confirmation once the station wrote "inicioklov.txt",
// the restore asked for with "r" and its confirmation. Commands are recorded (tar runs for real).
#include "bancoactualizador.h"
#include "exchange/serviciosestacion.h"
#include "tiendafake.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

class TestE2eActualizacion : public QObject {
    Q_OBJECT
private slots:
    void caminoCompletoDeUnaActualizacion()
    {
        BancoActualizador b;
        TiendaFake tienda;
        VentanaPrincipalFake ventana;
        QTemporaryDir trabajo;
        const QString tgz = trabajo.filePath("klov_2.0.0.7.tgz");
        QVERIFY(construirPaquete(tgz, miembrosPaquete(BancoActualizador::descriptorNuevo(), BancoActualizador::archivosNuevos())));
        QFile f(tgz);
        QVERIFY(f.open(QIODevice::ReadOnly));
        tienda.servidor.agregar("/sites/default/files/klov_2.0.0.7.tgz", RespuestaGuionada::texto(f.readAll()));
        tienda.ofrecer(TiendaFake::oferta(tienda.direccion("/sites/default/files/klov_2.0.0.7.tgz")));

        // ---- the station: check, offer accepted, download ----
        ServiciosEstacion estacion;
        estacion.CONEXIONACTUALIZACION();
        QCOMPARE(b.dialogos.requests.size(), 1);
        QCOMPARE(b.dialogos.requests.first().title, QStringLiteral("Descarga de Actualización"));
        QTRY_VERIFY_WITH_TIMEOUT(!ventana.Button_ReiniciarInstalar->isHidden(), 20000);
        QCOMPARE(b.dir.read("actualizacion.act"), QByteArray("2.0.0.7\nklov_2.0.0.7.tgz\n"));
        QVERIFY(mismoContenido(tgz, b.dir.file("Update/klov_2.0.0.7.tgz")));

        // ---- "Reiniciar e Instalar": only the updater at the next login, one restart ----
        estacion.REINICIARINSTALAR();
        QCOMPARE(b.autostart(), ESCRITORIO_AUTOSTART + "@/home/.KLOV/ActKLOV\n");
        QCOMPARE(b.reinicios(), 1);

        // ---- the updater installs ----
        auto updater = b.abrir();
        b.tic(10);
        QCOMPARE(b.reinicios(), 2);
        QCOMPARE(b.dir.read("KLOVLinux"), QByteArray("estacion 2.0.0.7"));
        QCOMPARE(b.dir.read("Temp/KLOVLinux"), QByteArray("estacion 2.0.0.6"));
        QCOMPARE(b.dir.read("Temp/recursos/a.txt"), QByteArray("a vieja"));
        QCOMPARE(b.dir.read("desinstalar.act"), QByteArray("2.0.0.7\n2.0.0.6\nKLOVLinux\nrecursos/a.txt\n\nnuevo/b.txt\n"));
        QCOMPARE(b.dir.read("installsinfinalizar.act"), QByteArray("2.0.0.7\n2.0.0.6\n"));
        QCOMPARE(b.autostart(), ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n@/home/.KLOV/ActKLOV\n");
        QVERIFY(!b.existe("actualizacion.act"));
        QVERIFY(!b.existe("Update"));
        updater.reset();

        // ---- after the reboot: the station starts and writes its marker; the updater confirms ----
        updater = b.abrir();
        b.tic(2);
        QCOMPARE(b.terminaciones, 0);
        b.dir.write("inicioklov.txt", "2.0.0.7\n");
        b.tic();
        QCOMPARE(b.terminaciones, 1);
        QCOMPARE(b.autostart(), ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n");
        QVERIFY(!b.existe("installsinfinalizar.act"));
        updater.reset();

        // ---- the station's update settings ask for the restore: the updater with "r" ----
        QVERIFY(reescribirAutostart({QString::fromLatin1(LINEA_ACTKLOV_RESTAURAR)}, QString()));
        updater = b.abrir({"r"});
        b.tic(7);
        QCOMPARE(b.reinicios(), 3);
        QCOMPARE(b.dir.read("KLOVLinux"), QByteArray("estacion 2.0.0.6"));
        QCOMPARE(b.dir.read("recursos/a.txt"), QByteArray("a vieja"));
        QCOMPARE(b.dir.read("descrip_install.txt"), QByteArray("2.0.0.6\narch:KLOVLinux\narch:recursos/a.txt\n"));
        QVERIFY(!b.existe("desinstalar.act"));
        QVERIFY(!b.existe("Temp"));
        QCOMPARE(b.autostart(), ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n@/home/.KLOV/ActKLOV\n");
        updater.reset();

        // ---- confirmation of the restore ----
        b.dir.write("inicioklov.txt", "2.0.0.6\n");
        updater = b.abrir();
        b.tic();
        QCOMPARE(b.terminaciones, 2);
        QCOMPARE(b.autostart(), ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n");
        QVERIFY(!b.existe("installsinfinalizar.act"));
        QCOMPARE(b.dialogos.requests.size(), 1); // only the offer was asked
        QCOMPARE(b.reinicios(), 3);
    }

    // The package the build makes (target klov_paquete) is one the updater installs: offered by
    // the store, downloaded and handed over by the station, unpacked by real tar, installed,
    // confirmed; the program folder then holds this build's station and updater.
    void paqueteDeLaConstruccion()
    {
        const QDir carpeta(QStringLiteral(KLOV_BINARY_DIR "/paquete"));
        const QStringList paquetes = carpeta.entryList({QStringLiteral("klov_*.tgz")}, QDir::Files);
        QCOMPARE(paquetes.size(), 1);
        const QString nombre = paquetes.first();
        QFile f(carpeta.filePath(nombre));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();

        BancoActualizador b;
        TiendaFake tienda;
        VentanaPrincipalFake ventana;
        tienda.servidor.agregar("/sites/default/files/" + nombre.toUtf8(), RespuestaGuionada::texto(bytes));
        tienda.ofrecer(TiendaFake::oferta(tienda.direccion("/sites/default/files/" + nombre), QStringLiteral("2.0.0.7")));

        ServiciosEstacion estacion;
        estacion.CONEXIONACTUALIZACION();
        QTRY_VERIFY_WITH_TIMEOUT(!ventana.Button_ReiniciarInstalar->isHidden(), 60000);
        QCOMPARE(b.dir.read("actualizacion.act"), "2.0.0.7\n" + nombre.toUtf8() + "\n");
        QCOMPARE(b.dir.read("Update/" + nombre), bytes);
        estacion.REINICIARINSTALAR();
        QCOMPARE(b.autostart(), ESCRITORIO_AUTOSTART + "@/home/.KLOV/ActKLOV\n");

        auto updater = b.abrir();
        b.tic(10);
        QCOMPARE(b.reinicios(), 2);
        // The programs as the build put them into the package (without debugging information).
        const auto empaquetado = [&carpeta](const QString &nombreArchivo) {
            QFile p(carpeta.filePath(QStringLiteral("contenido/") + nombreArchivo));
            return p.open(QIODevice::ReadOnly) ? p.readAll() : QByteArray();
        };
        const QByteArray estacionConstruida = empaquetado(QStringLiteral("KLOVLinux"));
        QVERIFY(estacionConstruida.startsWith("\x7f" "ELF"));
        QVERIFY(b.dir.read("KLOVLinux") == estacionConstruida);
        QVERIFY(b.dir.read("ActKLOV_update") == empaquetado(QStringLiteral("ActKLOV_update")));
        QCOMPARE(b.dir.read("descrip_install.txt"), QByteArray(KLOV_VERSION "\narch:KLOVLinux\narch:ActKLOV_update\n"));
        QCOMPARE(b.dir.read("desinstalar.act"), QByteArray("2.0.0.7\n2.0.0.6\nKLOVLinux\nActKLOV_update\n"));
        QCOMPARE(b.autostart(), ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n@/home/.KLOV/ActKLOV\n");
        QVERIFY(!b.existe("Update"));
        updater.reset();

        // After the reboot the new station starts and writes its marker; the updater confirms.
        updater = b.abrir();
        b.dir.write("inicioklov.txt", KLOV_VERSION "\n");
        b.tic();
        QCOMPARE(b.terminaciones, 1);
        QCOMPARE(b.autostart(), ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n");
        QVERIFY(!b.existe("installsinfinalizar.act"));
    }
};

QTEST_MAIN(TestE2eActualizacion)
#include "tst_e2e_actualizacion.moc"
