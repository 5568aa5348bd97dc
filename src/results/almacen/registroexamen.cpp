/*
 * Builds the record of one exam as a JSON array of strings whose meaning lies only in their
 * position. The entry points choose work or history tables, a key filter, and whether the
 * identification values come from arguments or from the stored row; construir then reads one row
 * per table and joins the values. A table without a row gives empty strings, so the record keeps
 * its length and order. The two BG functions return empty text without reading anything.
 */
#include "results/almacen/registroexamen.h"

#include "results/almacen/basedatos.h"
#include "results/almacen/guardado.h"
#include "core/configuracion.h"

#include <QSqlQuery>

namespace klov {

namespace {

// The record reads the exam row and seven summary tables (the coarse two-hand supplementary
// summary is not part of it).
struct Fuentes {
    // The two constants below fill these fields by position, so a change of order here has to be
    // made in both.
    QString general, atencion, reaccion, frenado, bimanual, bimanualZuq, bimanualGruesa, percepcion;
};

const Fuentes kTrabajo{QStringLiteral("bd_general"),           QStringLiteral("bd_atencion_resumen"),
                       QStringLiteral("bd_reaccion_resumen"),  QStringLiteral("bd_frenado_resumen"),
                       QStringLiteral("bd_bimanual_resumen"),  QStringLiteral("bd_bimanual_zuq_resumen"),
                       QStringLiteral("bd_bimanualgruesa_resumen"), QStringLiteral("bd_percepcion_resumen")};
const Fuentes kHistorial{QStringLiteral("pr_general_resumen"),   QStringLiteral("pr_atencion_resumen"),
                         QStringLiteral("pr_reaccion_resumen"),  QStringLiteral("pr_frenado_resumen"),
                         QStringLiteral("pr_bimanual_resumen"),  QStringLiteral("pr_bimanual_zuq_resumen"),
                         QStringLiteral("pr_bimanualgruesa_resumen"), QStringLiteral("pr_percepcion_resumen")};

// Where the rows come from: no filter (first row of each table) or the three keys.
struct Filtro {
    // While this is false the three keys are ignored and the whole table is selected.
    bool activo = false;
    QString documento;
    QString tipo;
    qint32 examen = 0;
};

// Column values of one row (read as text under the schema's widths); empty when there is none.
class Fila {
public:
    // Only the first row is read, and its values are copied into the hashes, so no query stays
    // open once the constructor ends.
    Fila(DbConnection &db, const QString &tabla, const Filtro &filtro) : m_tabla(tabla)
    {
        QSqlQuery q = filtro.activo
            ? db.select(QStringLiteral("select * from ") + tabla
                            + QStringLiteral(" where NDOCUMENTO = ? and TIPODOC = ? and NEXAMEN = ?"),
                        {filtro.documento, filtro.tipo, filtro.examen})
            : db.select(QStringLiteral("select * from ") + tabla);
        if (!q.next())
            return;
        // Set before the schema lookup: a row in a table unknown to the schema counts as present,
        // with every text empty.
        m_hay = true;
        const DbTable *t = schemaTable(tabla);
        if (!t)
            return;
        for (const DbColumn &c : t->columns) {
            if (c.width() > 0)
                m_valores.insert(c.name, textField(q, tabla, c.name));
            else if (q.value(c.name).isNull())
                m_valores.insert(c.name, QString());
            else
                m_valores.insert(c.name, QString::number(intField(q, c.name)));
            // Integer copy of the same column, used by the sum in errores().
            m_enteros.insert(c.name, intField(q, c.name));
        }
    }
    bool hay() const { return m_hay; }
    QString texto(const QString &columna) const { return m_valores.value(columna); }
    // A column that was not read gives 0 here, while texto() gives an empty text.
    qint64 entero(const QString &columna) const { return m_enteros.value(columna); }
    // TERRORES + TANTICIPOS + TSINRESP ("" without a row).
    QString errores() const
    {
        // Keeps a test that was not taken, shown as empty, apart from one taken without errors,
        // shown as "0".
        if (!m_hay)
            return QString();
        return QString::number(entero(QStringLiteral("TERRORES")) + entero(QStringLiteral("TANTICIPOS"))
                               + entero(QStringLiteral("TSINRESP")));
    }

private:
    QString m_tabla;
    bool m_hay = false;
    QHash<QString, QString> m_valores;
    QHash<QString, qint64> m_enteros;
};

struct Argumentos {
    // When false the other fields are not read and the general row supplies those values.
    bool usar = false;
    QString referencia, tipo, documento, fecha, nombre, apellido, examen;
};

// The result has 37 values: the format name, 15 measures, 10 identification values, 10 more from
// the general row and a closing empty one. Inserting or dropping one moves all that follow.
QString construir(const Fuentes &f, const Filtro &filtro, const Argumentos &arg)
{
    DbConnection db;
    const Fila general(db, f.general, filtro);
    const Fila atencion(db, f.atencion, filtro);
    const Fila reaccion(db, f.reaccion, filtro);
    const Fila frenado(db, f.frenado, filtro);
    const Fila bimanual(db, f.bimanual, filtro);
    const Fila bimanualZuq(db, f.bimanualZuq, filtro);
    const Fila gruesa(db, f.bimanualGruesa, filtro);
    const Fila percepcion(db, f.percepcion, filtro);

    QStringList e;
    e << QStringLiteral("ZUQ-04");
    e << atencion.texto(QStringLiteral("PTIEMPOS")) << atencion.texto(QStringLiteral("PTIEMPACIE")) << atencion.errores();
    e << reaccion.texto(QStringLiteral("PTIEMPOS")) << reaccion.texto(QStringLiteral("PTIEMPACIE")) << reaccion.errores();
    e << frenado.texto(QStringLiteral("PTIEMPTOTA"));
    e << bimanual.texto(QStringLiteral("TTOTAL")) << bimanual.texto(QStringLiteral("STOTAL"));
    e << bimanualZuq.texto(QStringLiteral("TTOTAL")) << bimanualZuq.texto(QStringLiteral("STOTAL"));
    e << gruesa.texto(QStringLiteral("TTOTAL")) << gruesa.texto(QStringLiteral("STOTAL"));
    e << percepcion.texto(QStringLiteral("TDESVPROM")) << percepcion.texto(QStringLiteral("DISTPROMDE"));
    // Both branches must add the same ten values in the same order. With arguments, serial number,
    // model and version are those of the running station; otherwise they are the ones stored with
    // the exam.
    if (arg.usar) {
        e << arg.referencia << arg.tipo << arg.documento << arg.fecha << ESTACION.SETSERIALPANEL << MODEL_EQ << VER_SOFT
          << arg.nombre << arg.apellido << arg.examen;
    } else {
        for (const char *c : {"NREFERENCIA", "TIPODOC", "NDOCUMENTO", "FECHA_INICIO", "NSERIE_EQ", "MODEL_EQ",
                              "VER_SOFT", "NOMBRE", "APELLIDO", "NEXAMEN"})
            e << general.texto(QString::fromLatin1(c));
    }
    // Taken from the general row in both forms, so they are empty when the filter finds no such
    // row, even if arguments were given.
    for (const char *c : {"CIUDAD", "PAIS", "SEXO", "CATLICENCIA", "ESCOLARIDAD", "FECHA_NACIM", "RESULTADO",
                          "OBSERVACIONES", "VER_BAREMO", "FECHA_FINAL"})
        e << general.texto(QString::fromLatin1(c));
    e << QString();
    return unirRegistroJson(e);
}

// Exam number argument as the integer key (text that is not a number selects nothing).
qint32 numeroExamen(const QString &texto, bool &ok)
{
    // " 12 " gives 12. Empty text or a number beyond 32 bits gives 0 with ok false; callers must
    // look at ok, since 0 is also a valid exam number, the first one of an empty history.
    return texto.trimmed().toInt(&ok);
}

} // namespace

// The values a and b"c become ["a","b\"c"], and an empty list becomes [].
QString unirRegistroJson(const QStringList &valores)
{
    QString s;
    s.reserve(512);
    s += u'[';
    bool primero = true;
    for (const QString &v : valores) {
        if (!primero)
            s += u',';
        primero = false;
        s += u'"';
        for (const QChar c : v) {
            switch (c.unicode()) {
            case '"': s += QStringLiteral("\\\""); break;
            case '\\': s += QStringLiteral("\\\\"); break;
            case '\b': s += QStringLiteral("\\b"); break;
            case '\f': s += QStringLiteral("\\f"); break;
            case '\n': s += QStringLiteral("\\n"); break;
            case '\r': s += QStringLiteral("\\r"); break;
            case '\t': s += QStringLiteral("\\t"); break;
            default:
                if (c.unicode() < 0x20)
                    s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    s += c;
            }
        }
        s += u'"';
    }
    s += u']';
    return s;
}

// No keys are applied: the first row of each work table is used, and the identification values
// come from bd_general.
QString OBTENERDATOSPRUEBA()
{
    return construir(kTrabajo, Filtro{}, Argumentos{});
}

QString OBTENERDATOSDB(const QString &NUMDOC_, const QString &TIPODOC_, const QString &NUMEXA_,
                       const QString &NUMCONCEINTERNO_, const QString &FECHA_, const QString &NOMBRE_,
                       const QString &APELLIDO_)
{
    bool ok = false;
    // NUMCONCEINTERNO_ is the NEXAMEN key here; NUMEXA_ only fills the reference position of the
    // record.
    Filtro filtro{true, NUMDOC_, TIPODOC_, numeroExamen(NUMCONCEINTERNO_, ok)};
    if (!ok)
        filtro.documento.clear(), filtro.tipo = QStringLiteral("\x01"); // matches no row
    return construir(kTrabajo, filtro,
                     Argumentos{true, NUMEXA_, TIPODOC_, NUMDOC_, FECHA_, NOMBRE_, APELLIDO_, NUMCONCEINTERNO_});
}

QString OBTENERDATOSDB_PRINC(const QString &NUMDOC_, const QString &TIPODOC_, const QString &NUMEXAMEN_,
                             const QString &NUMREF_, const QString &FECHA_, const QString &NOMBRE_,
                             const QString &APELLIDO_)
{
    bool ok = false;
    Filtro filtro{true, NUMDOC_, TIPODOC_, numeroExamen(NUMEXAMEN_, ok)};
    // As in OBTENERDATOSDB, a number that cannot be read selects no row, so the measures come out
    // empty instead of belonging to exam 0.
    if (!ok)
        filtro.documento.clear(), filtro.tipo = QStringLiteral("\x01");
    // The argument form needs date, name and surname together. If one is empty, all ten
    // identification values come from the stored row, including those that were passed.
    const bool formaArgumentos = !FECHA_.isEmpty() && !NOMBRE_.isEmpty() && !APELLIDO_.isEmpty();
    return construir(kHistorial, filtro,
                     Argumentos{formaArgumentos, NUMREF_, TIPODOC_, NUMDOC_, FECHA_, NOMBRE_, APELLIDO_, NUMEXAMEN_});
}

QString REGISTRORESUMENEXAMEN(const QString &NUMDOC_, const QString &TIPODOC_, const QString &NUMEXAMEN_)
{
    // The empty date and names select the stored-row form, so the record shows the exam as it was
    // saved.
    return OBTENERDATOSDB_PRINC(NUMDOC_, TIPODOC_, NUMEXAMEN_, QString(), QString(), QString(), QString());
}

QString OBTENERDATOSBG()
{
    return QString();
}

QString OBTENERDATOSBG_DB(const QString &, const QString &, const QString &, const QString &, const QString &,
                          const QString &, const QString &)
{
    return QString();
}

} // namespace klov
