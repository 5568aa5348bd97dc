#include "platform/idioma.h"

#include "platform/daylog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace klov {

bool instalarTraduccionQt()
{
    static QTranslator *traduccion = nullptr;
    if (traduccion)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(QStringLiteral("qtbase_es"), carpeta) || !QCoreApplication::installTranslator(t)) {
        delete t;
        DayLog::append(QStringLiteral("No se encontró la traducción de Qt al español (qtbase_es.qm) en ") + carpeta);
        return false;
    }
    traduccion = t;
    return true;
}

} // namespace klov
