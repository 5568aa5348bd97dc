/*
 * Turns the request files in the share's "Input/" into the quoted record line of an examinee. A
 * file name is cut into identification and time first, which is enough to filter by patient and
 * day without opening the file. What remains is read as JSON, checked key by key and turned into
 * twelve fields, and the first accepted request becomes the line. The outcome of a reading travels
 * in the estado and mensaje of Solicitud, so the caller decides whether to pass over the file or
 * show the reason. A further check tells whether the intake would refuse the values of an accepted
 * request.
 */
#include "exchange/carpetared/archivossolicitud.h"

#include "exchange/carpetared/carpetared.h"
#include "core/servicios.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/ventanas.h"
#include "core/mdiprincipal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <cmath>

namespace klov {

namespace {

// Leading and trailing blanks and control characters removed.
QString recortar(const QString &s)
{
    // The second loop stops at a, so text made up of blanks alone gives an empty string. Unlike
    // QString::trimmed, this leaves characters above 0x20 such as the no-break space in place.
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a).unicode() <= 0x20)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 0x20)
        --b;
    return s.mid(a, b - a);
}

// Empty text does not count as a number, so a name such as "123_.zuq" is refused.
bool soloDigitos(const QString &s)
{
    return !s.isEmpty() && sonDigitos(s);
}

// Keeps the two failures apart because LEERSOLICITUD answers them differently for the record's
// keys: a missing value gives the "Error: 80" message, one out of range makes the request invalid.
enum class Valor {
    Texto,        // read
    Falta,        // missing, null, an array or an object
    FueraDeRango, // a whole number beyond the 64-bit range
};

// A JSON value as text (numbers and booleans in their ordinary form).
Valor comoTexto(const QJsonValue &v, QString *texto)
{
    switch (v.type()) {
    case QJsonValue::String:
        *texto = v.toString();
        return Valor::Texto;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers are written without exponent or decimals, others with up to 15 significant
        // digits: 1e3 gives "1000" and 1.5 gives "1.5". The range has to be tested before the cast
        // below, since converting a double that does not fit into qint64 is undefined.
        if (d != std::trunc(d)) {
            *texto = QString::number(d, 'g', 15);
            return Valor::Texto;
        }
        // 2^63 and beyond (and their negatives below -2^63) have no 64-bit form.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            return Valor::FueraDeRango;
        *texto = QString::number(static_cast<qint64>(d));
        return Valor::Texto;
    }
    case QJsonValue::Bool:
        *texto = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return Valor::Texto;
    default:
        return Valor::Falta;
    }
}

// A value that can stand between the double quotes of the record line and in one line.
bool valorSeguro(const QString &v)
{
    // A double quote would end its field early in LINEAREGISTRO, which does not escape. Commas may
    // pass because the field is quoted, and an empty value passes too.
    for (const QChar c : v)
        if (c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

// The order matters. The identification must be first, as it is compared with the file name, and
// the first six keys go before the request time in the record while the other five go after it.
const char *const kClaves[] = {"IDENTIFICACION", "NOMBRE",      "APELLIDO", "NUMREFERENCIA", "EXAMENES", "INTEGRADOR",
                               "CATLICENCIA",    "ESCOLARIDAD", "SEXO",     "CIUDAD",        "FECHANACIMIENTO"};

// Takes the partly filled request by value, so the name parts read so far stay in the result
// beside the reason.
Solicitud invalida(Solicitud s, const QString &archivo, const QString &motivo)
{
    s.estado = Solicitud::Invalida;
    s.mensaje = MENSAJESOLICITUDINVALIDA(archivo, motivo);
    return s;
}

QString fueraDeRango(const char *clave)
{
    return QStringLiteral("El valor de \"") + QLatin1String(clave)
        + QStringLiteral("\" es un número fuera del rango admitido.");
}

} // namespace

QString MENSAJESOLICITUDINVALIDA(const QString &archivo, const QString &motivo)
{
    return QStringLiteral("Archivo de solicitud no válido: ") + archivo + QStringLiteral("\n\r") + motivo
        + QStringLiteral("\n\rEl archivo se omite.");
}

QString MOTIVONOMBRESOLICITUD()
{
    return QStringLiteral("El nombre debe ser la identificación, \"_\" y la hora Unix (solo dígitos), "
                          "sin caracteres especiales.");
}

// The output is written only on success. "123_1700000000.zuq" gives identification "123" and time
// "1700000000". The extension is compared with its case, so ".ZUQ" is refused.
bool PARTIRNOMBRESOLICITUD(const QString &archivo, NombreSolicitud *nombre)
{
    if (!archivo.endsWith(QStringLiteral(".zuq")))
        return false;
    const QString base = archivo.left(archivo.size() - 4);
    const qsizetype guion = base.indexOf(QLatin1Char('_'));
    // Covers both a name without "_" (-1) and one that starts with it (0), where the
    // identification would be empty.
    if (guion <= 0)
        return false;
    NombreSolicitud n;
    n.identificacion = base.left(guion);
    n.tiempo = base.mid(guion + 1);
    // Since the cut is at the first "_", a second one ends up in the time part and fails the digit
    // test. Eighteen digits fit in 64 bits, so the conversion below cannot overflow.
    if (!ESNOMBREARCHIVOSEGURO(n.identificacion) || !soloDigitos(n.tiempo) || n.tiempo.size() > 18)
        return false;
    n.segundos = n.tiempo.toLongLong();
    *nombre = n;
    return true;
}

// The checks run in the order name, file, size, JSON, "VERSION", keys and identification, and the
// first that fails decides the state. An old version is therefore passed over even when its other
// keys are missing or wrong.
Solicitud LEERSOLICITUD(const QString &carpeta, const QString &archivo)
{
    Solicitud s;
    if (!PARTIRNOMBRESOLICITUD(archivo, &s.nombre))
        return invalida(s, archivo, MOTIVONOMBRESOLICITUD());
    QFile f(carpeta + archivo);
    const QFileInfo info(f.fileName());
    // A folder with a request's name also ends here, because the listing in GETDATOSUSUARIOCARPETA
    // includes folders.
    if (!info.isFile()) {
        s.estado = Solicitud::NoExiste;
        return s;
    }
    const QString demasiado = QStringLiteral("El archivo mide más de ") + QString::number(SOLICITUD_BYTES_MAXIMO)
        + QStringLiteral(" bytes: no es una solicitud.");
    if (info.size() > SOLICITUD_BYTES_MAXIMO)
        return invalida(s, archivo, demasiado);
    if (!f.open(QIODevice::ReadOnly))
        return invalida(s, archivo, QStringLiteral("No se pudo leer el archivo."));
    // Read to the bound only, also when the file grows meanwhile.
    const QByteArray contenido = f.read(SOLICITUD_BYTES_MAXIMO + 1);
    // The read asks for one byte more than allowed, up to 65537, so a file of exactly 65536 bytes
    // is accepted and a longer one is noticed without being read whole.
    if (contenido.size() > SOLICITUD_BYTES_MAXIMO)
        return invalida(s, archivo, demasiado);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(contenido, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return invalida(s, archivo, QStringLiteral("El contenido no es un objeto JSON."));
    const QJsonObject o = doc.object();

    QString version;
    const Valor v = comoTexto(o.value(QStringLiteral("VERSION")), &version);
    if (v == Valor::FueraDeRango)
        return invalida(s, archivo, fueraDeRango("VERSION"));
    // The number 2 and the text "2" are both accepted. "2.5" and "-1" fail on the character that
    // is not a digit, and a request without "VERSION" is invalid and not an old one.
    if (v != Valor::Texto || !soloDigitos(recortar(version)))
        return invalida(s, archivo, QStringLiteral("Falta \"VERSION\" o no es un número entero."));
    bool versionLeida = false;
    // The digit test sets no limit on length, so the conversion's own flag is needed to catch, for
    // example, twenty nines.
    const qint64 numeroVersion = recortar(version).toLongLong(&versionLeida);
    if (!versionLeida)
        return invalida(s, archivo, fueraDeRango("VERSION"));
    if (numeroVersion < 2) {
        s.estado = Solicitud::VersionAntigua;
        return s;
    }

    QStringList valores;
    // Stops at the first key that cannot be used, so the message speaks of one problem at a time.
    // Keys outside the list are ignored.
    for (const char *clave : kClaves) {
        QString v;
        const Valor leido = comoTexto(o.value(QLatin1String(clave)), &v);
        if (leido == Valor::FueraDeRango)
            return invalida(s, archivo, fueraDeRango(clave));
        if (leido == Valor::Falta) {
            s.estado = Solicitud::FaltanDatos;
            s.mensaje = QStringLiteral("Error en los Datos ó faltan Datos del Archivo: ") + archivo
                + QStringLiteral("\n\rError: 80");
            return s;
        }
        // Trimming comes before the check, so a line feed at the end of a value is dropped while
        // one in the middle makes the request invalid.
        v = recortar(v);
        if (!valorSeguro(v))
            return invalida(s, archivo,
                            QStringLiteral("El valor de \"") + QLatin1String(clave)
                                + QStringLiteral("\" contiene comillas o caracteres de control."));
        valores << v;
    }
    // The search by patient looks at the file name alone, so the content has to agree with it or
    // the record of someone else would be returned.
    if (valores.at(0) != s.nombre.identificacion)
        return invalida(s, archivo,
                        QStringLiteral("La identificación del contenido (") + valores.at(0)
                            + QStringLiteral(") no coincide con la del nombre del archivo (") + s.nombre.identificacion
                            + QStringLiteral(")."));
    // Fields 0 to 5 are the first six keys, field 6 is the time from the file name, and fields 7
    // to 11 are the remaining five keys, twelve in all.
    s.campos = valores.mid(0, 6);
    s.campos << s.nombre.tiempo;
    s.campos << valores.mid(6);
    s.estado = Solicitud::Aceptada;
    return s;
}

QString MOTIVORECHAZOINGRESO(const Solicitud &s)
{
    // The values as the intake takes them from the record line: type and number cut from the
    // identification, the reference number as a 32-bit number, the request time.
    const QString id = s.IDENTIFICACION();
    // "CC123" is cut into type "CC" and number "123". An identification of fewer than two
    // characters leaves both empty, and the check at the end judges them.
    const QString tipo = id.size() > 1 ? id.left(2) : QString();
    const QString numero = id.size() > 1 ? id.mid(2) : QString();
    const QString referencia = s.campos.value(3).trimmed();
    // An empty reference number is let through. Otherwise the conversion is done just for its
    // flag: "2147483647" passes and "2147483648" does not.
    bool ok = true;
    if (!referencia.isEmpty())
        (void)referencia.toInt(&ok);
    if (!ok)
        return QStringLiteral("El valor de \"NUMREFERENCIA\" (") + referencia
            + QStringLiteral(") no es un número entero entre -2147483648 y 2147483647.");
    return MOTIVODATOSEVALUADO(tipo, numero, s.nombre.tiempo, s.NOMBRE(), s.APELLIDO());
}

// value(i) gives empty text past the end of the list, so a short list still yields twelve fields,
// and anything after the twelfth is ignored. Values must hold no double quote, which LEERSOLICITUD
// has checked for accepted requests.
QString LINEAREGISTRO(const QStringList &campos)
{
    QStringList partes;
    for (int i = 0; i < 12; ++i)
        partes << QLatin1Char('"') + campos.value(i) + QLatin1Char('"');
    return partes.join(QLatin1Char(','));
}

qint64 MEDIANOCHEHOYUNIX()
{
    const QDate hoy = relojIntercambio().now().date();
    // The local date is read as if it were UTC, so the result has no time-zone shift: for the day
    // after 1970-01-01 it is 86400 in every zone.
    return QDateTime(hoy, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

// Has three results to tell apart: a filled line, a line of twelve empty fields when no request
// fits, and empty text when a bad request stopped the search. The listing is unsorted, so with
// several fitting requests the first is not necessarily the oldest.
QString GETDATOSUSUARIOCARPETA(const QString &CEDULA_, bool verAnteriores)
{
    auto &x = INTERCAMBIO;
    if (x.FTPCONEXIONOK)
        x.CARPETACOMPARTIDA_LOCAL = programDir();
    const QString local = x.CARPETACOMPARTIDA_LOCAL;
    const QString entrada = local + QStringLiteral("Input/");
    // The folder is created whenever a share path is set, before the connection flags are looked
    // at.
    if (!local.isEmpty() && !QFileInfo(local + QStringLiteral("Input")).exists())
        QDir().mkpath(local + QStringLiteral("Input"));

    QStringList candidatos;
    // Without a usable share the list stays empty and the function falls through to the twelve
    // empty fields. The pattern is matched with its case, in line with PARTIRNOMBRESOLICITUD.
    if (!local.isEmpty() && QFileInfo(local).isDir() && (x.CARPETAREDCONECTADA || x.FTPCONEXIONOK)
        && QFileInfo(entrada).isDir())
        candidatos = QDir(entrada).entryList({QStringLiteral("*.zuq")},
                                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::CaseSensitive,
                                             QDir::Unsorted);

    for (const QString &archivo : candidatos) {
        NombreSolicitud n;
        // A request whose name is not one (the patient list reports it) is passed over.
        if (!PARTIRNOMBRESOLICITUD(archivo, &n))
            continue;
        // The comparison is strict, so a request stamped exactly at midnight counts as an earlier
        // one and needs verAnteriores.
        if (!(n.segundos > MEDIANOCHEHOYUNIX() || verAnteriores))
            continue;
        // Done before the file is read, so a damaged request of another patient does not stop the
        // search.
        if (!CEDULA_.isEmpty() && n.identificacion != CEDULA_)
            continue;
        const Solicitud s = LEERSOLICITUD(entrada, archivo);
        switch (s.estado) {
        case Solicitud::NoExiste:
        case Solicitud::VersionAntigua:
            // This continues the loop over the files, not the switch: the next candidate is tried.
            continue;
        case Solicitud::Invalida:
        case Solicitud::FaltanDatos:
            // One bad request ends the search even if a later file would fit, and the empty text
            // tells the caller that a message has been shown.
            Dialogs::message(s.mensaje);
            return QString();
        case Solicitud::Aceptada:
            return LINEAREGISTRO(s.campos);
        }
    }
    return LINEAREGISTRO({});
}

} // namespace klov
