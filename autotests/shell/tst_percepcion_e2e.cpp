// End-to-end speed perception run at 120 display frames a second: sequencer, real window
// (offscreen), real panel link, the panel emulator streaming "P" after "FY" while presses and
// knob frames arrive. Checks that every "P" reached the test and moved the disc one step, and the
// work-table rows, "percepcion.dat" byte for byte and the progress file's done line.
#include "corridapercepcion.h"
#include "evaluadocorrida.h"
#include "core/baremos.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace klov;
using namespace klov::percepcion;

class TstPercepcionE2E : public QObject {
    Q_OBJECT
private slots:
    void corridaCompleta()
    {
        QLocale::setDefault(QLocale::c());
        klov::testing::CorridaPercepcion c;
        QVERIFY2(c.preparar(settpru::Percepcion), qPrintable(c.error));
        klov::testing::evaluadoDeCorrida();
        BAREMOS.RESUMEN_PV_TMD_RANGO = QStringLiteral("<= 400");
        BAREMOS.RANGO_APROPERCEPCION = QStringLiteral("(T.M.D <= 400 ms.)");
        BAREMOS.PV_TMD_MEDIA = 180.5;
        BAREMOS.PV_TMD_ESTANDAR = 60.25;

        // Practice: a run without a press, an anticipation, then four hits. Evaluation: a run without a press, hits,
        // an anticipation.
        c.plan = {0, 100, 290, 200, 290, 200, /* evaluation */ 0, 290, 200, 290, 200, 150, 290, 200};
        c.fps = 120;
        c.capturas.prefijo = QStringLiteral("percepcion_");
        c.capturas.pantallas.prueba = QStringLiteral("percepcion");
        // The moving disc's place on a look depends on the real frame stream.
        c.capturas.pantallas.sinReferencia = {QStringLiteral("03_vehiculo_en_movimiento"),
                                              QStringLiteral("09_evaluacion_en_movimiento")};
        QVERIFY2(c.correr(), qPrintable(c.error));
        // Every screen as the examinee sees it: the screen against a full render, and against the
        // reference table.
        const QString pantallas = c.capturas.pantallas.resultado();
        QVERIFY2(pantallas.isEmpty(), qPrintable(pantallas));

        // Every "P" the emulator wrote was dispatched by the link, those of the window's time
        // reached the test, and each one moved the disc one step.
        QCOMPARE(c.contador.total, c.emu.syncsSent());
        QCOMPARE(c.syncsLogica, c.syncsVentana);
        QCOMPARE(c.syncsEnMovimiento, c.pasosTotales);
        // How fast the stream ran is the machine's, not the station's (bench_panel measures the
        // link's rate); it is only reported.
        qInfo("%llu P in %lld ms", static_cast<unsigned long long>(c.emu.syncsSent()), static_cast<long long>(c.msStream));
        QCOMPARE(c.recorridos.size(), 14);
        for (const auto &r : c.recorridos) {
            QCOMPARE(r.pos, r.posEsperada);
            if (r.presion > 0) // the press landed on its planned step, however slow the machine
                QCOMPARE(r.pasos, r.presion);
            else
                QVERIFY(finDeRecorrido(r.izqDer, r.pos));
        }
        const QStringList orden = [&] {
            QStringList o;
            for (const auto &r : c.recorridos)
                o << QString::fromLatin1(r.izqDer ? "LR" : "RL") + (r.baja ? "b" : "a");
            return o;
        }();
        QCOMPARE(orden, (QStringList{"LRb", "LRb", "LRb", "LRa", "RLb", "RLa", "LRb", "LRb", "LRa", "LRb", "RLa", "RLb", "RLb", "RLa"}));
        QCOMPARE(c.comandos.first(), QStringLiteral("F"));
        QCOMPARE(c.comandos.at(1), QStringLiteral("A"));
        QCOMPARE(c.comandos.count(QStringLiteral("FY")), 14);
        QCOMPARE(c.comandos.count(QStringLiteral("X")) + c.comandos.count(QStringLiteral("V")), 0);
        QCOMPARE(c.comandos.last(), QStringLiteral("F"));

        struct Esperado {
            QString result, sentido, velocidad;
            int codigo, oculto;
            QString visible;
            int respuesta, delta;
            QString deltac;
        };
        const QList<Esperado> esperado = {
            {"Sin Respuesta", "Izquierda", "16.00", 5, 1250, "3625", 0, 0, "0"},
            {"Acierto", "Izquierda", "16.00", 1, 1250, "3625", 4833 - 3625, 42, "0.672"},
            {"Acierto", "Izquierda", "23.00", 1, 869, "2521", 3333 - 2521, 57, "1.311"},
            {"Acierto", "Izquierda", "16.00", 1, 1250, "3625", 1208, 42, "0.672"},
            {"Acierto", "Derecha", "23.00", 1, 869, "2521", 812, 57, "1.311"},
            {"Anticipo", "Derecha", "16.00", 4, 1250, "3625", 0, 0, "0"},
            {"Acierto", "Derecha", "16.00", 1, 1250, "3625", 1208, 42, "0.672"},
            {"Acierto", "Derecha", "23.00", 1, 869, "2521", 812, 57, "1.311"},
        };
        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, SENTIDO, "
                                               "VELOCIDAD, OCULTO, VISIBLE, RESPUESMS, DELTAMS, DELTAC from bd_percepcion "
                                               "order by ITEM"));
        int n = 0;
        QByteArray dat;
        while (q.next()) {
            QVERIFY(n < esperado.size());
            const Esperado &e = esperado[n];
            QCOMPARE(q.value(0).toInt(), n);
            QCOMPARE(q.value(1).toInt(), 4711); // the reference number
            QVERIFY(q.value(2).isNull());       // NREFERENCIA is not written
            QCOMPARE(q.value(3).toString(), QStringLiteral("CC"));
            QCOMPARE(q.value(4).toString(), QStringLiteral("12345678"));
            QCOMPARE(q.value(5).toString(), e.result);
            QCOMPARE(q.value(6).toString(), e.sentido);
            QCOMPARE(q.value(7).toString(), e.velocidad);
            QCOMPARE(q.value(8).toInt(), e.oculto);
            QCOMPARE(q.value(9).toString(), e.visible);
            QCOMPARE(q.value(10).toInt(), e.respuesta);
            QCOMPARE(q.value(11).toInt(), e.delta);
            QCOMPARE(q.value(12).toString(), e.deltac);
            dat += QStringLiteral("1767225600,\"CC\",\"12345678\",%1,%2,%3,%4,%5,%6,%2\r\n")
                       .arg(e.codigo).arg(e.delta).arg(e.velocidad).arg(e.oculto).arg(e.visible).arg(e.respuesta)
                       .toUtf8();
            ++n;
        }
        QCOMPARE(n, esperado.size());
        QSqlQuery s = db.select(QStringLiteral("select * from bd_percepcion_resumen"));
        QVERIFY(s.next());
        auto col = [&](const char *k) { return s.value(QString::fromLatin1(k)).toString(); };
        QCOMPARE(col("NEXAMEN"), QStringLiteral("154"));
        QCOMPARE(col("NREFERENCIA"), QStringLiteral("4711"));
        QCOMPARE(col("NOMBRE"), QStringLiteral("Ana María"));
        QVERIFY(QRegularExpression(QStringLiteral("^2026-03-02 09:3\\d:\\d\\d$")).match(col("FECHA")).hasMatch());
        QCOMPARE(col("TACIERTOS"), QStringLiteral("6"));
        QCOMPARE(col("TANTICIPOS"), QStringLiteral("1"));
        QCOMPARE(col("TSINRESP"), QStringLiteral("1"));
        QCOMPARE(col("TDESVPROM"), QStringLiteral("50")); // (3 * 42 + 3 * 57) / 6 = 49.5, to even
        QCOMPARE(col("DISTPROMDE"), QStringLiteral("0.9915"));
        QVERIFY(s.value(QStringLiteral("PORCENPROM")).isNull());
        QCOMPARE(col("VER_BAREMO"), QStringLiteral("2"));
        QCOMPARE(col("RANGO_APRO"), QStringLiteral("(T.M.D <= 400 ms.)"));
        QCOMPARE(col("TMD_RANGO"), QStringLiteral("<= 400"));
        QCOMPARE(col("VALORT_TMD"), QString::number(qint64(std::trunc(10.0 * (50 - 180.5) / 60.25 + 50.0))));
        QVERIFY(!s.next());

        QCOMPARE(klov::testing::leerDatExamen(c.dir, QStringLiteral("CC12345678_154"), QStringLiteral("percepcion.dat")), dat);
        QCOMPARE(c.dir.read(QStringLiteral("red/percepcion.dat")), dat);
        QCOMPARE(settpru::leer()[18], QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155);
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOPERCEPCION, 1);
        QVERIFY(c.tonos.log.contains(QStringLiteral("on1")) && c.tonos.log.contains(QStringLiteral("on2")));
        QVERIFY(!c.tonos.on[1] && !c.tonos.on[2]);
    }
};

QTEST_MAIN(TstPercepcionE2E)
#include "tst_percepcion_e2e.moc"
