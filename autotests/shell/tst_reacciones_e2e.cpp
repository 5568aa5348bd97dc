// End-to-end multiple reactions run: sequencer, real window (offscreen), real panel link and the
// panel emulator; the series orders come from a seeded random source, so the script knows every
// stimulus. Checks the work-table rows, "reaccion.dat" byte for byte in the exam and share
// folders, the progress file's done line and the exam-number advance.
#include "corridapruebas.h"
#include "evaluadocorrida.h"
#include "core/baremos.h"
#include "battery/reacciones/reacciones.h"

#include <QRegularExpression>
#include <QtTest>
#include <cmath>

using namespace klov;
using namespace klov::prueba;

namespace {

struct Esperado {
    QString result;
    qint32 pedido, contestado, tiempo;
    int codigo;
};

QString t(double dato, double media, double estandar)
{
    return QString::number(qint64(std::trunc(10.0 * (dato - media) / estandar + 50.0)));
}

int codigoDe(int mascara)
{
    switch (mascara) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    default: return 0;
    }
}

} // namespace

class TstReaccionesE2E : public QObject {
    Q_OBJECT
private slots:
    void corridaCompleta()
    {
        klov::testing::CorridaBase c;
        QVERIFY2(c.preparar(settpru::Reacciones), qPrintable(c.error));
        klov::testing::evaluadoDeCorrida();
        BAREMOS.RANGO_APROREACCION = QStringLiteral("(T.M.R.R <= 750 ms.),(T.M.R.A <= 740 ms.),(Errores <= 7)");
        BAREMOS.RESUMEN_RM_TMRR_RANGO = QStringLiteral("<= 750");
        BAREMOS.RESUMEN_RM_TMRA_RANGO = QStringLiteral("<= 740");
        BAREMOS.RESUMEN_RM_ERR_RANGO = QStringLiteral("<= 7");
        BAREMOS.RM_TMRR_MEDIA = 610.5;
        BAREMOS.RM_TMRR_ESTANDAR = 101.25;
        BAREMOS.RM_TMRA_MEDIA = 600;
        BAREMOS.RM_TMRA_ESTANDAR = 98;
        BAREMOS.RM_ERR_MEDIA = 3;
        BAREMOS.RM_ERR_ESTANDAR = 2.5;

        // Rows of the order table: trial 5, 9, 19; evaluation 19 again, then 2, 30, 14, 22, 7.
        const QList<int> filas = {5, 9, 19, 2, 30, 14, 22, 7};
        for (int f : filas)
            c.random.script.push_back(f - 1);
        QList<qint32> orden; // the 36 evaluation stimuli
        for (int f : {19, 2, 30, 14, 22, 7})
            for (int slot = 0; slot < 6; ++slot)
                orden << reacciones::estimuloDeValor(reacciones::defaultDato[size_t(f - 1)][size_t(slot)]);

        // The evaluation's answers: mostly right at varying panel times; a wrong input, a missed
        // answer stimulus, a press on each no-go stimulus of the fourth series.
        QList<int> mascaras, tiempos;
        QList<Esperado> esperado;
        for (int i = 0; i < 36; ++i) {
            const qint32 e = orden[i];
            const int ms = 300 + (i * 37) % 400;
            int m = reacciones::mascaraEsperada(e);
            if (i == 3 || i == 25)
                m = m == 1 ? 2 : 1; // a wrong input (or a press on a no-go stimulus)
            if (i == 7 && e <= 4)
                m = 0; // missed
            if (i >= 18 && i < 24 && e >= 5)
                m = 8; // pressed on a no-go stimulus
            mascaras << m;
            tiempos << ms;
            if (m == 0)
                esperado << (e <= 4 ? Esperado{QStringLiteral("Sin Respuesta"), e, 0, 0, 5}
                                    : Esperado{QStringLiteral("Acierto Sin Respuesta"), e, 0, 0, 2});
            else if (e <= 4 && m == reacciones::mascaraEsperada(e))
                esperado << Esperado{QStringLiteral("Acierto"), e, codigoDe(m), ms, 1};
            else
                esperado << Esperado{QStringLiteral("Error"), e, codigoDe(m), ms, 3};
        }

        klov::testing::Capturas capturas;
        capturas.prefijo = QStringLiteral("reacciones_");
        capturas.pantallas.prueba = QStringLiteral("reacciones");
        auto clave = [](const ReaccionesLogica &l) -> QString {
            static const char *nombres[] = {"", "rectangulo_azul", "elipse_amarilla", "tono_agudo", "tono_grave",
                                            "rombo_rojo", "cruz_verde"};
            switch (l.ESTADO) {
            case INICIADO: return QStringLiteral("01_titulo");
            case PANTALLAINICIOENSAYO: return QStringLiteral("02_instrucciones_ensayo");
            case PANTALLARESULTADOFASEENSAYO: return QStringLiteral("07_resultados_ensayo");
            case PANTALLAINICIOPRUEBA: return QStringLiteral("08_instrucciones_evaluacion");
            case PANTALLAFINALPRUEBA: return QStringLiteral("09_fin_prueba");
            case ENENSAYO: break;
            default: return QString();
            }
            if (l.PINTARESTIMULO)
                return QString(); // the frame waits for the panel's "P"
            if (l.ESTADOESTIMULO == ENESTIMULO)
                return QStringLiteral("03_estimulo_") + QString::fromLatin1(nombres[l.NUM_ESTIMULO % 7]);
            if (l.ESTADOESTIMULO == ENMENSAJEESTIMULO) {
                if (l.NOACERTOENSAYO)
                    return QStringLiteral("05_debe_responder");
                if (l.ACIERTO_)
                    return QStringLiteral("04_bien");
                if (l.RESPUESTAERRONEA && l.NUM_ESTIMULO >= 5)
                    return QStringLiteral("06_no_haciendo_nada");
            }
            return QString();
        };
        bool fallaEnsayo = false, nogoEnsayo = false;
        QList<qint32> vistosEnsayo, vistosPrueba;
        int respondidos = 0;
        quint64 ultimoInicio = ~0ull;
        bool receptor = false;
        const bool ok = c.correrPaso<TFormReacciones>(
            2, [](QWidget *o, PruebaEntorno e) { return new TFormReacciones(o, e); },
            [&](TFormReacciones *w) {
                ReaccionesLogica &l = *w->reacciones();
                receptor = MDIPRINCIPAL.REACCIONES_ == w && panelReceiver(PanelReceiver::Reacciones) == w;
                for (int vuelta = 0; vuelta < 400000; ++vuelta) {
                    if (!c.esperarEnlace())
                        return false;
                    if (l.cerrada())
                        return true;
                    capturas.tomar(w, clave(l));
                    switch (l.ESTADO) {
                    case INICIADO:
                    case PANTALLAINICIOENSAYO:
                    case PANTALLARESULTADOFASEENSAYO:
                    case PANTALLAINICIOPRUEBA:
                    case PANTALLAFINALPRUEBA:
                        if (!c.tocar(1, 0))
                            return false;
                        continue;
                    default:
                        break;
                    }
                    if (l.ESTADO == ENENSAYO && l.NOACERTOENSAYO && !l.PINTARESTIMULO) {
                        c.clock.advance(700); // the expected indicator is marked (it blinks every 600 ms)
                        capturas.tomar(w, QStringLiteral("05_debe_responder_intermitente"));
                        if (!c.esperarEnlace() || !c.tocar(reacciones::mascaraEsperada(l.NUM_ESTIMULO), 777))
                            return false;
                        continue;
                    }
                    // A stimulus on show (its frame painted on the panel's "P"): answer it once.
                    if (l.ESTADOESTIMULO == ENESTIMULO && !l.PINTARESTIMULO && l.MEMOMILISEGUNDOS1 != ultimoInicio) {
                        ultimoInicio = l.MEMOMILISEGUNDOS1;
                        if (l.ESTADO == ENENSAYO) {
                            vistosEnsayo << l.NUM_ESTIMULO;
                            int m = reacciones::mascaraEsperada(l.NUM_ESTIMULO);
                            if (!m && !nogoEnsayo) {
                                nogoEnsayo = true; // a press on the first no-go stimulus
                                m = prueba::MANOIZQ;
                            } else if (m && !fallaEnsayo) {
                                fallaEnsayo = true; // the first answer stimulus is missed
                                m = 0;
                            }
                            if (m && !c.tocar(m, 350))
                                return false;
                        } else {
                            vistosPrueba << l.NUM_ESTIMULO;
                            const int i = respondidos++;
                            if (i < mascaras.size() && mascaras[i] && !c.tocar(mascaras[i], tiempos[i]))
                                return false;
                        }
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
        QVERIFY(receptor);
        QVERIFY(!MDIPRINCIPAL.REACCIONES_);
        QCOMPARE(vistosPrueba, orden);
        QCOMPARE(vistosEnsayo.size(), 18);
        QCOMPARE(c.comandos.first(), QStringLiteral("F"));
        QCOMPARE(c.comandos.at(1), QStringLiteral("A"));
        QCOMPARE(c.comandos.last(), QStringLiteral("F"));

        // Work tables: the items ...
        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, ESTPED, "
                                               "ESTCONTE, TIEMPO from bd_reaccion order by ITEM"));
        int n = 0;
        QByteArray dat;
        qint64 sumaA = 0, sumaE = 0;
        int nA = 0, nAcs = 0, nE = 0, nS = 0;
        while (q.next()) {
            QVERIFY(n < esperado.size());
            const Esperado &e = esperado[n];
            QCOMPARE(q.value(0).toInt(), n);
            QCOMPARE(q.value(1).toInt(), 154);
            QCOMPARE(q.value(2).toInt(), 4711);
            QCOMPARE(q.value(3).toString(), QStringLiteral("CC"));
            QCOMPARE(q.value(4).toString(), QStringLiteral("12345678"));
            QCOMPARE(q.value(5).toString(), e.result);
            QCOMPARE(q.value(6).toString(), reacciones::nombreBD(e.pedido));
            QCOMPARE(q.value(7).toString(), reacciones::nombreBD(e.contestado));
            QCOMPARE(q.value(8).toString(), QString::number(e.tiempo));
            dat += QStringLiteral("1767225600,\"CC\",\"12345678\",%1,%2,%3,%4\r\n")
                       .arg(e.codigo).arg(e.pedido).arg(e.contestado).arg(e.tiempo).toUtf8();
            switch (e.codigo) {
            case 1: ++nA; sumaA += e.tiempo; break;
            case 2: ++nAcs; break;
            case 3: ++nE; sumaE += e.tiempo; break;
            default: ++nS; break;
            }
            ++n;
        }
        QCOMPARE(n, 36);
        // Every stimulus is announced with "X", the tones too; the frame that closes a missed
        // response window of the evaluation is requested while the stimulus stage lasts, so it is
        // announced as a stimulus frame as well.
        QCOMPARE(c.comandos.count(QStringLiteral("X")), 18 + 36 + nS);
        QVERIFY(nE >= 3 && nS >= 1 && nAcs >= 6);
        // ... and the summary, every column.
        QSqlQuery s = db.select(QStringLiteral("select * from bd_reaccion_resumen"));
        QVERIFY(s.next());
        const int ptiempos = int(std::nearbyint(double(sumaA + sumaE) / (nA + nE)));
        const int ptiempacie = int(std::nearbyint(double(sumaA) / nA));
        auto col = [&](const char *k) { return s.value(QString::fromLatin1(k)).toString(); };
        QCOMPARE(col("NEXAMEN"), QStringLiteral("154"));
        QCOMPARE(col("NREFERENCIA"), QStringLiteral("4711"));
        QCOMPARE(col("NOMBRE"), QStringLiteral("Ana María"));
        QCOMPARE(col("APELLIDO"), QStringLiteral("Gómez Peña"));
        QVERIFY(QRegularExpression(QStringLiteral("^2026-03-02 09:3\\d:\\d\\d$")).match(col("FECHA")).hasMatch());
        QCOMPARE(col("TACIERTOS"), QString::number(nA + nAcs));
        QCOMPARE(col("TERRORES"), QString::number(nE));
        QCOMPARE(col("TANTICIPOS"), QStringLiteral("0"));
        QCOMPARE(col("TSINRESP"), QString::number(nS));
        QCOMPARE(col("PTIEMPOS"), QString::number(ptiempos));
        QCOMPARE(col("PTIEMPACIE"), QString::number(ptiempacie));
        QCOMPARE(col("VER_BAREMO"), QStringLiteral("2"));
        QCOMPARE(col("RANGO_APRO"), BAREMOS.RANGO_APROREACCION);
        QCOMPARE(col("TMRR_RANGO"), QStringLiteral("<= 750"));
        QCOMPARE(col("TMRA_RANGO"), QStringLiteral("<= 740"));
        QCOMPARE(col("ERR_RANGO"), QStringLiteral("<= 7"));
        QCOMPARE(col("VALORT_TMRR"), t(ptiempos, 610.5, 101.25));
        QCOMPARE(col("VALORT_TMRA"), t(ptiempacie, 600, 98));
        QCOMPARE(col("VALORT_ERR"), t(nE + nS, 3, 2.5));
        QVERIFY(!s.next());

        // The flat file, byte for byte, in the exam folder and the share folder.
        QCOMPARE(klov::testing::leerDatExamen(c.dir, QStringLiteral("CC12345678_154"), QStringLiteral("reaccion.dat")), dat);
        QCOMPARE(c.dir.read(QStringLiteral("red/reaccion.dat")), dat);
        // The done line of the progress file; the exam number moved on.
        const QStringList lineas = settpru::leer();
        QCOMPARE(lineas[10], QStringLiteral("1"));
        QCOMPARE(lineas[8], QStringLiteral("0"));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155);
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOREACCIONES, 1);
        // Both tones sounded and are silent at the end.
        QVERIFY(c.tonos.log.contains(QStringLiteral("on1")) && c.tonos.log.contains(QStringLiteral("on2")));
        QVERIFY(!c.tonos.on[1] && !c.tonos.on[2]);
    }
};

QTEST_MAIN(TstReaccionesE2E)
#include "tst_reacciones_e2e.moc"
