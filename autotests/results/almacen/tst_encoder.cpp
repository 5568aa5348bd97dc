// Scrambler of the integrators' flat files: byte fixtures worked out by hand from the keys
// "KEWOMB" (4B 45 57 4F 4D 42) and "ZARVIQ" (5A 41 52 56 49 51).
#include "results/almacen/encoder.h"
#include "core/configuracion.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace klov;

namespace {
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
} // namespace

class TestEncoder : public QObject {
    Q_OBJECT

private slots:
    void init() { ESTACION.reset(); }
    void cleanup() { ESTACION.reset(); }

    void encoder_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty text") << QByteArray() << QByteArray("KEWOMB") << QByteArray();
        QTest::newRow("shorter than the key") << QByteArray("ABC") << QByteArray("KEWOMB")
                                              << hex("0a0714");
        // Byte 6 is combined with key byte 0 again, byte 7 with key byte 1.
        QTest::newRow("key restarts") << QByteArray("ABCDEFGH") << QByteArray("KEWOMB")
                                      << hex("0a07140b08040c0d");
        QTest::newRow("equal bytes give zero") << QByteArray("KEWOMBK") << QByteArray("KEWOMB")
                                               << hex("00000000000000");
        // No reset at a line break: the LF at position 2 takes key byte 2.
        QTest::newRow("through a line break") << QByteArray("A\r\nB") << QByteArray("ZARVIQ")
                                              << hex("1b4c5814");
        QTest::newRow("high bytes, no conversion") << hex("c3b1ff") << QByteArray("KEWOMB")
                                                   << hex("88f4a8");
    }
    void encoder()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        const QByteArray scrambled = ENCODER_(text, key);
        QCOMPARE(scrambled.toHex(), expected.toHex());
        QCOMPARE(scrambled.size(), text.size());
        QCOMPARE(ENCODER_(scrambled, key), text);
    }

    void twiceGivesTheTextBack()
    {
        QRandomGenerator random(7);
        for (int round = 0; round < 50; ++round) {
            QByteArray text(int(random.bounded(200)), Qt::Uninitialized);
            for (char &c : text)
                c = char(random.bounded(256));
            QByteArray key(int(random.bounded(1, 10)), Qt::Uninitialized);
            for (char &c : key)
                c = char(random.bounded(256));
            QCOMPARE(ENCODER_(ENCODER_(text, key), key), text);
        }
    }

    void emptyKeyLeavesTextAsItIs()
    {
        QCOMPARE(ENCODER_("abc", QByteArray()), QByteArray("abc"));
    }

    void storedFile_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QString>("integrador");
        QTest::addColumn<QByteArray>("expected");
        // "AB\r\n" -> 0A 07 5A 45: the scrambled LF breaks, the rest is a last line.
        QTest::newRow("one line, code 2") << QList<QByteArray>{"AB\r"} << "2" << hex("0a075a450a");
        // "FOX\r\nOZ\r\n" -> 0D 0A 0F 42 47 | 0D 11 48 5D: the scrambled CR LF becomes one LF,
        // the lone CR becomes an LF, and an LF ends the last line.
        QTest::newRow("CR LF and lone CR, code 2") << QList<QByteArray>{"FOX\r", "OZ\r"} << "2"
                                                   << hex("0a0f42470a11485d0a");
        // "PL\n" with ZARVIQ -> 0A 0D 58: LF then CR are two breaks.
        QTest::newRow("LF CR is two breaks, code 3") << QList<QByteArray>{"PL"} << "3"
                                                     << hex("0a0a580a");
        // "KE\n": a zero byte stays in the file.
        QTest::newRow("zero bytes kept") << QList<QByteArray>{"KE"} << "2" << hex("00005d0a");
        // Plain codes: each line followed by LF.
        QTest::newRow("code 1 plain") << QList<QByteArray>{"AB\r", "C\r"} << "1"
                                      << QByteArray("AB\r\nC\r\n");
        QTest::newRow("empty code plain") << QList<QByteArray>{"AB\r"} << "" << QByteArray("AB\r\n");
        QTest::newRow("code 0 plain") << QList<QByteArray>{"AB\r"} << "0" << QByteArray("AB\r\n");
        QTest::newRow("code compared exactly") << QList<QByteArray>{"AB\r"} << " 2"
                                               << QByteArray("AB\r\n");
        QTest::newRow("no lines, code 2") << QList<QByteArray>{} << "2" << QByteArray();
        QTest::newRow("no lines, plain") << QList<QByteArray>{} << "0" << QByteArray();
    }
    void storedFile()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QString, integrador);
        QFETCH(QByteArray, expected);
        QCOMPARE(flatFileBytes(lines, integrador).toHex(), expected.toHex());
    }

    void scrambledLinesEndWithoutBreaks()
    {
        // "FOX\r\nOZ\r\n" scrambled: lines "", "\x0FBG", "\x11H]".
        const QList<QByteArray> lines = scrambleLines({"FOX\r", "OZ\r"}, "KEWOMB");
        QCOMPARE(lines, (QList<QByteArray>{QByteArray(), hex("0f4247"), hex("11485d")}));
    }

    void integratorsUseTheirOwnKeys()
    {
        const QStringList plain = {QString::fromUtf8("\"CC\",\"Peña\",1\r"), "2,3\r"};
        const QByteArray two = flatFileBytes(plain, "2");
        const QByteArray three = flatFileBytes(plain, "3");
        QVERIFY(two != three);
        QCOMPARE(flatFileBytes(plain, "1"), plain.join('\n').toUtf8() + '\n');
        QCOMPARE(integratorKey("2"), QByteArray("KEWOMB"));
        QCOMPARE(integratorKey("3"), QByteArray("ZARVIQ"));
        QCOMPARE(integratorKey("1"), QByteArray());
        QCOMPARE(integratorKey(""), QByteArray());
    }

    void keysComeFromTheSettings()
    {
        ESTACION.CLAVEENCRIPELVARO = "QQQQQQ";
        ESTACION.CLAVEENCRITUSKO = "";
        QCOMPARE(integratorKey("2"), QByteArray("QQQQQQ"));
        // "A" ^ "Q" = 0x10, "\n" ^ "Q" = 0x5B.
        QCOMPARE(flatFileBytes(QList<QByteArray>{"A"}, "2").toHex(), hex("105b0a").toHex());
        // An empty setting never leaves the file plain: its default key is used.
        QCOMPARE(integratorKey("3"), QByteArray("ZARVIQ"));
    }
};

QTEST_GUILESS_MAIN(TestEncoder)
#include "tst_encoder.moc"
