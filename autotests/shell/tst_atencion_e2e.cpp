// End-to-end attention run: sequencer, real window (offscreen), real panel link and the panel
// emulator answering every "X" at known panel times; checks the work-table rows, "atencion.dat"
// byte for byte and the progress file's done line. With KLOV_CAPTURAS=<folder> set it also saves
// a PNG of every screen of the test.
#include "corridaatencion.h"
#include "evaluadocorrida.h"
#include "pantallas.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace klov;
using klov::testing::CorridaAtencion;

namespace {

struct Esperado {
    QString result;
    qint32 pedido, contestado, tiempo;
    int codigo;
};

QString nombre(qint32 c)
{
    return atencion::nombreEstimulo(c);
}

QString t(double dato, double media, double estandar)
{
    return QString::number(qint64(std::trunc(10.0 * (dato - media) / estandar + 50.0)));
}

} // namespace

class TstAtencionE2E : public QObject {
    Q_OBJECT
private slots:
    void corridaCompleta()
    {
        CorridaAtencion c;
        QVERIFY2(c.preparar(), qPrintable(c.error));
        klov::testing::evaluadoDeCorrida();
        BAREMOS.RANGO_APROATENCION = QStringLiteral("TMRR <= 715, TMRA <= 714, ERR <= 8");
        BAREMOS.RESUMEN_AC_TMRR_RANGO = QStringLiteral("<= 715");
        BAREMOS.RESUMEN_AC_TMRA_RANGO = QStringLiteral("<= 714");
        BAREMOS.RESUMEN_AC_ERR_RANGO = QStringLiteral("<= 8");
        BAREMOS.AC_TMRR_MEDIA = 520.5;
        BAREMOS.AC_TMRR_ESTANDAR = 95.25;
        BAREMOS.AC_TMRA_MEDIA = 505;
        BAREMOS.AC_TMRA_ESTANDAR = 90;
        BAREMOS.AC_ERR_MEDIA = 4;
        BAREMOS.AC_ERR_ESTANDAR = 3.5;

        // Trial: the first answer wrong (then corrected by the driver), the rest right.
        for (int i = 0; i < 12; ++i) {
            const qint32 est = atencion::ORDENESTIMULOS[size_t(i % 4 + 1)];
            c.respuestas << CorridaAtencion::Respuesta{i == 0 ? prueba::MANOIZQ : CorridaAtencion::mascaraCorrecta(est),
                                                       350 + i};
        }
        c.incidentesEnsayo = true;
        // Evaluation: right answers at varying panel times, one wrong input, one missing
        // response, one press of two inputs at once.
        QList<Esperado> esperado;
        qint32 ultimoCodigo = 0;
        for (int i = 0; i < 60; ++i) {
            const qint32 est = atencion::ORDENESTIMULOS[size_t(i % 4 + 1)];
            const int tiempo = 300 + (i * 37) % 400;
            if (i == 10) {
                const qint32 otro = est % 4 + 1;
                c.respuestas << CorridaAtencion::Respuesta{CorridaAtencion::mascaraCorrecta(otro), 520};
                esperado << Esperado{QStringLiteral("Error"), est, otro, 520, 3};
                ultimoCodigo = otro;
            } else if (i == 20) {
                c.respuestas << CorridaAtencion::Respuesta{0, 0};
                esperado << Esperado{QStringLiteral("Sin Respuesta"), est, 0, 0, 5};
            } else if (i == 33) {
                c.respuestas << CorridaAtencion::Respuesta{prueba::MANOIZQ | prueba::MANODER, 610};
                esperado << Esperado{QStringLiteral("Error"), est, ultimoCodigo, 610, 3};
            } else {
                c.respuestas << CorridaAtencion::Respuesta{CorridaAtencion::mascaraCorrecta(est), tiempo};
                esperado << Esperado{QStringLiteral("Acierto"), est, est, tiempo, 1};
                ultimoCodigo = est;
            }
        }

        const QString capturas = qEnvironmentVariable("KLOV_CAPTURAS");
        QSet<QString> hechas;
        if (!capturas.isEmpty())
            QDir().mkpath(capturas);
        int triangulosEnPantalla = 0;
        klov::testing::Pantallas vistas;
        vistas.prueba = QStringLiteral("atencion");
        // The edit that holds the focus for F2 shows nothing at the top left: no focus frame, no
        // cursor; its two columns are those beside it.
        QString bordeFoco;
        c.pantallaAsentada = [&](TFormAtencion *w, const QString &k) {
            vistas.mirar(w, k);
            const QImage i = w->grab().toImage();
            for (int y = 0; y < 26 && bordeFoco.isEmpty(); ++y) {
                for (int x = 0; x < 2; ++x) {
                    if (i.pixel(x, y) != i.pixel(x + 4, y))
                        bordeFoco = QStringLiteral("%1: pixel %2,%3 differs from the one beside it").arg(k).arg(x).arg(y);
                }
            }
        };
        c.pantalla = [&](TFormAtencion *w, const QString &k) {
            // A stimulus frame is on the screen as soon as its "P" has been handled.
            if (k == QLatin1String("03_estimulo_triangulo")
                && w->panel_Estimulo()->grab().toImage().pixelColor(275, 150) == QColor(0, 128, 0))
                ++triangulosEnPantalla;
            if (capturas.isEmpty() || hechas.contains(k))
                return;
            hechas.insert(k);
            w->grab().save(QDir(capturas).filePath(k + QStringLiteral(".png")));
        };
        bool receptorVisto = false;
        c.alMostrar = [&](TFormAtencion *w) {
            receptorVisto = MDIPRINCIPAL.ATENCION_ == w && panelReceiver(PanelReceiver::Atencion) == w;
        };

        QVERIFY2(c.correr(), qPrintable(c.error));
        // Every screen as the examinee sees it: the screen against a full render, and against the
        // reference table.
        const QString pantallas = vistas.resultado();
        QVERIFY2(bordeFoco.isEmpty(), qPrintable(bordeFoco));
        QVERIFY2(pantallas.isEmpty(), qPrintable(pantallas));
        QVERIFY(receptorVisto);
        QVERIFY(triangulosEnPantalla >= 3);
        QVERIFY(!MDIPRINCIPAL.ATENCION_);
        QVERIFY(!panelReceiver(PanelReceiver::Atencion));
        QCOMPARE(MDIPRINCIPAL.CONTROLPRUEBAS, 7);
        // 72 stimuli, and the frame that the missing response's end requests while the stimulus
        // is still the current one.
        QCOMPARE(c.comandos.count(QStringLiteral("X")), 72 + 1);
        QCOMPARE(c.comandos.first(), QStringLiteral("F"));
        QCOMPARE(c.comandos.mid(1, 1), QStringList{QStringLiteral("A")});
        QCOMPARE(c.comandos.last(), QStringLiteral("F"));

        // Work tables: the items ...
        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, ESTPED, "
                                               "ESTCONTE, TIEMPO from bd_atencion order by ITEM"));
        int n = 0;
        QByteArray dat;
        qint64 sumaA = 0, sumaE = 0;
        int nA = 0, nE = 0, nS = 0;
        while (q.next()) {
            QVERIFY(n < esperado.size());
            const Esperado &e = esperado[n];
            QCOMPARE(q.value(0).toInt(), n);
            QCOMPARE(q.value(1).toInt(), 154);
            QCOMPARE(q.value(2).toInt(), 4711);
            QCOMPARE(q.value(3).toString(), QStringLiteral("CC"));
            QCOMPARE(q.value(4).toString(), QStringLiteral("12345678"));
            QCOMPARE(q.value(5).toString(), e.result);
            QCOMPARE(q.value(6).toString(), nombre(e.pedido));
            QCOMPARE(q.value(7).toString(), nombre(e.contestado));
            QCOMPARE(q.value(8).toString(), QString::number(e.tiempo));
            dat += QStringLiteral("1767225600,\"CC\",\"12345678\",%1,%2,%3,%4\r\n")
                       .arg(e.codigo).arg(e.pedido).arg(e.contestado).arg(e.tiempo).toUtf8();
            if (e.codigo == 1) {
                ++nA;
                sumaA += e.tiempo;
            } else if (e.codigo == 3) {
                ++nE;
                sumaE += e.tiempo;
            } else {
                ++nS;
            }
            ++n;
        }
        QCOMPARE(n, 60);
        // ... and the summary, every column.
        QSqlQuery s = db.select(QStringLiteral("select * from bd_atencion_resumen"));
        QVERIFY(s.next());
        const int ptiempos = int(std::nearbyint(double(sumaA + sumaE) / (nA + nE)));
        const int ptiempacie = int(std::nearbyint(double(sumaA) / nA));
        auto col = [&](const char *c) { return s.value(QString::fromLatin1(c)).toString(); };
        QCOMPARE(col("NEXAMEN"), QStringLiteral("154"));
        QCOMPARE(col("NREFERENCIA"), QStringLiteral("4711"));
        QCOMPARE(col("TIPODOC"), QStringLiteral("CC"));
        QCOMPARE(col("NDOCUMENTO"), QStringLiteral("12345678"));
        QCOMPARE(col("NOMBRE"), QStringLiteral("Ana María"));
        QCOMPARE(col("APELLIDO"), QStringLiteral("Gómez Peña"));
        QVERIFY(QRegularExpression(QStringLiteral("^2026-03-02 09:3\\d:\\d\\d$")).match(col("FECHA")).hasMatch());
        QCOMPARE(col("TACIERTOS"), QString::number(nA));
        QCOMPARE(col("TERRORES"), QString::number(nE));
        QCOMPARE(col("TANTICIPOS"), QStringLiteral("0"));
        QCOMPARE(col("TSINRESP"), QString::number(nS));
        QCOMPARE(col("PTIEMPOS"), QString::number(ptiempos));
        QCOMPARE(col("PTIEMPACIE"), QString::number(ptiempacie));
        QCOMPARE(col("VER_BAREMO"), QStringLiteral("2"));
        QCOMPARE(col("RANGO_APRO"), BAREMOS.RANGO_APROATENCION);
        QCOMPARE(col("TMRR_RANGO"), QStringLiteral("<= 715"));
        QCOMPARE(col("TMRA_RANGO"), QStringLiteral("<= 714"));
        QCOMPARE(col("ERR_RANGO"), QStringLiteral("<= 8"));
        QCOMPARE(col("VALORT_TMRR"), t(ptiempos, 520.5, 95.25));
        QCOMPARE(col("VALORT_TMRA"), t(ptiempacie, 505, 90));
        QCOMPARE(col("VALORT_ERR"), t(nE + nS, 4, 3.5));
        QVERIFY(!s.next());

        // The flat file, byte for byte, in the exam folder and the share folder.
        const QString examen = c.dir.path() + QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
            + QStringLiteral("/CC12345678_154/atencion.dat");
        QFile f(examen);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), dat);
        QCOMPARE(c.dir.read(QStringLiteral("red/atencion.dat")), dat);
        // The done line of the progress file; the exam number moved on.
        QCOMPARE(settpru::leer()[8], QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155);
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOATENCION, 1);
        // The high tone sounded on the sink, at least 18 times over the run (a lower bound, not
        // the exact number of tone stimuli), and it is off at the end.
        QVERIFY(c.tonos.log.count(QStringLiteral("on1")) >= 18);
        QVERIFY(!c.tonos.on[1]);
        if (!capturas.isEmpty())
            QCOMPARE(hechas.size(), 14);
    }
};

QTEST_MAIN(TstAtencionE2E)
#include "tst_atencion_e2e.moc"
