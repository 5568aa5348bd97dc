#pragma once
#include <QString>

namespace klov {

// Program folder, always with a final "/". KLOV_HOME overrides; otherwise the folder of the
// running executable. Every file the station reads or writes is built from it.
QString programDir();
// Tests point the program folder at a temporary folder (empty string: back to the default).
void setProgramDir(const QString &dir);
// programDir() + relative path.
QString programPath(const QString &relative);

// Control panel device: KLOV_PANEL or "/dev/ttyAMA2".
QString panelDevice();

} // namespace klov
