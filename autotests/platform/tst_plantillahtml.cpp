// The HTML template engine: one pass over the template, values never read again as templates,
// unknown placeholders kept; and the report layer's page, byte for byte, as it fills it.
#include "platform/informe.h"
#include "platform/plantillahtml.h"

#include <QtTest>

using namespace klov;

namespace {

// Runs small templates through the filler, then checks one complete report page. Each table row
// holds a template, its marker and value pairs, the bracket mode and the expected text; llenar()
// registers the pairs in row order and fills once. The page test loads a report from text, gives
// it a title and data for one of its two bands, and compares the whole output, so a changed style
// line or line break fails it too.
struct Valor {
    QString marca, valor;
    bool html = false;
};

} // namespace

// The test table stores its cells by metatype, so the list type has to be declared to it. The
// macro specializes a Qt template and must stand at global scope, after Valor is complete.
Q_DECLARE_METATYPE(QList<Valor>)

class TstPlantillaHtml : public QObject {
    Q_OBJECT
private slots:
    void llenar_data()
    {
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QList<Valor>>("valores");
        QTest::addColumn<bool>("corchetes"); // brackets of text values as references
        QTest::addColumn<QString>("esperado");
        // The angle brackets make escaping visible: "CC<1>" must come out as "CC&lt;1&gt;".
        const QList<Valor> doc{{"[doc]", "CC<1>"}};
        QTest::newRow("texto escapado") << "a[doc]b[doc]" << doc << false << "aCC&lt;1&gt;bCC&lt;1&gt;";
        QTest::newRow("desconocidas quedan") << "[x][doc][do c][]" << doc << false << "[x]CC&lt;1&gt;[do c][]";
        // The first bracket starts no known marker and is kept, yet the "[doc]" right behind it is
        // still found; the last "[doc" has no closing bracket and stays.
        QTest::newRow("corchetes abiertos") << "[[doc]][doc" << doc << false << "[CC&lt;1&gt;][doc";
        QTest::newRow("html tal cual") << "<p>[b]</p>" << QList<Valor>{{"[b]", "<b>&amp;</b>", true}} << false
                                       << "<p><b>&amp;</b></p>";
        // Were the inserted "[b]" read again, the result would be "[a]|[a]".
        QTest::newRow("valor no se relee")
            << "[a]|[b]" << QList<Valor>{{"[a]", "[b]", true}, {"[b]", "[a]"}} << false << "[b]|[a]";
        // Only the text value has its brackets turned into references; the "[x]" given as HTML
        // keeps its own in this mode too.
        QTest::newRow("corchetes como referencias")
            << "[a]|[b]" << QList<Valor>{{"[a]", "[b]'\""}, {"[b]", "[x]", true}} << true << "&#91;b&#93;&#39;&quot;|[x]";
        QTest::newRow("el ultimo valor vale") << "[a]" << QList<Valor>{{"[a]", "1"}, {"[a]", "2"}} << false << "2";
        QTest::newRow("vacia") << "" << doc << false << "";
        QTest::newRow("sin marcas") << "]x[" << doc << false << "]x[";
    }

    void llenar()
    {
        QFETCH(QString, plantilla);
        QFETCH(QList<Valor>, valores);
        QFETCH(bool, corchetes);
        QFETCH(QString, esperado);
        PlantillaHtml p(corchetes ? PlantillaHtml::CorchetesComoReferencias : PlantillaHtml::CorchetesTal);
        // Registration follows list order, which the row with two values for "[a]" depends on.
        for (const Valor &v : valores)
            v.html ? p.html(v.marca, v.valor) : p.texto(v.marca, v.valor);
        QCOMPARE(p.llenar(plantilla), esperado);
    }

    // The report layer's page: "[TITLE]" in its fixed texts, its values escaped without their
    // brackets, nothing read twice.
    void paginaDelInforme()
    {
        informe::Report r;
        r.loadFromText(QStringLiteral("KLOVREPORT 1\nheader: [TITLE] [[TITLE]]\ntext: a & [b]\n"
                                      "band: uno | [TITLE]\ncolumn: A | <A>\nend\nband: dos\ncolumn: A\nend\n"
                                      "footer: fin [TITLE\n"));
        // The title contains its own marker, so a second reading would expand it inside itself.
        r.setTitle(QStringLiteral("T <[TITLE]> 'x'"));
        informe::DataSet d;
        d.columns = QStringList{"A"};
        d.rows = {{QVariant("[TITLE]")}, {QVariant("&[x]")}};
        // Band "dos" gets no data set, which is what brings "Sin datos." into the page.
        r.setDataSet(QStringLiteral("uno"), d);
        QCOMPARE(r.renderHtml(),
                 QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                "<title>T &lt;[TITLE]&gt; &#39;x&#39;</title>\n<style>\n"
                                "body { font-family: Arial, sans-serif; font-size: 10pt; }\n"
                                "h1 { font-size: 15pt; text-align: center; }\n"
                                "h2 { font-size: 12pt; margin-top: 14px; border-bottom: 1px solid #444; }\n"
                                "table { border-collapse: collapse; width: 100%; }\n"
                                "th { background: #dde4ee; border: 1px solid #888; padding: 2px 4px; text-align: left; }\n"
                                "td { border: 1px solid #bbb; padding: 2px 4px; }\n"
                                "p.vacio { color: #666; font-style: italic; }\n"
                                "p.pie { margin-top: 18px; font-size: 8pt; color: #444; }\n"
                                "</style>\n</head>\n<body>\n"
                                "<h1>T &lt;[TITLE]&gt; &#39;x&#39; [T &lt;[TITLE]&gt; &#39;x&#39;]</h1>\n"
                                "<p>a &amp; [b]</p>\n"
                                "<h2>T &lt;[TITLE]&gt; &#39;x&#39;</h2>\n"
                                "<table>\n<tr><th>&lt;A&gt;</th></tr>\n"
                                "<tr><td>[TITLE]</td></tr>\n<tr><td>&amp;[x]</td></tr>\n</table>\n"
                                "<p class=\"vacio\">Sin datos.</p>\n"
                                "<p class=\"pie\">fin [TITLE</p>\n"
                                "</body>\n</html>\n"));
    }
};

QTEST_MAIN(TstPlantillaHtml)
#include "tst_plantillahtml.moc"
