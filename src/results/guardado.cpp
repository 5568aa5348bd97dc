#include "results/guardado.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "results/basedatos.h"
#include "core/servicios.h"
#include "core/baremos.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/settpru.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace klov {

namespace {

QDateTime &momentoFijado()
{
    static QDateTime m;
    return m;
}

std::function<Clock &()> &relojGuardado()
{
    static std::function<Clock &()> r;
    return r;
}

struct ParResumen {
    const char *trabajo;
    const char *historial;
};

// The eight summary pairs, in the order the save handles them.
constexpr ParResumen kPares[] = {
    {"bd_atencion_resumen", "pr_atencion_resumen"},
    {"bd_reaccion_resumen", "pr_reaccion_resumen"},
    {"bd_frenado_resumen", "pr_frenado_resumen"},
    {"bd_bimanual_resumen", "pr_bimanual_resumen"},
    {"bd_bimanual_zuq_resumen", "pr_bimanual_zuq_resumen"},
    {"bd_bimanualgruesa_resumen", "pr_bimanualgruesa_resumen"},
    {"bd_bimanualgruesa_zuq_resumen", "pr_bimanualgruesa_zuq_resumen"},
    {"bd_percepcion_resumen", "pr_percepcion_resumen"},
};

const DbTable &tabla(const QString &nombre)
{
    const DbTable *t = schemaTable(nombre);
    if (!t)
        throw DbError(QStringLiteral("Tabla desconocida: ") + nombre);
    return *t;
}

// Value of a work-row column for the history row: text columns as read (declared width, NULL as
// empty text), INTEGER columns as stored.
QVariant valorCopiado(const QSqlQuery &fila, const QString &tablaTrabajo, const DbColumn &columna)
{
    if (columna.width() > 0)
        return textField(fila, tablaTrabajo, columna.name);
    const QVariant v = fila.value(columna.name);
    if (v.isNull())
        return QVariant(QMetaType::fromType<qint32>());
    return intField(fila, columna.name);
}

void insertarFila(DbConnection &db, const DbTable &destino, const QVariantList &valores)
{
    QStringList marcas;
    for (int i = 0; i < destino.columns.size(); ++i)
        marcas << QStringLiteral("?");
    db.exec(QStringLiteral("insert into ") + destino.name + QStringLiteral(" (") + destino.columnNames().join(u", ")
                + QStringLiteral(") values (") + marcas.join(u", ") + u')',
            valores);
}

} // namespace

qint64 segundosUnixLocales(const QDateTime &momento)
{
    return QDateTime(momento.date(), momento.time(), Qt::UTC).toSecsSinceEpoch();
}

void setMomentoGuardado(const QDateTime &momento)
{
    momentoFijado() = momento;
}

void setRelojGuardado(std::function<Clock &()> reloj)
{
    relojGuardado() = std::move(reloj);
}

void ASEGURARINDICESHISTORIAL()
{
    static QStringList hechos;
    if (hechos.contains(databaseFile()) && QFileInfo::exists(databaseFile()))
        return;
    DbConnection db;
    db.exec(QStringLiteral("create index if not exists idx_pr_general_resumen_doc on pr_general_resumen "
                           "(NDOCUMENTO, TIPODOC)"));
    db.exec(QStringLiteral("create index if not exists idx_pr_general_resumen_docfecha on pr_general_resumen "
                           "(NDOCUMENTO, FECHA_FINAL)"));
    for (const ParResumen &par : kPares) {
        const QString t = QString::fromLatin1(par.historial);
        db.exec(QStringLiteral("create index if not exists idx_") + t + QStringLiteral("_doc on ") + t
                + QStringLiteral(" (NDOCUMENTO, TIPODOC)"));
    }
    hechos << databaseFile();
}

void UPDATE_RESULTADO_OBSERVACIONES()
{
    DbConnection db;
    db.exec(QStringLiteral("update bd_general set RESULTADO = ?, OBSERVACIONES = ? where NDOCUMENTO = ? and TIPODOC = ?"),
            {MDIPRINCIPAL.RESULTESTADOEXAMEN, MDIPRINCIPAL.RESULTOBSERVACIONESEXAMEN, MDIPRINCIPAL.NUMERODOCUMENTO,
             MDIPRINCIPAL.TIPODOC});
}

bool GUARDADOGENERAL()
{
    const QDateTime momento = momentoFijado().isValid() ? momentoFijado()
                             : (relojGuardado() ? relojGuardado()() : Clock::system()).now();
    const QString documento = MDIPRINCIPAL.NUMERODOCUMENTO;
    const QString tipo = MDIPRINCIPAL.TIPODOC;
    const QString baremo = BAREMOS.VERSION_BAREMO_ACTUAL;
    int guardadas = 0;
    bool general = false;

    try {
        ASEGURARINDICESHISTORIAL();
        DbConnection db;
        DbTransaction tx(db);
        for (const ParResumen &par : kPares) {
            const DbTable &trabajo = tabla(QString::fromLatin1(par.trabajo));
            const DbTable &historial = tabla(QString::fromLatin1(par.historial));
            QSqlQuery fila = db.select(QStringLiteral("select * from ") + trabajo.name
                                           + QStringLiteral(" where NDOCUMENTO = ? and TIPODOC = ?"),
                                       {documento, tipo});
            if (!fila.next())
                continue;
            ++guardadas;
            QVariantList valores;
            for (const DbColumn &c : historial.columns) {
                if (c.name == u"NOMBRE")
                    valores << MDIPRINCIPAL.NOMBREEVALUADO;
                else if (c.name == u"APELLIDO")
                    valores << MDIPRINCIPAL.APELLIDOEVALUADO;
                else if (c.name == u"VER_BAREMO")
                    valores << baremo;
                else
                    valores << valorCopiado(fila, trabajo.name, c);
            }
            const qint32 examen = intField(fila, QStringLiteral("NEXAMEN"));
            fila = QSqlQuery();
            db.exec(QStringLiteral("delete from ") + historial.name + QStringLiteral(" where NEXAMEN = ?"), {examen});
            insertarFila(db, historial, valores);
        }

        const DbTable &bdGeneral = tabla(QStringLiteral("bd_general"));
        const DbTable &prGeneral = tabla(QStringLiteral("pr_general_resumen"));
        QSqlQuery fila = db.select(QStringLiteral("select * from bd_general where NDOCUMENTO = ? and TIPODOC = ?"),
                                   {documento, tipo});
        if (fila.next() && guardadas > 0) {
            QVariantList valores;
            for (const DbColumn &c : prGeneral.columns) {
                if (c.name == u"FECHA_FINAL")
                    valores << momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else if (c.name == u"RESULTADO")
                    valores << MDIPRINCIPAL.RESULTESTADOEXAMEN;
                else if (c.name == u"OBSERVACIONES")
                    valores << MDIPRINCIPAL.RESULTOBSERVACIONESEXAMEN;
                else if (c.name == u"NSERIE_EQ")
                    valores << ESTACION.SETSERIALPANEL;
                else if (c.name == u"MODEL_EQ")
                    valores << MODEL_EQ;
                else if (c.name == u"VER_SOFT")
                    valores << VER_SOFT;
                else if (c.name == u"VER_BAREMO")
                    valores << baremo;
                else
                    valores << valorCopiado(fila, bdGeneral.name, c);
            }
            const qint32 examen = intField(fila, QStringLiteral("NEXAMEN"));
            fila = QSqlQuery();
            db.exec(QStringLiteral("delete from pr_general_resumen where NEXAMEN = ?"), {examen});
            insertarFila(db, prGeneral, valores);
            general = true;
        }
        fila = QSqlQuery();
        tx.commit();
    } catch (const DbError &error) {
        Dialogs::message(QStringLiteral("No se pudo guardar el examen en el historial: ") + error.message()
                         + QStringLiteral("\nEl historial quedó como estaba y los datos del examen se conservan; "
                                          "puede guardar el examen nuevamente."),
                         nullptr, QStringLiteral("Guardar Examenes"));
        return false;
    }
    if (general)
        MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO = segundosUnixLocales(momento);

    settpru::marcarExamenCerrado();
    servicios().ENVIARARCHPLANODOCUMENTOACTUAL(documento, tipo);
    return true;
}

} // namespace klov
