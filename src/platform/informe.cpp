#include "platform/informe.h"

#include "platform/plantillahtml.h"
#include "platform/ventanas.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QLineEdit>
#include <QTextDocument>
#include <QToolBar>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <QtPrintSupport/QPrinter>

namespace klov::informe {

namespace {

std::function<void(const Report &)> &previewHook()
{
    static std::function<void(const Report &)> hook;
    return hook;
}

// Splits "a | b" into its two trimmed halves (b empty when there is no bar).
QPair<QString, QString> dosPartes(const QString &texto)
{
    const qsizetype bar = texto.indexOf(u'|');
    if (bar < 0)
        return {texto.trimmed(), QString()};
    return {texto.left(bar).trimmed(), texto.mid(bar + 1).trimmed()};
}

constexpr qreal kAnchoA4 = 794;  // A4 at 96 dpi
constexpr qreal kAltoA4 = 1123;

} // namespace

QString escape(const QString &text)
{
    return PlantillaHtml::escapar(text);
}

QString DataSet::value(int row, const QString &column) const
{
    const qsizetype i = columns.indexOf(column);
    if (i < 0 || row < 0 || row >= rows.size() || i >= rows.at(row).size())
        return QString();
    const QVariant &v = rows.at(row).at(i);
    return v.isNull() ? QString() : v.toString();
}

void Report::loadFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se encontró la plantilla de reporte: ") + path);
    loadFromText(QString::fromUtf8(f.readAll()), path);
}

void Report::loadFromText(const QString &text, const QString &origin)
{
    QList<Element> elements;
    bool landscape = false;
    QString title;
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    const auto fail = [&](int n, const QString &why) {
        throw ReportError(QStringLiteral("Plantilla de reporte no válida (%1, línea %2): %3")
                              .arg(origin.isEmpty() ? QStringLiteral("texto") : origin)
                              .arg(n + 1)
                              .arg(why));
    };
    bool first = true;
    Element *band = nullptr;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (first) {
            if (line != u"KLOVREPORT 1")
                fail(n, QStringLiteral("se esperaba \"KLOVREPORT 1\""));
            first = false;
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        const QString key = colon < 0 ? line : line.left(colon).trimmed();
        const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        if (key == u"end") {
            if (!band)
                fail(n, QStringLiteral("\"end\" sin \"band\""));
            band = nullptr;
        } else if (key == u"column" || key == u"empty") {
            if (!band)
                fail(n, QStringLiteral("\"%1\" fuera de una banda").arg(key));
            if (key == u"empty") {
                band->emptyText = value;
            } else {
                const auto [name, caption] = dosPartes(value);
                if (name.isEmpty())
                    fail(n, QStringLiteral("columna sin nombre"));
                band->columns.append(Column{name, caption.isEmpty() ? name : caption});
            }
        } else if (band) {
            fail(n, QStringLiteral("falta \"end\" de la banda"));
        } else if (key == u"page") {
            landscape = value == u"landscape";
        } else if (key == u"title") {
            title = value;
        } else if (key == u"header" || key == u"text" || key == u"footer") {
            Element e;
            e.kind = key == u"header" ? Element::Header : key == u"text" ? Element::Text : Element::Footer;
            e.text = value;
            elements.append(e);
        } else if (key == u"band") {
            const auto [set, heading] = dosPartes(value);
            if (set.isEmpty())
                fail(n, QStringLiteral("banda sin conjunto de datos"));
            Element e;
            e.kind = Element::Band;
            e.dataSet = set;
            e.text = heading;
            elements.append(e);
            band = &elements.last();
        } else {
            fail(n, QStringLiteral("directiva desconocida \"%1\"").arg(key));
        }
    }
    if (first)
        fail(0, QStringLiteral("plantilla vacía"));
    if (band)
        fail(lines.size() - 1, QStringLiteral("falta \"end\" de la banda"));
    m_elements = elements;
    m_landscape = landscape;
    if (m_title.isEmpty())
        m_title = title;
}

QString Report::renderHtml() const
{
    static const QString kPagina = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>[titulo]</title>\n<style>\n"
        "body { font-family: Arial, sans-serif; font-size: 10pt; }\n"
        "h1 { font-size: 15pt; text-align: center; }\n"
        "h2 { font-size: 12pt; margin-top: 14px; border-bottom: 1px solid #444; }\n"
        "table { border-collapse: collapse; width: 100%; }\n"
        "th { background: #dde4ee; border: 1px solid #888; padding: 2px 4px; text-align: left; }\n"
        "td { border: 1px solid #bbb; padding: 2px 4px; }\n"
        "p.vacio { color: #666; font-style: italic; }\n"
        "p.pie { margin-top: 18px; font-size: 8pt; color: #444; }\n"
        "</style>\n</head>\n<body>\n[cuerpo]</body>\n</html>\n");
    // The template's own texts: "[TITLE]" stands for the report's title.
    const PlantillaHtml conTitulo = PlantillaHtml().texto(QStringLiteral("[TITLE]"), m_title);
    const auto fijo = [&](const QString &t) { return conTitulo.llenar(escape(t)); };
    QString h;
    for (const Element &e : m_elements) {
        switch (e.kind) {
        case Element::Header:
            h += QStringLiteral("<h1>") + fijo(e.text) + QStringLiteral("</h1>\n");
            break;
        case Element::Text:
            h += QStringLiteral("<p>") + fijo(e.text) + QStringLiteral("</p>\n");
            break;
        case Element::Footer:
            h += QStringLiteral("<p class=\"pie\">") + fijo(e.text) + QStringLiteral("</p>\n");
            break;
        case Element::Band: {
            if (!e.text.isEmpty())
                h += QStringLiteral("<h2>") + fijo(e.text) + QStringLiteral("</h2>\n");
            const DataSet data = m_sets.value(e.dataSet);
            if (data.rows.isEmpty()) {
                h += QStringLiteral("<p class=\"vacio\">") + escape(e.emptyText.isEmpty() ? QStringLiteral("Sin datos.") : e.emptyText)
                    + QStringLiteral("</p>\n");
                break;
            }
            h += QStringLiteral("<table>\n<tr>");
            for (const Column &c : e.columns)
                h += QStringLiteral("<th>") + escape(c.caption) + QStringLiteral("</th>");
            h += QStringLiteral("</tr>\n");
            for (int r = 0; r < data.rows.size(); ++r) {
                h += QStringLiteral("<tr>");
                for (const Column &c : e.columns)
                    h += QStringLiteral("<td>") + escape(data.value(r, c.name)) + QStringLiteral("</td>");
                h += QStringLiteral("</tr>\n");
            }
            h += QStringLiteral("</table>\n");
            break;
        }
        }
    }
    return PlantillaHtml().texto(QStringLiteral("[titulo]"), m_title).html(QStringLiteral("[cuerpo]"), h).llenar(kPagina);
}

QTextDocument *Report::createDocument(QObject *parent) const
{
    auto *doc = new QTextDocument(parent);
    doc->setHtml(renderHtml());
    doc->setDocumentMargin(38);
    doc->setPageSize(m_landscape ? QSizeF(kAltoA4, kAnchoA4) : QSizeF(kAnchoA4, kAltoA4));
    return doc;
}

QImage Report::renderPage(int page, int widthPixels) const
{
    std::unique_ptr<QTextDocument> doc(createDocument());
    const QSizeF pageSize = doc->pageSize();
    const qreal scale = widthPixels / pageSize.width();
    QImage image(QSize(widthPixels, qRound(pageSize.height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    p.translate(0, -page * pageSize.height());
    const QRectF clip(0, page * pageSize.height(), pageSize.width(), pageSize.height());
    doc->drawContents(&p, clip);
    return image;
}

void Report::setPreviewHook(std::function<void(const Report &)> hook)
{
    previewHook() = std::move(hook);
}

void Report::showPreview(QWidget *parent) const
{
    if (previewHook()) {
        previewHook()(*this);
        return;
    }
    std::unique_ptr<QTextDocument> doc(createDocument());
    const QString html = renderHtml();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    printer.setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(m_title);
    // The whole available screen also where no window manager honours the maximised state.
    maximizarEnPantalla(&dialog);
    QTextDocument *d = doc.get();
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [d](QPrinter *p) { d->print(p); });

    if (auto *bar = dialog.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *buscar = bar->addAction(QStringLiteral("Buscar"));
        QAction *guardar = bar->addAction(QStringLiteral("Guardar HTML"));
        auto *preview = dialog.findChild<QPrintPreviewWidget *>();
        QObject::connect(buscar, &QAction::triggered, &dialog, [&dialog, d, preview]() {
            bool ok = false;
            const QString text = QInputDialog::getText(&dialog, QStringLiteral("Buscar"), QStringLiteral("Texto:"),
                                                       QLineEdit::Normal, QString(), &ok);
            if (!ok || text.isEmpty())
                return;
            // Marks every occurrence and goes to the page of the first one.
            QTextCharFormat marca;
            marca.setBackground(QColor(255, 235, 80));
            int primeraPagina = -1;
            QTextCursor c(d);
            while (!(c = d->find(text, c)).isNull()) {
                c.mergeCharFormat(marca);
                if (primeraPagina < 0) {
                    const QRectF r = d->documentLayout()->blockBoundingRect(c.block());
                    primeraPagina = int(r.top() / d->pageSize().height());
                }
            }
            if (preview) {
                preview->updatePreview();
                if (primeraPagina >= 0)
                    preview->setCurrentPage(primeraPagina + 1);
            }
        });
        QObject::connect(guardar, &QAction::triggered, &dialog, [&dialog, html, this]() {
            const QString path = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Guardar HTML"),
                                                              m_title + QStringLiteral(".html"),
                                                              QStringLiteral("HTML (*.html)"));
            if (path.isEmpty())
                return;
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(html.toUtf8());
        });
    }
    mostrarVentanaModal(dialog);
}

} // namespace klov::informe
