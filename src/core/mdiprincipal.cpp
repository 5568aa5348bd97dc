#include "core/mdiprincipal.h"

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
    if (valor.contains(QLatin1Char('/')) || valor.contains(QLatin1Char('\\')) || valor.contains(QStringLiteral("..")))
        return false;
    // These values also become names inside sftp batches (where *, ? and [ are patterns and # a
    // comment) and unquoted fields of "general.dat" and the ".dat" lines (where " and , break the
    // fields).
    static const QString kPatronesYSeparadores = QStringLiteral("*?[]#\"',");
    for (const QChar ch : valor)
        if (ch.category() == QChar::Other_Control || ch.isSpace() || kPatronesYSeparadores.contains(ch))
            return false;
    return true;
}

} // namespace klov
