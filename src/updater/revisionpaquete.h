#pragma once
// The update package's check, before tar unpacks it. Only the updater unpacks packages, so only
// it links libarchive: the station does not load it.
#include <QString>

namespace klov {

// Reads the package's members (libarchive) before tar unpacks it and refuses it when a member's
// name is absolute, has a ".." component, a control character or a back-slash, or is not UTF-8, or
// the member is not a plain file or folder (symbolic or hard links, devices, pipes), or when the
// package is not a regular file holding a whole gzip-compressed tar archive with at least one
// member. Returns an empty text when it may be unpacked, otherwise the Spanish reason.
QString revisarPaquete(const QString &paquete);

} // namespace klov
