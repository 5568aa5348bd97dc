// Other roads of an exam through the real station (main window, panel link on the panel
// emulator, session windows, test windows, end-of-exam screen): a repeated test, the station's
// own test windows closed with F2, an examinee from the standard examinee file with a scrambling
// integrator, and a web-mode exam from the queue.
#include "e2eestacion.h"
#include "fakeservicios.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/encoder.h"
#include "results/almacen/guardado.h"
#include "core/settpru.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace klov;
using klov::testing::EstacionE2E;
using klov::testing::contar;
using klov::testing::fila;
using klov::testing::RespuestaDada;

class TstE2ECaminos : public QObject {
    Q_OBJECT
private slots:
    // The operator repeats the braking test from the end-of-exam screen: it runs again, the
    // second screen saves the exam once, with the repeated results; the exam number moves once.
    void repeticionDesdeLaPantallaFinal()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(), qPrintable(e.error));
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        e.pasosElegidos = {1, 3};
        e.repetir = {3};
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));

        QCOMPARE(e.ventanasPrueba, (QStringList{"TFormAtencion", "TFormFrenado", "TFormFrenado"}));
        QCOMPARE(e.pantallasFinales, 2);
        const QStringList l = settpru::leer();
        QCOMPARE(l.value(0), QStringLiteral("1"));
        QCOMPARE(l.mid(7, 6), (QStringList{"1", "1", "0", "0", "1", "1"}));
        QCOMPARE(l.value(19), QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 0);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 1);
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOFRENADO, 2);

        // One run's worth of braking items and one summary, in the work and history tables.
        int frenadas = 0;
        for (const RespuestaDada &r : std::as_const(e.respuestas))
            frenadas += r.paso == 3 && r.ESTADO == prueba::ENPRUEBA ? 1 : 0;
        QCOMPARE(contar(QStringLiteral("bd_frenado")), frenadas / 2);
        QCOMPARE(contar(QStringLiteral("bd_frenado_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_frenado_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_atencion_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 1);
        const QString dia = QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                            + QStringLiteral("/CC79123456_0/");
        QCOMPARE(e.dir.read(dia + QStringLiteral("frenado.dat")).count("\r\n"), frenadas / 2);
    }

    // The station's own test windows (system clock, tone player, shown with exec()): the operator
    // closes each with F2 and Yes. Nothing of them is saved, the next one opens at once; the
    // exam is then saved with no test: no history rows, the exam closed, the number unchanged.
    void pruebasCerradasConF2()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(), qPrintable(e.error));
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        e.pasosElegidos = {1, 2, 3, 6};
        e.ventanasReales = true;
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));

        QCOMPARE(e.ventanasPrueba,
                 (QStringList{"TFormAtencion", "TFormReacciones", "TFormFrenado", "TFormPercepcion"}));
        QCOMPARE(e.dialogos.texts().count(QStringLiteral("Desea Cerrar La Prueba Atención Concentrada?\n\rSi: Finaliza la Prueba,\n\rNo: Continua con la prueba.")), 1);
        QCOMPARE(e.pantallasFinales, 1);
        QCOMPARE(contar(QStringLiteral("bd_atencion")), 0);
        QCOMPARE(contar(QStringLiteral("bd_atencion_resumen")), 0);
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 0);
        const QStringList l = settpru::leer();
        QCOMPARE(l.value(0), QStringLiteral("1"));
        QCOMPARE(l.mid(7, 12), (QStringList{"1", "0", "1", "0", "1", "0", "0", "0", "0", "0", "1", "0"}));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 0);
        for (const QString &t : e.dialogos.texts())
            QVERIFY2(!t.contains(QStringLiteral("rror")) && !t.contains(QStringLiteral("Codigo:")), qPrintable(t));
        QVERIFY(MDIPRINCIPAL.ATENCION_ == nullptr && MDIPRINCIPAL.PERCEPCION_ == nullptr);
        QVERIFY(e.principal->Panel_Menu->isVisible());
    }

    // An examinee from the standard examinee file "klov.klv" on the share, offered in the patient
    // list as an "S" entry, integrator code "2": the entry window only confirms, the selector
    // picks the attention test, the flat files are scrambled, the state is not asked for, and the
    // file is removed from the share at the end.
    void examenDesdeArchivoEstandarConIntegrador()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        e.dir.write(QStringLiteral("red/klov.klv"),
                    "x\r\ny\r\nTI\r\n1020304050\r\n88\r\nAtencionConcentrada.klov\r\nLUIS\r\nPEREZ\r\n2\r\n");
        auto *item = new QListWidgetItem(QStringLiteral("TI1020304050"), e.principal->ListBox_listapacientes);
        item->setData(Qt::UserRole, QStringLiteral("STI1020304050"));
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));

        QCOMPARE(e.ventanasSesion, QStringList{QStringLiteral("TFormIngreso")});
        QCOMPARE(e.datosConfirmados, (QStringList{"88", "LUIS", "PEREZ", "1020304050"}));
        QCOMPARE(e.ventanasPrueba, QStringList{QStringLiteral("TFormAtencion")});
        QCOMPARE(MDIPRINCIPAL.INTEGRADOR, QStringLiteral("2"));

        const QString dia = QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                            + QStringLiteral("/TI1020304050_0/");
        const QString lineaGeneral = QString::number(MDIPRINCIPAL.FECHAHORAUNIX) + QStringLiteral(",TI,1020304050");
        const QByteArray general = flatFileBytes(QStringList{lineaGeneral}, QStringLiteral("2"));
        QVERIFY(!general.contains("1020304050"));
        QCOMPARE(e.dir.read(dia + QStringLiteral("general.dat")), general);
        QCOMPARE(e.dir.read(QStringLiteral("red/general.dat")), general);
        QStringList lineas;
        for (const RespuestaDada &r : std::as_const(e.respuestas))
            if (r.paso == 1 && r.ESTADO == prueba::ENPRUEBA)
                lineas << QString::number(MDIPRINCIPAL.FECHAHORAUNIX) + QStringLiteral(",\"TI\",\"1020304050\",1,")
                              + QString::number(r.estimulo) + QLatin1Char(',') + QString::number(r.estimulo)
                              + QLatin1Char(',') + QString::number(r.tiempo) + QLatin1Char('\r');
        QCOMPARE(lineas.size(), 60);
        QCOMPARE(e.dir.read(dia + QStringLiteral("atencion.dat")), flatFileBytes(lineas, QStringLiteral("2")));
        QCOMPARE(e.dir.read(QStringLiteral("red/atencion.dat")), flatFileBytes(lineas, QStringLiteral("2")));

        // Progress file and rows stay plain; the saved exam carries the source and no state.
        QCOMPARE(settpru::leer().value(3), QStringLiteral("TI1020304050"));
        QCOMPARE(settpru::leer().value(20), QStringLiteral("S"));
        QCOMPARE(settpru::leer().value(0), QStringLiteral("1"));
        const QVariantMap pg = fila(QStringLiteral("select * from pr_general_resumen"));
        QCOMPARE(pg.value(QStringLiteral("NDOCUMENTO")).toString(), QStringLiteral("1020304050"));
        QCOMPARE(pg.value(QStringLiteral("NREFERENCIA")).toInt(), 88);
        QCOMPARE(pg.value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("S"));
        QCOMPARE(pg.value(QStringLiteral("RESULTADO")).toString(), QString());
        QCOMPARE(contar(QStringLiteral("pr_atencion_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_reaccion_resumen")), 0);
        QVERIFY(!QFile::exists(e.dir.file(QStringLiteral("red/klov.klv"))));
    }

    // A web-mode exam: the stored account is checked at start-up, step 2 fills the patient list
    // with a "W" entry, the intake takes the examinee from the web queue and marks it for this
    // room, the selector's letters choose attention and braking, and after the save the exam
    // record goes to the web system.
    void examenWebDesdeLaCola_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Iniciar Prueba") << QStringLiteral("boton");
        QTest::newRow("Enter en la entrada") << QStringLiteral("enter");
        QTest::newRow("doble clic en la entrada") << QStringLiteral("dobleclic");
    }

    void examenWebDesdeLaCola()
    {
        QFETCH(QString, como);
        struct Web : testing::FakeServicios {
            QString registro;
            int ENVIODATOSQUVOWEB(const QString &r, const QString &d, const QString &t, const QString &bg) override
            {
                registro = r;
                return FakeServicios::ENVIODATOSQUVOWEB(r, d, t, bg);
            }
        } web;
        web.usuarioValido = true;
        web.consultorioOk = true;
        web.estadoEnvio = 1;
        web.datosQuvoWeb = QStringLiteral("\"CC60708090\",\"MARTA\",\"LOPEZ\",\"915\",\"AF\",\"\",\"\",\"B1\",\"U\",\"0\",\"11001\",\"1979-11-03\"");
        EstacionE2E e;
        e.modoConfigurado = QStringLiteral("Gestión Quvo Web");
        e.usuarioWeb = QStringLiteral("estacion1");
        e.passwordWeb = QStringLiteral("clave-web");
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        web.alListar = [&] {
            if (FormPrincipal && FormPrincipal->ListBox_listapacientes->count() == 0) {
                auto *item = new QListWidgetItem(QStringLiteral("CC60708090 MARTA LOPEZ"), FormPrincipal->ListBox_listapacientes);
                item->setData(Qt::UserRole, QStringLiteral("\"WCC60708090\""));
            }
        };
        QVERIFY2(e.arrancar(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));
        QVERIFY2(web.calls().contains(QStringLiteral("VERIFICARUSUARIOQUVOWEB(estacion1)")), qPrintable(web.calls().join(u' ')));
        QVERIFY(web.count(QStringLiteral("INICIARHILOBUZON")) == 1 && web.count(QStringLiteral("VERLISTADOPACIENTES")) >= 1);
        QCOMPARE(e.principal->ListBox_listapacientes->count(), 1);

        const bool ok = como == QLatin1String("boton")
            ? e.iniciarPrueba()
            : e.iniciarDesdeLista(e.principal->ListBox_listapacientes->item(0), como);
        QVERIFY2(ok, qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));
        QVERIFY2(web.calls().contains(QStringLiteral("GETDATOSUSUARIOQUVOWEB(CC60708090)")), qPrintable(web.calls().join(u' ')));
        QVERIFY(web.calls().contains(QStringLiteral("PACIENTEENESTECONSULTORIO(CC60708090,H)")));
        QCOMPARE(e.ventanasSesion, QStringList{QStringLiteral("TFormIngreso")});
        QCOMPARE(e.datosConfirmados, (QStringList{"915", "MARTA", "LOPEZ", "60708090"}));
        QCOMPARE(e.ventanasPrueba, (QStringList{"TFormAtencion", "TFormFrenado"}));
        QCOMPARE(e.principal->LabelUsuario->text(), QStringLiteral("estacion1"));

        const QStringList l = settpru::leer();
        QCOMPARE(l.value(0), QStringLiteral("1"));
        QCOMPARE(l.value(4), QString());
        QCOMPARE(l.value(20), QStringLiteral("W"));
        const QVariantMap pg = fila(QStringLiteral("select * from pr_general_resumen"));
        QCOMPARE(pg.value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("W"));
        QCOMPARE(pg.value(QStringLiteral("NREFERENCIA")).toInt(), 915);
        QCOMPARE(pg.value(QStringLiteral("CATLICENCIA")).toString(), QStringLiteral("B1"));
        QCOMPARE(pg.value(QStringLiteral("FECHA_NACIM")).toString(), QStringLiteral("1979-11-03"));
        QCOMPARE(MDIPRINCIPAL.MODEUSO, QStringLiteral("Gestión Quvo Web"));

        // The saved exam's record was submitted once, after the save.
        QCOMPARE(web.count(QStringLiteral("ENVIODATOSQUVOWEB")), 1);
        QVERIFY(web.calls().indexOf(QStringLiteral("ENVIARARCHPLANODOCUMENTOACTUAL(60708090,CC)"))
                < web.calls().indexOf(QStringLiteral("ENVIODATOSQUVOWEB(60708090,CC)")));
        const QJsonArray reg = QJsonDocument::fromJson(web.registro.toUtf8()).array();
        QCOMPARE(reg.size(), 37);
        QCOMPARE(reg.at(0).toString(), QStringLiteral("ZUQ-04"));
        QVERIFY(reg.contains(QJsonValue(QStringLiteral("MARTA"))));
        QVERIFY(reg.contains(QJsonValue(QStringLiteral("915"))));
        QCOMPARE(reg.at(1).toString(),
                 fila(QStringLiteral("select PTIEMPOS from pr_atencion_resumen")).value(QStringLiteral("PTIEMPOS")).toString());
        // No PDF after the save in web mode.
        QVERIFY(!e.runner.lines().join(u'|').contains(QStringLiteral("wkhtmltopdf")));
    }
};

QTEST_MAIN(TstE2ECaminos)
#include "tst_e2e_caminos.moc"
