#pragma once
// A small report layer over Qt: a report template (".lrf" text file, the station's own format)
// loaded from a path, a title, named data sets (filled by the caller from its queries), rendered
// to HTML; a modal preview (Qt's print preview) with zoom, find, print and "save as HTML".
//
// Template format, one directive per line ("#" starts a comment line, blank lines are ignored):
//   KLOVREPORT 1                      first line, mandatory
//   page: portrait | landscape        optional
//   header: <text>                    a heading line; "[TITLE]" stands for the report title
//   text: <text>                      a paragraph of fixed text
//   band: <data set name> | <heading> a table with one row per data-set row ...
//   column: <COLUMN> | <caption>      ... and these columns (by column name), in this order
//   empty: <text>                     text shown in place of the table when the set has no row
//   end                               closes the band
//   footer: <text>                    a closing line
// Every value from a data set is HTML-escaped; fixed texts are escaped too. The page is filled by
// the station's HTML template engine (platform/plantillahtml.h), as the exam's report is.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>

class QWidget;
class QTextDocument;
class QImage;

namespace klov::informe {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Rows of one data set, read by column name.
struct DataSet {
    QStringList columns;
    QList<QVariantList> rows;
    QString value(int row, const QString &column) const;
};

struct Column {
    QString name;
    QString caption;
};

struct Element {
    enum Kind { Header, Text, Band, Footer } kind = Text;
    QString text;      // header / text / footer text, or the band's heading
    QString dataSet;   // band only
    QList<Column> columns;
    QString emptyText;
};

class Report {
public:
    // Loads and parses a template; throws ReportError ("No se encontró la plantilla de reporte: ...",
    // or a line-numbered format error).
    void loadFromFile(const QString &path);
    void loadFromText(const QString &text, const QString &origin = QString());

    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    bool landscape() const { return m_landscape; }

    // Binds a data set under the name the template uses.
    void setDataSet(const QString &name, const DataSet &data) { m_sets.insert(name, data); }
    void clearDataSets() { m_sets.clear(); }
    const QList<Element> &elements() const { return m_elements; }

    // The whole report as one HTML page.
    QString renderHtml() const;
    // A text document of the report laid out on A4 pages (for preview, print and pictures).
    QTextDocument *createDocument(QObject *parent = nullptr) const;
    // Picture of one page (0-based) at the given width in pixels.
    QImage renderPage(int page, int widthPixels = 1240) const;

    // Modal preview: Qt's print preview with zoom and print, plus "Buscar" and "Guardar HTML".
    void showPreview(QWidget *parent = nullptr) const;

    // Test seam: when set, showPreview() calls it instead of opening the dialog.
    static void setPreviewHook(std::function<void(const Report &)> hook);

private:
    QString m_title;
    bool m_landscape = false;
    QList<Element> m_elements;
    QMap<QString, DataSet> m_sets;
};

// Escapes "&", "<", ">", quotation mark and apostrophe (PlantillaHtml::escapar).
QString escape(const QString &text);

} // namespace klov::informe
