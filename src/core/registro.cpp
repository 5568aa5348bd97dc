/*
 * Keeps the run's event lines in memory and passes them to a per-day text file. The list grows
 * through add() and append(), while m_saved marks how many leading lines are already on disk;
 * save() writes the rest and moves the mark. One mutex guards both members, so threads can log
 * while another saves.
 */
#include "core/registro.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

namespace klov {

RegistroDia REGISTRO;

QString RegistroDia::dayFilePath(const QDate &date)
{
    return programPath(QStringLiteral("LogBuzon/temp_") + date.toString(QStringLiteral("yyyy-MM-dd"))
                       + QStringLiteral(".txt"));
}

void RegistroDia::deleteOldDayFiles(const QDate &today)
{
    // Both ends are included: for 2024-03-31 this removes the files of 2024-03-01 back to
    // 2024-01-31.
    for (int i = 30; i <= 60; ++i)
        QFile::remove(dayFilePath(today.addDays(-i)));
}

void RegistroDia::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
    // A stale mark would make save() skip the first lines of the new list.
    m_saved = 0;
}

bool RegistroDia::loadFromDayFile(const QDate &date)
{
    QFile file(dayFilePath(date));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    QMutexLocker lock(&m_mutex);
    m_lines = lines;
    m_saved = int(m_lines.size());
    return true;
}

void RegistroDia::add(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    m_lines.append(line);
}

void RegistroDia::append(const QStringList &lines)
{
    QMutexLocker lock(&m_mutex);
    m_lines.append(lines);
}

QStringList RegistroDia::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

int RegistroDia::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_lines.size());
}

bool RegistroDia::save(const QDate &date)
{
    // Held through the write, so a line added meanwhile can't be counted as saved.
    QMutexLocker lock(&m_mutex);
    const QDate day = date.isValid() ? date : QDate::currentDate();
    QDir().mkpath(programPath(QStringLiteral("LogBuzon")));
    QFile file(dayFilePath(day));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return false;
    QByteArray out;
    // With m_saved at 3 and five lines, only indexes 3 and 4 go out.
    for (qsizetype i = m_saved; i < m_lines.size(); ++i)
        out += m_lines.at(i).toUtf8() + '\n';
    if (file.write(out) != out.size())
        return false;
    m_saved = int(m_lines.size());
    return true;
}

} // namespace klov
