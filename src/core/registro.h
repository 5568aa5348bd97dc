#pragma once
// The main window's day event log REGISTRO: a list of lines kept for the whole run and saved to
// the day file "LogBuzon/temp_" + "yyyy-mm-dd" + ".txt" of the program folder.
//
// Saving appends to the current day's file the lines not saved yet, so lines that other writers
// (the day log of commands and services) appended to the file in between are kept.
#include <QDate>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace klov {

class RegistroDia {
public:
    // A new empty list (nothing counts as saved).
    void clear();
    // Starts the list with the lines of the day file of date when that file exists; they count
    // as saved. Returns whether the file was read.
    bool loadFromDayFile(const QDate &date);
    void add(const QString &line);
    void append(const QStringList &lines);
    QStringList lines() const;
    int count() const;
    // Appends the unsaved lines to the day file of date (today by default); true when written.
    bool save(const QDate &date = QDate());

    // programDir() + "LogBuzon/temp_" + date as "yyyy-MM-dd" + ".txt"
    static QString dayFilePath(const QDate &date);
    // Deletes the day files of the dates today - 30 ... today - 60 days (missing files ignored).
    static void deleteOldDayFiles(const QDate &today);

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    int m_saved = 0;
};

// The day event log of the main window (field REGISTRO of TFormPrincipal).
extern RegistroDia REGISTRO;

} // namespace klov
