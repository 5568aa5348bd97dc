// The JSON reader of the web system's and the update store's answers: member order, repeated
// members and number text kept, a byte-order mark skipped, and what is not JSON refused with its
// reason and position.
#include "exchange/web/jsonordenado.h"

#include <QtTest>

using namespace klov;

namespace {

// Writes a text so that two different texts never look alike in a comparison, even when they hold
// invisible characters.
QString cita(const QString &t)
{
    QString s = QStringLiteral("\"");
    for (const QChar c : t)
        s += c == QLatin1Char('"') || c == QLatin1Char('\\')  ? QStringLiteral("\\") + c
             : c.unicode() < 0x20 || c.unicode() >= 0x7f ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                                         : QString(c);
    return s + QLatin1Char('"');
}

// The tree in one line: texts quoted (quotes and back-slashes escaped, characters outside
// printable ASCII as \uXXXX), numbers and booleans as their text, members in their order.
QString resumen(const JsonOrdenado &v)
{
    // Arrays and objects call resumen() again for their children, so the depth of the recursion is
    // the depth of the tree.
    switch (v.tipo) {
    case JsonOrdenado::Tipo::Nulo: return QStringLiteral("null");
    case JsonOrdenado::Tipo::Booleano:
    // Numbers are returned as the text the reader kept. Converting them here would turn 1.50 into
    // 1.5 and hide a loss in the reader.
    case JsonOrdenado::Tipo::Numero: return v.texto;
    case JsonOrdenado::Tipo::Texto: return cita(v.texto);
    case JsonOrdenado::Tipo::Arreglo: {
        QStringList e;
        for (const JsonOrdenado &x : v.elementos)
            e << resumen(x);
        return QLatin1Char('[') + e.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case JsonOrdenado::Tipo::Objeto: {
        QStringList e;
        // Goes through the stored pairs instead of looking names up, so a repeated name appears
        // twice and in its place.
        for (const auto &m : v.miembros)
            e << cita(m.first) + QLatin1Char(':') + resumen(m.second);
        return QLatin1Char('{') + e.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    }
    // Reached just when tipo holds a value outside the cases above; the empty result then matches
    // no expected tree.
    return QString();
}

} // namespace

class TestJsonOrdenado : public QObject {
    Q_OBJECT

private slots:
    void lectura_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QString>("leido"); // the tree, or "error: " and the reason
        // Read.
        QTest::newRow("orden y repetidos") << QByteArray("{\"z\":1,\"a\":{\"y\":2,\"b\":3},\"z\":\"otra\"}")
                                          << "{\"z\":1,\"a\":{\"y\":2,\"b\":3},\"z\":\"otra\"}";
        // The spelling must survive: the trailing zero, the sign of -0, the capital E+ and 23
        // digits, which a double could not hold exactly.
        QTest::newRow("números como se escriben")
            << QByteArray("[1.50,-0,1E+5,12345678901234567890123,0.000001]")
            << "[1.50,-0,1E+5,12345678901234567890123,0.000001]";
        QTest::newRow("literales y blancos") << QByteArray(" \r\n\t[true ,false, null ,{} ,[]]\n") << "[true,false,null,{},[]]";
        QTest::newRow("marca de orden de bytes") << QByteArray("\xEF\xBB\xBF{\"token\":\"T\"}") << "{\"token\":\"T\"}";
        QTest::newRow("escapes") << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\",\"\\u00e9\\u0041\"]")
                                 << "[\"\\\"\\\\/\\u0008\\u000c\\u000a\\u000d\\u0009\",\"\\u00e9A\"]";
        // The two halves are kept as two UTF-16 units, which cita() prints one by one in lower
        // case.
        QTest::newRow("par sustituto") << QByteArray("\"\\uD83D\\uDE00\"") << "\"\\ud83d\\ude00\"";
        // The literal is split after \xB1 because the e that follows is a hexadecimal digit and
        // would be taken into the escape.
        QTest::newRow("UTF-8 tal cual") << QByteArray("\"Nu\xC3\xB1" "ez\"") << "\"Nu\\u00f1ez\"";
        QTest::newRow("texto suelto") << QByteArray("\"x\"") << "\"x\"";
        // 201 brackets are the deepest nesting accepted; the last row of this table adds one more
        // and is refused.
        QTest::newRow("200 niveles") << QByteArray(201, '[') + QByteArray(201, ']')
                                     << QString(201, QLatin1Char('[')) + QString(201, QLatin1Char(']'));
        // Refused: escapes that are not four hexadecimal digits, broken surrogate pairs, raw
        // control characters, unknown escapes, text after the value.
        QTest::newRow("\\u0x41") << QByteArray("\"\\u0x41\"") << "error: escape no válido (posición 1)";
        // A general converter such as strtol accepts a sign, a leading blank or 0x, so these rows
        // make sure four real hexadecimal digits are demanded. Position 1 is the backslash, after
        // the opening quote.
        QTest::newRow("\\u+041") << QByteArray("\"\\u+041\"") << "error: escape no válido (posición 1)";
        QTest::newRow("\\u 041") << QByteArray("\"\\u 041\"") << "error: escape no válido (posición 1)";
        QTest::newRow("\\u41 corto") << QByteArray("\"\\u41\"") << "error: escape no válido (posición 1)";
        QTest::newRow("sustituto y A") << QByteArray("\"\\uD800\\u0041\"") << "error: par sustituto no válido (posición 1)";
        QTest::newRow("sustituto solo") << QByteArray("\"\\uD800x\"") << "error: par sustituto no válido (posición 1)";
        // Positions count bytes from zero: the value's opening quote is at 7, M at 8, A at 9 and
        // the tab at 10.
        QTest::newRow("tabulador crudo") << QByteArray("{\"nam\":\"MA\tRTA\"}") << "error: carácter de control en un texto (posición 10)";
        QTest::newRow("\\o") << QByteArray("{\"nam\":\"\\o\"}") << "error: escape no válido (posición 8)";
        QTest::newRow("texto después") << QByteArray("{} x") << "error: texto después del valor (posición 3)";
        // The length 5 is given because a QByteArray built from the literal alone would stop at
        // the NUL and hold just the two braces.
        QTest::newRow("NUL después") << QByteArray("{}\0{}", 5) << "error: texto después del valor (posición 2)";
        // A NUL inside a text is reported as an unclosed text at its own position, not as a
        // control character like the tab above.
        QTest::newRow("NUL en un texto") << QByteArray("\"a\0b\"", 5) << "error: texto sin cerrar (posición 2)";
        QTest::newRow("vacío") << QByteArray("  ") << "error: fin inesperado (posición 2)";
        QTest::newRow("html") << QByteArray("<html>") << "error: valor no válido (posición 0)";
        QTest::newRow("NaN") << QByteArray("[NaN]") << "error: valor no válido (posición 1)";
        QTest::newRow("comentario") << QByteArray("[1 /* x */]") << "error: se esperaba , o ] (posición 3)";
        QTest::newRow("coma final") << QByteArray("[1,]") << "error: valor no válido (posición 3)";
        // The 0 is a complete number by itself, so the 1 behind it counts as text after the value.
        QTest::newRow("cero a la izquierda") << QByteArray("01") << "error: texto después del valor (posición 1)";
        // Position 2 is the end of the input, where the first decimal was expected.
        QTest::newRow("fracción vacía") << QByteArray("1.") << "error: número no válido (posición 2)";
        QTest::newRow("sin dos puntos") << QByteArray("{\"a\" 1}") << "error: se esperaba : (posición 5)";
        QTest::newRow("nombre sin comillas") << QByteArray("{a:1}") << "error: se esperaba el nombre de un miembro (posición 1)";
        QTest::newRow("objeto sin cerrar") << QByteArray("{\"a\":1") << "error: se esperaba , o } (posición 6)";
        QTest::newRow("texto sin cerrar") << QByteArray("[\"abc") << "error: texto sin cerrar (posición 5)";
        // The limit is noticed just past the 202nd opening bracket, at offset 202, before a
        // closing one is read.
        QTest::newRow("202 niveles") << QByteArray(202, '[') + QByteArray(202, ']') << "error: anidamiento excesivo (posición 202)";
    }
    void lectura()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QString, leido);
        JsonOrdenado v;
        // A recognisable value from before the call, which shows below whether a refused text
        // wrote anything into the result.
        v.texto = QStringLiteral("antes");
        QString error;
        const bool ok = JsonOrdenado::leer(texto, v, &error);
        // One comparison covers both outcomes, so a text wrongly accepted fails with its tree
        // shown and one wrongly refused with its reason.
        QCOMPARE(ok ? resumen(v) : QStringLiteral("error: ") + error, leido);
        if (!ok)
            QCOMPARE(v.texto, QStringLiteral("antes")); // a refused text leaves the result as it was
    }

    // The first member of a repeated name; null and missing alike for the text readers.
    void miembrosYTextos()
    {
        JsonOrdenado o;
        QVERIFY(JsonOrdenado::leer("{\"a\":\"1\",\"a\":\"2\",\"n\":null,\"k\":7,\"b\":false,\"o\":{},\"l\":[]}", o));
        // miembro() gives a pointer to the first match, so the second a, with value 2, is not
        // reachable by name.
        QCOMPARE(o.miembro(QStringLiteral("a"))->texto, QStringLiteral("1"));
        // A missing name yields a null pointer, which callers have to check before using it.
        QVERIFY(!o.miembro(QStringLiteral("x")));
        // The member n exists, but textoMiembro() treats its null like an absent one. Code that
        // must tell the two apart needs miembro().
        QVERIFY(o.miembro(QStringLiteral("n")) && !textoMiembro(o, QStringLiteral("n")));
        // Numbers and booleans count as texts here: 7 and false are returned as they were written.
        QCOMPARE(comoTexto(*textoMiembro(o, QStringLiteral("k"))), QStringLiteral("7"));
        QCOMPARE(comoTexto(*textoMiembro(o, QStringLiteral("b"))), QStringLiteral("false"));
        // An object or array is handed over by textoMiembro() and refused later, when comoTexto()
        // throws, so a caller has to be ready for the exception.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, comoTexto(*textoMiembro(o, QStringLiteral("o"))));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, comoTexto(*textoMiembro(o, QStringLiteral("l"))));
    }
};

QTEST_MAIN(TestJsonOrdenado)
#include "tst_jsonordenado.moc"
