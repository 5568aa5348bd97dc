#pragma once
#include <QString>

namespace klov {

// The day's event log: "LogBuzon/temp_" + "yyyy-mm-dd" + ".txt" in the program folder.
class DayLog {
public:
    static QString pathForToday();
    // Appends one line (a line break is added) to today's file, creating "LogBuzon/" if needed.
    static void append(const QString &line);
};

} // namespace klov
