/*
 * Turns the lines of an exam file into the bytes to be written, plain or XOR-scrambled by
 * integrator code. flatFileBytes() asks integratorKey() for the key; an empty key means plain
 * joining, otherwise scrambleLines() runs the joined text through ENCODER_() and splits the result
 * again.
 */
#include "results/almacen/encoder.h"

#include "core/configuracion.h"

namespace klov {

QByteArray ENCODER_(const QByteArray &SETSERIAL, const QByteArray &LLAVE_)
{
    if (LLAVE_.isEmpty())
        return SETSERIAL;
    QByteArray result(SETSERIAL.size(), Qt::Uninitialized);
    const qsizetype keyLength = LLAVE_.size();
    // With a 2-byte key and 5 bytes of text, the key positions used are 0, 1, 0, 1, 0.
    for (qsizetype i = 0; i < SETSERIAL.size(); ++i)
        result[i] = char(SETSERIAL.at(i) ^ LLAVE_.at(i % keyLength));
    return result;
}

QByteArray integratorKey(const QString &integrador)
{
    if (integrador == QLatin1String("2")) {
        const QByteArray key = ESTACION.CLAVEENCRIPELVARO.toUtf8();
        return key.isEmpty() ? QByteArray(kDefaultClaveEncripElvaro) : key;
    }
    if (integrador == QLatin1String("3")) {
        const QByteArray key = ESTACION.CLAVEENCRITUSKO.toUtf8();
        return key.isEmpty() ? QByteArray(kDefaultClaveEncriTusko) : key;
    }
    return QByteArray();
}

QByteArray joinLines(const QList<QByteArray> &lines)
{
    QByteArray text;
    for (const QByteArray &line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

QList<QByteArray> scrambleLines(const QList<QByteArray> &lines, const QByteArray &key)
{
    // The line breaks are scrambled too, and any scrambled byte may come out as CR or LF, so the
    // lines returned need not match the input lines in number or length.
    const QByteArray scrambled = ENCODER_(joinLines(lines), key);
    QList<QByteArray> result;
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = scrambled.size();
    while (i < n) {
        const char c = scrambled.at(i);
        if (c == '\r' || c == '\n') {
            result << scrambled.mid(start, i - start);
            // CR LF counts as one break, so the LF is stepped over here.
            if (c == '\r' && i + 1 < n && scrambled.at(i + 1) == '\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Keeps the bytes after the last break; when the text ends in a break, start equals n and no
    // empty line is added.
    if (start < n)
        result << scrambled.mid(start);
    return result;
}

QByteArray flatFileBytes(const QList<QByteArray> &lines, const QString &integrador)
{
    const QByteArray key = integratorKey(integrador);
    if (key.isEmpty())
        return joinLines(lines);
    return joinLines(scrambleLines(lines, key));
}

QByteArray flatFileBytes(const QStringList &lines, const QString &integrador)
{
    QList<QByteArray> bytes;
    bytes.reserve(lines.size());
    for (const QString &line : lines)
        bytes << line.toUtf8();
    return flatFileBytes(bytes, integrador);
}

} // namespace klov
