// End-to-end braking run: sequencer, real window (offscreen), real panel link and the panel
// emulator sending the pedal frames of a script of trials (hits with known release and brake
// times, a missed green, an anticipation, a wrong input, both pedals). Checks the work-table rows,
// "frenado.dat" byte for byte in the exam and share folders and the progress file's done line.
#include "corridapruebas.h"
#include "evaluadocorrida.h"
#include "core/baremos.h"
#include "battery/frenado/frenado.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace klov;
using namespace klov::frenado;

class TstFrenadoE2E : public QObject {
    Q_OBJECT
private slots:
    void corridaCompleta()
    {
        klov::testing::CorridaBase c;
        QVERIFY2(c.preparar(settpru::Frenado), qPrintable(c.error));
        klov::testing::evaluadoDeCorrida();
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 155; // another test of the exam saved before
        MDIPRINCIPAL.REPETIR_EXAMEN = 1;
        BAREMOS.RESUMEN_RF_TPR_RANGO = QStringLiteral("<= 798");
        BAREMOS.RANGO_APROFRENADO = QStringLiteral("(T.P.R <= 798 ms.)");
        BAREMOS.RF_TPR_MEDIA = 480.5;
        BAREMOS.RF_TPR_ESTANDAR = 90.25;

        // Trials: H hit, N accelerator never pressed, A released while green, W hand button in
        // the red, B both pedals in the red (no item, the trial runs again).
        const QString ensayo = QStringLiteral("HNHH");
        const QString prueba = QStringLiteral("HNHAHWHBHHHHHH");
        struct Esperado {
            int codigo, parcial, total;
        };
        QList<Esperado> esperado;
        int hit = 0;
        for (QChar k : prueba) {
            if (k == u'H') {
                esperado << Esperado{1, 250 + 7 * hit, 420 + 11 * hit};
                ++hit;
            } else if (k == u'N') {
                esperado << Esperado{5, 0, 0};
            } else if (k == u'A') {
                esperado << Esperado{4, 0, 0};
            } else if (k == u'W') {
                esperado << Esperado{3, 0, 0};
            }
        }
        QCOMPARE(hit, 10);

        klov::testing::Capturas capturas;
        capturas.prefijo = QStringLiteral("frenado_");
        capturas.pantallas.prueba = QStringLiteral("frenado");
        auto clave = [](const FrenadoLogica &l) -> QString {
            switch (l.ESTADO) {
            case prueba::INICIADO: return QStringLiteral("01_titulo");
            case prueba::PANTALLAINICIOENSAYO: return QStringLiteral("02_instrucciones_ensayo");
            case prueba::PANTALLARESULTADOFASEENSAYO: return QStringLiteral("07_resultados_ensayo");
            case prueba::PANTALLAINICIOPRUEBA: return QStringLiteral("08_instrucciones_evaluacion");
            case prueba::PANTALLAFINALPRUEBA: return QStringLiteral("09_fin_prueba");
            case prueba::ENENSAYO: break;
            default: return QString();
            }
            if (l.PINTARESTIMULO)
                return QString();
            if (l.ESTADOESTIMULO == ENESTIMULOVERDE)
                return QStringLiteral("03_bola_verde");
            if (l.ESTADOESTIMULO == ENESTIMULOROJO)
                return QStringLiteral("04_bola_roja");
            const QStringList t = l.retroalimentacion();
            if (t.value(0) == QLatin1String("Bien!"))
                return QStringLiteral("05_bien");
            if (t.value(1).startsWith(QLatin1String("Debe Responder con pedal derecho")))
                return QStringLiteral("06_debe_responder_pedal_derecho");
            return QString();
        };
        int intento = -1;       // attempt of the running phase (one per pause)
        bool enPausa = false;
        bool hecho = false;     // this attempt's scripted input was sent
        int aciertoN = 0;
        bool evaluacion = false;
        QStringList textosEnsayo;
        const bool ok = c.correrPaso<TFormFrenado>(
            3, [](QWidget *o, PruebaEntorno e) { return new TFormFrenado(o, e); },
            [&](TFormFrenado *w) {
                FrenadoLogica &l = *w->frenado();
                for (int vuelta = 0; vuelta < 400000; ++vuelta) {
                    if (!c.esperarEnlace())
                        return false;
                    if (l.cerrada())
                        return true;
                    capturas.tomar(w, clave(l));
                    switch (l.ESTADO) {
                    case prueba::INICIADO:
                    case prueba::PANTALLAINICIOENSAYO:
                    case prueba::PANTALLARESULTADOFASEENSAYO:
                    case prueba::PANTALLAINICIOPRUEBA:
                    case prueba::PANTALLAFINALPRUEBA:
                        if (l.ESTADO == prueba::PANTALLARESULTADOFASEENSAYO)
                            textosEnsayo << l.control(QStringLiteral("Label_Resultados2A2")).texto
                                         << l.control(QStringLiteral("Label_Resultados2A3")).texto;
                        if (l.ESTADO == prueba::PANTALLAINICIOPRUEBA) {
                            evaluacion = true;
                            intento = -1;
                        }
                        if (!c.tocar(1, 0))
                            return false;
                        continue;
                    default:
                        break;
                    }
                    const QString &plan = evaluacion ? prueba : ensayo;
                    const bool pausa = l.ESTADOESTIMULO == ENPAUSAESTIMULO;
                    if (pausa && !enPausa) {
                        ++intento;
                        hecho = false;
                    }
                    enPausa = pausa;
                    const QChar k = intento >= 0 && intento < plan.size() ? plan[intento] : QChar(u'H');
                    const bool pintado = !l.PINTARESTIMULO;
                    if (pausa && pintado && k != u'N' && c.emu.buttons() == 0 && !hecho) {
                        if (!c.presionar(PEDALDERECHO, 0)) // the accelerator, held
                            return false;
                        continue;
                    }
                    if (l.ESTADOESTIMULO == ENESTIMULOVERDE && pintado && k == u'A' && !hecho) {
                        hecho = true;
                        if (!c.soltar(100))
                            return false;
                        continue;
                    }
                    if (l.ESTADOESTIMULO == ENESTIMULOROJO && pintado && !hecho) {
                        hecho = true;
                        if (k == u'H') {
                            const int j = evaluacion ? aciertoN++ : 0;
                            const int parcial = evaluacion ? 250 + 7 * j : 300, total = evaluacion ? 420 + 11 * j : 470;
                            if (!c.soltar(parcial) || !c.presionar(PEDALIZQUIERDO, total) || !c.soltar(total + 60))
                                return false;
                        } else if (k == u'W') {
                            if (!c.presionar(PEDALDERECHO | 1, 200))
                                return false;
                        } else if (k == u'B') {
                            if (!c.presionar(PEDALDERECHO | PEDALIZQUIERDO, 150))
                                return false;
                        }
                        continue;
                    }
                    if (l.ESTADOESTIMULO == ENMENSAJEESTIMULO && c.emu.buttons() != 0 && hecho) {
                        if (!c.soltar(999))
                            return false;
                        continue;
                    }
                    c.clock.advance(10);
                }
                return c.fallar(QStringLiteral("the test did not end"));
            });
        QVERIFY2(ok, qPrintable(c.error));
        // Every screen as the examinee sees it: the screen against a full render, and against the
        // reference table.
        const QString pantallas = capturas.pantallas.resultado();
        QVERIFY2(pantallas.isEmpty(), qPrintable(pantallas));
        QCOMPARE(textosEnsayo, (QStringList{"Aciertos: 3", "Errores: 0"})); // the miss is not a wrong input
        QCOMPARE(c.comandos.first(), QStringLiteral("F"));
        QCOMPARE(c.comandos.at(1), QStringLiteral("A"));
        QCOMPARE(c.comandos.last(), QStringLiteral("F"));
        // "v" ends every trial but the one restarted at once by the release of both pedals.
        QCOMPARE(c.comandos.count(QStringLiteral("v")), 4 + 13);

        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, "
                                               "TIEMPOPARC, TIEMPOTOTA from bd_frenado order by ITEM"));
        static const QHash<int, QString> texto{{1, "Acierto"}, {3, "Error"}, {4, "Anticipo"}, {5, "Sin Respuesta"}};
        int n = 0;
        QByteArray dat;
        qint64 sumaP = 0, sumaT = 0;
        while (q.next()) {
            QVERIFY(n < esperado.size());
            const Esperado &e = esperado[n];
            QCOMPARE(q.value(0).toInt(), n);
            QCOMPARE(q.value(1).toInt(), 154); // the exam's own number, as its summary row
            QCOMPARE(q.value(2).toInt(), 4711);
            QCOMPARE(q.value(3).toString(), QStringLiteral("CC"));
            QCOMPARE(q.value(4).toString(), QStringLiteral("12345678"));
            QCOMPARE(q.value(5).toString(), texto.value(e.codigo));
            QCOMPARE(q.value(6).toString(), QString::number(e.parcial));
            QCOMPARE(q.value(7).toString(), QString::number(e.total));
            dat += QStringLiteral("1767225600,\"CC\",\"12345678\",%1,%2,%3\r\n").arg(e.codigo).arg(e.parcial).arg(e.total).toUtf8();
            sumaP += e.parcial;
            sumaT += e.total;
            ++n;
        }
        QCOMPARE(n, esperado.size());
        QSqlQuery s = db.select(QStringLiteral("select * from bd_frenado_resumen"));
        QVERIFY(s.next());
        auto col = [&](const char *k) { return s.value(QString::fromLatin1(k)).toString(); };
        const qint64 ptot = sumaT / 10;
        QCOMPARE(col("NEXAMEN"), QStringLiteral("154"));
        QCOMPARE(col("NREFERENCIA"), QStringLiteral("4711"));
        QCOMPARE(col("NOMBRE"), QStringLiteral("Ana María"));
        QCOMPARE(col("APELLIDO"), QStringLiteral("Gómez Peña"));
        QVERIFY(QRegularExpression(QStringLiteral("^2026-03-02 09:3\\d:\\d\\d$")).match(col("FECHA")).hasMatch());
        QCOMPARE(col("TDETENCION"), QStringLiteral("10"));
        QCOMPARE(col("TANTICIPOS"), QStringLiteral("1"));
        QCOMPARE(col("TSINRESP"), QStringLiteral("1"));
        QCOMPARE(col("PTIEMPOPAR"), QString::number(sumaP / 10)); // truncated
        QCOMPARE(col("PTIEMPTOTA"), QString::number(ptot));
        QCOMPARE(col("VER_BAREMO"), QStringLiteral("2"));
        QCOMPARE(col("RANGO_APRO"), QStringLiteral("(T.P.R <= 798 ms.)"));
        QCOMPARE(col("TPR_RANGO"), QStringLiteral("<= 798"));
        QCOMPARE(col("VALORT_TPR"), QString::number(qint64(std::trunc(10.0 * (double(ptot) - 480.5) / 90.25 + 50.0))));
        QVERIFY(!s.next());

        QCOMPARE(klov::testing::leerDatExamen(c.dir, QStringLiteral("CC12345678_154"), QStringLiteral("frenado.dat")), dat);
        QCOMPARE(c.dir.read(QStringLiteral("red/frenado.dat")), dat);
        QCOMPARE(settpru::leer()[12], QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155); // not the first test of the exam: no advance
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOFRENADO, 1);
        QVERIFY(c.tonos.log.isEmpty()); // this test plays no tones
    }
};

QTEST_MAIN(TstFrenadoE2E)
#include "tst_frenado_e2e.moc"
