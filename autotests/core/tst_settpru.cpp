// Exam-progress file "settpru": its 21 lines byte for byte through an exam's life.
#include "core/mdiprincipal.h"
#include "core/settpru.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

const QByteArray kFresh = "1\n\n\n\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n\n";

// The session of an exam with attention and braking chosen, from a request file.
void fillSession()
{
    MdiPrincipalUnit &m = MDIPRINCIPAL;
    m.NOMBREEVALUADO = QString::fromUtf8("José Luis");
    m.APELLIDOEVALUADO = QString::fromUtf8("Peña Núñez");
    m.TIPODOC = "CC";
    m.NUMERODOCUMENTO = "12345678";
    m.FECHAHORAUNIXEXAMEN = "1700000000";
    m.NUMEROCONSECUTIVO = 42;
    m.NUMEROINTERNOEXAMEN = 154;
    // Only these two flags are raised; the other tests count as not chosen because init() resets
    // the shared session first.
    m.HACERATENCION = true;
    m.HACERFRENADO = true;
    m.SERVICIO_MODEUSO = "O";
}

const QByteArray kNewExam = "0\nJos\xc3\xa9 Luis\nPe\xc3\xb1" "a N\xc3\xba\xc3\xb1" "ez\nCC12345678\n"
                            "1700000000\n42\n154\n"
                            "1\n0\n" // attention
                            "0\n0\n" // multiple reactions
                            "1\n0\n" // braking
                            "0\n0\n" // fine two-hand
                            "0\n0\n" // coarse two-hand
                            "0\n0\n" // speed perception
                            "0\nO\n";

} // namespace

class TestSettpru : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> m_dir;

private slots:
    void init()
    {
        // The session is global, so it is reset on both sides of each test; otherwise values from
        // fillSession() would reach the next one.
        MDIPRINCIPAL.reset();
        m_dir = std::make_unique<TempProgramDir>();
    }
    void cleanup()
    {
        m_dir.reset();
        MDIPRINCIPAL.reset();
    }

    void freshStationCreatesClosedFile()
    {
        QVERIFY(!settpru::existe());
        QVERIFY(settpru::crearSiNoExiste());
        QCOMPARE(m_dir->read("settpru"), kFresh);
        QVERIFY(!settpru::leerEstado().abierto);
        QVERIFY(!settpru::leerEstado().algunaPendiente());
        // An existing file is left as it is.
        m_dir->write("settpru", kNewExam);
        // The content differs from a fresh file on purpose, so an overwrite would show in the next
        // comparison.
        QVERIFY(!settpru::crearSiNoExiste());
        QCOMPARE(m_dir->read("settpru"), kNewExam);
    }

    void writersChangeNothingWithoutTheFile()
    {
        // With a filled session, the refusals below can only come from the absent file, not from
        // missing data.
        fillSession();
        QVERIFY(!settpru::escribirNuevoExamen());
        QVERIFY(!settpru::marcarPruebaHecha(settpru::Atencion));
        QVERIFY(!settpru::marcarExamenCerrado());
        QVERIFY(!settpru::marcarRepeticion({true, false, false, false, false, false}));
        QVERIFY(!settpru::fijarLinea(0, "0"));
        QVERIFY(!QFile::exists(m_dir->file("settpru")));
    }

    void newExamRewritesAllLines()
    {
        settpru::crearSiNoExiste();
        fillSession();
        QVERIFY(settpru::escribirNuevoExamen());
        QCOMPARE(m_dir->read("settpru"), kNewExam);
        const settpru::Estado e = settpru::leerEstado();
        QVERIFY(e.abierto);
        QCOMPARE(e.nombre, QString::fromUtf8("José Luis"));
        QCOMPARE(e.identificacion, QString("CC12345678"));
        QCOMPARE(e.consecutivo, QString("42"));
        QCOMPARE(e.numeroInterno, QString("154"));
        QCOMPARE(e.servicio, QString("O"));
    }

    void brokenOffExamLeavesBrakingPending()
    {
        settpru::crearSiNoExiste();
        fillSession();
        settpru::escribirNuevoExamen();
        QVERIFY(settpru::marcarPruebaHecha(settpru::Atencion));
        QByteArray expected = kNewExam;
        // The "154" in front ties the replacement to the attention pair; "1\n0\n" alone would
        // match the braking pair too.
        expected.replace("154\n1\n0\n", "154\n1\n1\n");
        QCOMPARE(m_dir->read("settpru"), expected);
        const QStringList lines = settpru::leer();
        QCOMPARE(lines.mid(7, 6), (QStringList{"1", "1", "0", "0", "1", "0"}));
        const settpru::Estado e = settpru::leerEstado();
        // A test is pending when chosen but not done: attention is 1,1, braking 1,0 and the rest
        // 0,0, so only braking qualifies.
        for (int k = 0; k < settpru::kPruebas; ++k)
            QCOMPARE(e.pendiente(k), k == settpru::Frenado);
    }

    void doneLinesOfEachTest_data()
    {
        QTest::addColumn<int>("prueba");
        QTest::addColumn<int>("line");
        QTest::newRow("attention") << int(settpru::Atencion) << 8;
        QTest::newRow("multiple reactions") << int(settpru::Reacciones) << 10;
        QTest::newRow("braking") << int(settpru::Frenado) << 12;
        QTest::newRow("fine two-hand") << int(settpru::BimanualFina) << 14;
        QTest::newRow("coarse two-hand") << int(settpru::BimanualGruesa) << 16;
        QTest::newRow("speed perception") << int(settpru::Percepcion) << 18;
    }
    void doneLinesOfEachTest()
    {
        QFETCH(int, prueba);
        QFETCH(int, line);
        settpru::crearSiNoExiste();
        QVERIFY(settpru::marcarPruebaHecha(prueba));
        const QStringList lines = settpru::leer();
        for (int i = 4; i < 20; ++i)
            QCOMPARE(lines[i], QString(i == line ? "1" : "0"));
    }

    void repetitionReopensChosenTestsOnly()
    {
        m_dir->write("settpru", "0\nA\nB\nCC1\n\n0\n3\n1\n1\n0\n0\n1\n1\n0\n0\n1\n1\n1\n1\n0\nW\n");
        QVERIFY(settpru::marcarRepeticion({false, false, false, true, false, false}));
        QCOMPARE(m_dir->read("settpru"),
                 QByteArray("0\nA\nB\nCC1\n\n0\n3\n1\n1\n0\n0\n1\n1\n1\n0\n1\n1\n1\n1\n1\nW\n"));
        // Repeating a test that was chosen and done before.
        QVERIFY(settpru::marcarRepeticion({true, false, false, false, false, true}));
        QCOMPARE(m_dir->read("settpru"),
                 QByteArray("0\nA\nB\nCC1\n\n0\n3\n1\n0\n0\n0\n1\n1\n1\n0\n1\n1\n1\n0\n1\nW\n"));
    }

    void saveClosesAndKeepsTheExam()
    {
        settpru::crearSiNoExiste();
        fillSession();
        MDIPRINCIPAL.SERVICIO_MODEUSO = "W";
        MDIPRINCIPAL.FECHAHORAUNIXEXAMEN.clear();
        MDIPRINCIPAL.NUMEROCONSECUTIVO = 0;
        settpru::escribirNuevoExamen();
        QVERIFY(settpru::marcarExamenCerrado());
        const QByteArray content = m_dir->read("settpru");
        QVERIFY(content.startsWith("1\nJos"));
        const QStringList lines = settpru::leer();
        QCOMPARE(lines[3], QString("CC12345678"));
        QCOMPARE(lines[4], QString(""));
        QCOMPARE(lines[5], QString("0"));
        QCOMPARE(lines[20], QString("W"));
        QVERIFY(!settpru::leerEstado().abierto);
    }

    void readsOtherLineEndsAndShortFiles()
    {
        // Mixes CRLF, a lone CR and LF; each ends one line, so four values are read and the other
        // 17 lines are filled in as empty.
        m_dir->write("settpru", "0\r\nAna\r\nRuiz\rCC9\n");
        QStringList lines = settpru::leer();
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.mid(0, 5), (QStringList{"0", "Ana", "Ruiz", "CC9", ""}));
        QCOMPARE(lines[20], QString(""));
        // Rewriting a short file gives the full 21 lines.
        QVERIFY(settpru::marcarPruebaHecha(settpru::Percepcion));
        QCOMPARE(m_dir->read("settpru"),
                 QByteArray("0\nAna\nRuiz\nCC9\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n1\n\n\n"));
        // A missing file reads as 21 empty lines, closed.
        QFile::remove(m_dir->file("settpru"));
        QCOMPARE(settpru::leer(), QStringList(21, QString()));
    }

    void lineBreakInsideAValueKeepsLinePositions()
    {
        settpru::crearSiNoExiste();
        fillSession();
        MDIPRINCIPAL.APELLIDOEVALUADO = "Ruiz\r\nGil\nSoto";
        settpru::escribirNuevoExamen();
        const QStringList lines = settpru::leer();
        QCOMPARE(lines[2], QString("Ruiz Gil Soto"));
        QCOMPARE(lines[3], QString("CC12345678"));
        QCOMPARE(lines[20], QString("O"));
    }
};

QTEST_GUILESS_MAIN(TestSettpru)
#include "tst_settpru.moc"
