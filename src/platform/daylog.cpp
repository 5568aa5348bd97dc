#include "platform/daylog.h"

#include "platform/paths.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace klov {

QString DayLog::pathForToday()
{
    return programPath(QStringLiteral("LogBuzon/temp_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                       + QStringLiteral(".txt"));
}

void DayLog::append(const QString &line)
{
    QDir().mkpath(programPath(QStringLiteral("LogBuzon")));
    QFile file(pathForToday());
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace klov
