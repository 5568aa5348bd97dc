#include "platform/informe.h"
#include <QImage>
namespace klov::informe {
QString DataSet::value(int, const QString &) const { return {}; }
void Report::loadFromFile(const QString &) {}
void Report::loadFromText(const QString &, const QString &) {}
QString Report::renderHtml() const { return {}; }
QTextDocument *Report::createDocument(QObject *) const { return nullptr; }
QImage Report::renderPage(int, int) const { return {}; }
void Report::showPreview(QWidget *) const {}
void Report::setPreviewHook(std::function<void(const Report &)>) {}
QString escape(const QString &t) { return t.toHtmlEscaped(); }
} // namespace klov::informe
