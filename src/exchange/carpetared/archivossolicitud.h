#pragma once
// Request files of the integration systems: "Input/" + identification + "_" + Unix time + ".zuq"
// in the share folder, one JSON object each; their reading into the examinee record line.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace klov {

// The name of a request file cut at its first "_": identification and time part. False when the
// name is not one of a request (no ".zuq", an identification that is not a plain name, a time
// part that is not a whole number).
struct NombreSolicitud {
    QString identificacion;
    QString tiempo;   // as written
    qint64 segundos = 0;
};
bool PARTIRNOMBRESOLICITUD(const QString &archivo, NombreSolicitud *nombre);

// Reading of one request file.
struct Solicitud {
    enum Estado {
        Aceptada,        // every key read
        VersionAntigua,  // "VERSION" below 2: passed over without a message
        NoExiste,        // the file is gone
        Invalida,        // not a request (name, JSON, "VERSION", values): `mensaje` says why
        FaltanDatos,     // a key missing or not a value: the "Error: 80" message
    };
    Estado estado = Invalida;
    QString mensaje;     // for Invalida and FaltanDatos
    NombreSolicitud nombre;
    // The twelve fields of the examinee record line, in order.
    QStringList campos;
    QString NOMBRE() const { return campos.value(1); }
    QString APELLIDO() const { return campos.value(2); }
    QString IDENTIFICACION() const { return campos.value(0); }
};
// A request is a few hundred bytes; a larger file is refused unread.
inline constexpr qint64 SOLICITUD_BYTES_MAXIMO = 64 * 1024;

// archivo: name with extension; carpeta: the "Input/" folder with its final "/". A file over
// SOLICITUD_BYTES_MAXIMO and a whole number beyond the 64-bit range are Invalida.
Solicitud LEERSOLICITUD(const QString &carpeta, const QString &archivo);

// Why the intake would refuse the values of an accepted request (the reference number that it
// takes as a 32-bit number, the values that become names: MOTIVODATOSEVALUADO); empty when it
// takes them.
QString MOTIVORECHAZOINGRESO(const Solicitud &solicitud);

// The message of a request file that is passed over: its name, the reason, "El archivo se omite.".
QString MENSAJESOLICITUDINVALIDA(const QString &archivo, const QString &motivo);
// The reason for a name that is not one of a request.
QString MOTIVONOMBRESOLICITUD();

// The twelve fields quoted and joined by ","; an empty list gives twelve empty fields.
QString LINEAREGISTRO(const QStringList &campos);

// Today's local midnight in seconds since 1970-01-01 00:00:00 without a time-zone shift.
qint64 MEDIANOCHEHOYUNIX();

// The examinee record line of the first request in "Input/" of the share folder for the
// identification (empty: any) that passes the date filter; twelve empty fields when there is
// none; empty text after a bad request (its message shown).
QString GETDATOSUSUARIOCARPETA(const QString &CEDULA_, bool verAnteriores);

} // namespace klov
