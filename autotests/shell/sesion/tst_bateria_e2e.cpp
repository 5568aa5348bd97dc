// End-to-end runs of the six battery tests (autotests/support/corridasbateria.h): each test's
// scripted examinee through the sequencer, the real window (offscreen), the real panel link and
// the panel emulator. Every run is compared with its data: every screen against its full render
// and reference table, the panel commands, the work-table rows and summaries (a mismatch names
// the row and column), the flat file byte for byte in the exam and share folders, the progress
// file's done line, the exam number and the save count; then the checks only that test has.
#include "corridasbateria.h"

#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {

void comprobarAtencion(CasoAtencion &a)
{
    QVERIFY2(a.bordeFoco.isEmpty(), qPrintable(a.bordeFoco));
    QVERIFY(a.receptorVisto);
    QVERIFY(a.triangulosEnPantalla >= 3);
    QVERIFY(!MDIPRINCIPAL.ATENCION_);
    QVERIFY(!panelReceiver(PanelReceiver::Atencion));
    QCOMPARE(MDIPRINCIPAL.CONTROLPRUEBAS, 7);
    QCOMPARE(a.items.size(), 60);
    // 72 stimuli, and the frame that the missing response's end requests while the stimulus
    // is still the current one.
    QCOMPARE(a.c.comandos.count(QStringLiteral("X")), 72 + 1);
    // The high tone sounded on the sink, at least 18 times over the run (a lower bound, not
    // the exact number of tone stimuli), and it is off at the end.
    QVERIFY(a.c.tonos.log.count(QStringLiteral("on1")) >= 18);
    QVERIFY(!a.c.tonos.on[1]);
}

void comprobarReacciones(CasoReacciones &r)
{
    QVERIFY(r.receptor);
    QVERIFY(!MDIPRINCIPAL.REACCIONES_);
    QCOMPARE(r.vistosPrueba, r.orden);
    QCOMPARE(r.vistosEnsayo.size(), 18);
    QCOMPARE(r.items.size(), 36);
    // Every stimulus is announced with "X", the tones too; the frame that closes a missed
    // response window of the evaluation is requested while the stimulus stage lasts, so it is
    // announced as a stimulus frame as well.
    const int nS = r.cuenta(5);
    QCOMPARE(r.c.comandos.count(QStringLiteral("X")), 18 + 36 + nS);
    QVERIFY(r.cuenta(3) >= 3 && nS >= 1 && r.cuenta(2) >= 6);
    // Both tones sounded and are silent at the end.
    QVERIFY(r.c.tonos.log.contains(QStringLiteral("on1")) && r.c.tonos.log.contains(QStringLiteral("on2")));
    QVERIFY(!r.c.tonos.on[1] && !r.c.tonos.on[2]);
}

void comprobarFrenado(CasoFrenado &f)
{
    QCOMPARE(f.plan.count(u'H'), 10);
    QCOMPARE(f.textosEnsayo, (QStringList{"Aciertos: 3", "Errores: 0"})); // the miss is not a wrong input
    // "v" ends every trial but the one restarted at once by the release of both pedals.
    QCOMPARE(f.c.comandos.count(QStringLiteral("v")), 4 + 13);
    QVERIFY(f.c.tonos.log.isEmpty()); // this test plays no tones
}

void comprobarBimanual(CasoBimanual &b)
{
    QCOMPARE(b.erroresEnsayo, QStringList{"Errores: 1"});
    QVERIFY(b.ultimoMs >= b.largo && b.ultimoMs < b.largo + 13);
    QVERIFY(!PANELLINK.PERILLASBIMANUAL);
    // High tone for the left disc, low for the right: trial 1 left, evaluation 2 left and 3 right;
    // each ends when its disc is back or the run ends, and the close silences both once more.
    QCOMPARE(b.c.tonos.log.count(QStringLiteral("on1")), 3);
    QCOMPARE(b.c.tonos.log.count(QStringLiteral("off1")), 3 + 1);
    QCOMPARE(b.c.tonos.log.count(QStringLiteral("on2")), 3);
    QCOMPARE(b.c.tonos.log.count(QStringLiteral("off2")), 3 + 1);
}

void comprobarPercepcion(CasoPercepcion &p)
{
    CorridaPercepcion &c = p.c;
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
            QVERIFY(percepcion::finDeRecorrido(r.izqDer, r.pos));
    }
    QStringList orden;
    for (const auto &r : c.recorridos)
        orden << QString::fromLatin1(r.izqDer ? "LR" : "RL") + (r.baja ? "b" : "a");
    QCOMPARE(orden, (QStringList{"LRb", "LRb", "LRb", "LRa", "RLb", "RLa", "LRb", "LRb", "LRa", "LRb", "RLa", "RLb", "RLb", "RLa"}));
    QCOMPARE(c.comandos.count(QStringLiteral("FY")), 14);
    QCOMPARE(c.comandos.count(QStringLiteral("X")) + c.comandos.count(QStringLiteral("V")), 0);
    QVERIFY(c.tonos.log.contains(QStringLiteral("on1")) && c.tonos.log.contains(QStringLiteral("on2")));
    QVERIFY(!c.tonos.on[1] && !c.tonos.on[2]);
}

} // namespace

class TstBateriaE2E : public QObject {
    Q_OBJECT
    QLocale m_locale;
private slots:
    void init() { QLocale::setDefault(m_locale); }
    void cleanup() { QLocale::setDefault(m_locale); }

    void corridaCompleta_data()
    {
        QTest::addColumn<int>("caso");
        for (int i = 0; i < CASOSBATERIA; ++i)
            QTest::newRow(qPrintable(casoBateria(i)->nombre())) << i;
    }
    void corridaCompleta()
    {
        QFETCH(int, caso);
        const std::unique_ptr<CasoBateria> corrida = casoBateria(caso);
        QVERIFY2(corrida->correr(), qPrintable(corrida->error()));
        // Every screen as the examinee sees it: the screen against a full render, and against the
        // reference table.
        const QString pantallas = corrida->pantallas();
        QVERIFY2(pantallas.isEmpty(), qPrintable(pantallas));
        const Esperado e = corrida->esperado();
        const QStringList &comandos = corrida->comandos();
        QCOMPARE(comandos.first(), QStringLiteral("F"));
        QCOMPARE(comandos.at(1), e.modoPanel);
        QCOMPARE(comandos.last(), QStringLiteral("F"));

        // Work tables: the items, every column, and the summaries.
        const QString filas = compararFilas(e.consulta, e.filas);
        QVERIFY2(filas.isEmpty(), qPrintable(filas));
        for (const ResumenEsperado &r : e.resumenes) {
            const QString resumen = compararResumen(r);
            QVERIFY2(resumen.isEmpty(), qPrintable(resumen));
        }
        // The flat file, byte for byte, in the exam folder and the share folder.
        QCOMPARE(leerDatExamen(corrida->dir(), QStringLiteral("CC12345678_154"), e.dat), e.bytes);
        QCOMPARE(corrida->dir().read(QStringLiteral("red/") + e.dat), e.bytes);
        // The done line of the progress file; the exam number moved on (after the exam's first
        // saved test); the test saved once.
        const QStringList lineas = settpru::leer();
        for (const auto &[linea, valor] : e.lineasSettpru)
            QCOMPARE(lineas.value(linea), valor);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, e.numeroExamen);
        if (e.conteoGuardado)
            QCOMPARE(*e.conteoGuardado, 1);

        if (auto *a = dynamic_cast<CasoAtencion *>(corrida.get()))
            comprobarAtencion(*a);
        else if (auto *r = dynamic_cast<CasoReacciones *>(corrida.get()))
            comprobarReacciones(*r);
        else if (auto *f = dynamic_cast<CasoFrenado *>(corrida.get()))
            comprobarFrenado(*f);
        else if (auto *b = dynamic_cast<CasoBimanual *>(corrida.get()))
            comprobarBimanual(*b);
        else if (auto *p = dynamic_cast<CasoPercepcion *>(corrida.get()))
            comprobarPercepcion(*p);
    }
};

QTEST_MAIN(TstBateriaE2E)
#include "tst_bateria_e2e.moc"
