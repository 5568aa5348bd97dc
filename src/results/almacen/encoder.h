#pragma once
// Scrambler of the flat exam files for the integrators "2" and "3".
//
// A writer builds its file's lines (plain test files: each line's text ends with "\r", and the
// file puts "\n" after every line) and writes flatFileBytes(lines, INTEGRADOR): plain for every
// integrator code but "2" and "3", the scrambled stored form for those two.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace klov {

// Byte-wise XOR of the text with the key repeated from its first byte (no reset at line
// breaks); the result has as many bytes as the text. Applying it twice with the same key gives
// the text back. An empty key gives the text unchanged.
QByteArray ENCODER_(const QByteArray &SETSERIAL, const QByteArray &LLAVE_);

// Default keys of the two integrators (settings CLAVEENCRIPELVARO and CLAVEENCRITUSKO).
inline constexpr const char *kDefaultClaveEncripElvaro = "KEWOMB";
inline constexpr const char *kDefaultClaveEncriTusko = "ZARVIQ";

// The key for an integrator code: the setting CLAVEENCRIPELVARO for "2", CLAVEENCRITUSKO for
// "3" (exact comparison); empty for every other code (the file stays plain). A setting left
// empty falls back to its default, so a scrambling integrator never gets an empty key.
QByteArray integratorKey(const QString &integrador);

// Stored form of a scrambled file: the lines joined with "\n" after each, scrambled with the
// key, split again at CR, LF or CR LF (LF CR is two breaks; a text ending in a break has no
// empty last line). Returns the new lines (without their breaks).
QList<QByteArray> scrambleLines(const QList<QByteArray> &lines, const QByteArray &key);

// Every line followed by "\n" (an empty list gives an empty file).
QByteArray joinLines(const QList<QByteArray> &lines);

// The bytes of a flat file as the writers store it: joinLines(lines) for a plain integrator,
// joinLines(scrambleLines(lines, key)) for "2" and "3".
QByteArray flatFileBytes(const QList<QByteArray> &lines, const QString &integrador);
// The same for lines held as text (UTF-8 bytes).
QByteArray flatFileBytes(const QStringList &lines, const QString &integrador);

} // namespace klov
