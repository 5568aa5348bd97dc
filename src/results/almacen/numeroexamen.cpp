/*
 * Derives the next internal exam number from the history rows and empties the work tables in one
 * transaction.
 */
#include "results/almacen/numeroexamen.h"

#include "results/almacen/basedatos.h"

#include <limits>

namespace klov {

qint32 OBTENERNUMINTERNOMAXBD()
{
    qint64 maximum = 0;
    qint64 rows = 0;
    {
        DbConnection db;
        QSqlQuery query = db.select(QStringLiteral("select NEXAMEN from pr_general_resumen;"));
        while (query.next()) {
            // Added in 64 bits, so a stored number at the 32-bit limit does not overflow before
            // the check below.
            const qint64 next = qint64(intField(query, QStringLiteral("NEXAMEN"))) + 1;
            if (next >= maximum)
                maximum = next;
            ++rows;
        }
    }
    // Exams 3, 7 and 7 give maximum 8 and 3 rows, so 8 is returned.
    const qint64 result = rows > maximum ? rows : maximum;
    if (result > std::numeric_limits<qint32>::max())
        throw DbError(QStringLiteral(
            "No hay más números internos de examen disponibles en la base de datos."));
    return static_cast<qint32>(result);
}

void BORRARPRUEBA_BD()
{
    DbConnection db;
    DbTransaction transaction(db);
    for (const QString &table : workTables())
        db.exec(QStringLiteral("Delete FROM ") + table);
    transaction.commit();
}

} // namespace klov
