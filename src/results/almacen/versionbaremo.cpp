/*
 * Loads the norms and compares their version with the one in the last row read from the result
 * database, reporting VersionMayor when the database is ahead. An empty or unreadable table yields
 * -1 or 0, and the comparison then runs on that number.
 */
#include "results/almacen/versionbaremo.h"

#include "core/configuracion.h"
#include "platform/dialogs.h"
#include "results/almacen/basedatos.h"

#include <QSqlQuery>
#include <QVariant>

namespace klov {

int VERSIONBAREMOBASEDATOS()
{
    try {
        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select VER_BAREMO from pr_general_resumen;"));
        if (!q.next())
            return -1;
        if (q.value(0).isNull())
            return -1;
        // The last row delivered counts: rows 3, 5, 4 give 4. A null or non-numeric value there
        // becomes 0.
        QVariant ultimo = q.value(0);
        while (q.next())
            ultimo = q.value(0);
        bool ok = false;
        const int v = ultimo.toString().trimmed().toInt(&ok);
        return ok ? v : 0;
    } catch (const DbError &) {
        return 0;
    }
}

ResultadoBaremos VERIFICARVERSIONBAREMO(OrigenBaremos origen)
{
    const int enBase = VERSIONBAREMOBASEDATOS();
    bool ok = false;
    const int actual = BAREMOS.VERSION_BAREMO_ACTUAL.trimmed().toInt(&ok);
    if (!ok)
        throw ErrorConfiguracion(QStringLiteral("La versión de baremo \"%1\" no es un número entero válido")
                                     .arg(BAREMOS.VERSION_BAREMO_ACTUAL));
    // Equal versions pass: 7 against 7 is Correcto, 8 against 7 is VersionMayor.
    if (enBase > actual) {
        Dialogs::message(MENSAJEVERSIONBAREMO(origen));
        return ResultadoBaremos::VersionMayor;
    }
    return ResultadoBaremos::Correcto;
}

ResultadoBaremos CARGARBAREMOSYVERIFICAR()
{
    CARGARBAREMOSPT();
    const OrigenBaremos origen = CARGARBAREMOS();
    return VERIFICARVERSIONBAREMO(origen);
}

} // namespace klov
