#include "core/mdiprincipal.h"

#include "core/sftp.h"

namespace klov {

MdiPrincipalUnit MDIPRINCIPAL;

QString MOTIVODATOSEVALUADO(const QString &tipoDoc, const QString &numeroDocumento, const QString &fechaSolicitud,
                            const QString &nombre, const QString &apellido)
{
    struct Dato {
        const char *nombre;
        QString valor;
    };
    // Type, number and request time make up folder and file names.
    for (const Dato &d : {Dato{"El Tipo de Documento", tipoDoc}, Dato{"El Número de Documento", numeroDocumento},
                          Dato{"La fecha de la solicitud", fechaSolicitud}}) {
        if (!ESVALORSEGUROARCHIVO(d.valor))
            return QString::fromUtf8(d.nombre) + QStringLiteral(" \"") + d.valor
                + QStringLiteral("\" contiene caracteres no permitidos (/, \\, .., *, ?, [, ], #, comillas, comas, "
                                 "espacios o caracteres de control).");
    }
    // The names are lines of the progress file: no control characters.
    for (const Dato &d : {Dato{"El Nombre", nombre}, Dato{"El Apellido", apellido}}) {
        for (const QChar ch : d.valor)
            if (ch.category() == QChar::Other_Control)
                return QString::fromUtf8(d.nombre) + QStringLiteral(" del evaluado contiene caracteres de control no permitidos.");
    }
    return QString();
}

bool ESVALORSEGUROARCHIVO(const QString &valor)
{
    // These values become parts of folder and file names, names inside sftp batches and unquoted
    // fields of "general.dat" and the ".dat" lines.
    return ESNOMBRESEGURO(valor, LectorNombre{.completo = false, .loteSftp = true, .campoLinea = true});
}

} // namespace klov
