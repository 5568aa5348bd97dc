#pragma once
// A finished exam in the work tables for the end-of-exam tests: CC 123, internal number 154,
// reference 7, every test summary with known values; and helpers to read the history back.
#include "core/mdiprincipal.h"
#include "results/almacen/basedatos.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

namespace klov::testing {

inline void insertarFila(DbConnection &db, const QString &tabla, const QVariantMap &valores)
{
    QStringList marcas;
    for (int i = 0; i < valores.size(); ++i)
        marcas << QStringLiteral("?");
    db.exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabla, valores.keys().join(u','), marcas.join(u',')),
            valores.values());
}

inline int contarFilas(const QString &tabla, const QString &condicion = QString(), const QVariantList &valores = {})
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select count(*) from ") + tabla
                                + (condicion.isEmpty() ? QString() : QStringLiteral(" where ") + condicion),
                            valores);
    return q.next() ? q.value(0).toInt() : -1;
}

// First row of a query as column -> value (empty map when there is none).
inline QVariantMap primeraFila(const QString &sql, const QVariantList &valores = {})
{
    DbConnection db;
    QSqlQuery q = db.select(sql, valores);
    QVariantMap m;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), q.value(i));
    }
    return m;
}

struct ExamenFixture {
    QString tipo = QStringLiteral("CC");
    QString documento = QStringLiteral("123");
    qint32 examen = 154;
    qint32 referencia = 7;

    // The session of this exam's examinee (ANA MARIA RIOS), in the given mode of use and service.
    void sesion(const QString &modo, const QString &servicio) const
    {
        MDIPRINCIPAL.reset();
        MDIPRINCIPAL.TIPODOC = tipo;
        MDIPRINCIPAL.NUMERODOCUMENTO = documento;
        MDIPRINCIPAL.NOMBREEVALUADO = QStringLiteral("ANA MARIA");
        MDIPRINCIPAL.APELLIDOEVALUADO = QStringLiteral("RIOS");
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = examen;
        MDIPRINCIPAL.NUMEROCONSECUTIVO = referencia;
        MDIPRINCIPAL.FECHAHORAUNIX = 1768470000;
        MDIPRINCIPAL.MODEUSO = modo;
        MDIPRINCIPAL.SERVICIO_MODEUSO = servicio;
        MDIPRINCIPAL.GUARDARTODO = -1;
    }

    QVariantMap cabeza(const QString &fecha = QStringLiteral("2026-01-15 09:00:00")) const
    {
        return {{QStringLiteral("NEXAMEN"), examen},     {QStringLiteral("NREFERENCIA"), referencia},
                {QStringLiteral("TIPODOC"), tipo},       {QStringLiteral("NDOCUMENTO"), documento},
                {QStringLiteral("NOMBRE"), QStringLiteral("Ana")}, {QStringLiteral("APELLIDO"), QStringLiteral("Ríos")},
                {QStringLiteral("FECHA"), fecha}};
    }

    void general(DbConnection &db, const QVariantMap &cambios = {}, const QString &tabla = QStringLiteral("bd_general")) const
    {
        QVariantMap g{{QStringLiteral("NEXAMEN"), examen},
                      {QStringLiteral("NREFERENCIA"), referencia},
                      {QStringLiteral("TIPODOC"), tipo},
                      {QStringLiteral("NDOCUMENTO"), documento},
                      {QStringLiteral("NOMBRE"), QStringLiteral("ANA MARIA")},
                      {QStringLiteral("APELLIDO"), QStringLiteral("RIOS")},
                      {QStringLiteral("FECHA_INICIO"), QStringLiteral("2026-01-15 09:00:00")},
                      {QStringLiteral("FECHA_FINAL"), QStringLiteral("2026-01-15 09:00:00")},
                      {QStringLiteral("CIUDAD"), QStringLiteral("11001")},
                      {QStringLiteral("PAIS"), QStringLiteral("CO")},
                      {QStringLiteral("SEXO"), QStringLiteral("F")},
                      {QStringLiteral("CATLICENCIA"), QStringLiteral("B1")},
                      {QStringLiteral("ESCOLARIDAD"), QStringLiteral("4")},
                      {QStringLiteral("FECHA_NACIM"), QStringLiteral("1990-05-02")},
                      {QStringLiteral("RESULTADO"), QString()},
                      {QStringLiteral("OBSERVACIONES"), QString()},
                      {QStringLiteral("NSERIE_EQ"), QStringLiteral("OLD0001")},
                      {QStringLiteral("MODEL_EQ"), QStringLiteral("MUV-ZUQ")},
                      {QStringLiteral("VER_SOFT"), QStringLiteral("2.0.0.5")},
                      {QStringLiteral("VER_BAREMO"), QStringLiteral("1.0")},
                      {QStringLiteral("MODOOPERAC"), QStringLiteral("O")},
                      {QStringLiteral("ENVIADOWEB"), QStringLiteral("N")},
                      {QStringLiteral("MODODESCONEC"), QStringLiteral("1")},
                      {QStringLiteral("ENVIADORED"), QStringLiteral("N")}};
        for (auto it = cambios.begin(); it != cambios.end(); ++it)
            g.insert(it.key(), it.value());
        insertarFila(db, tabla, g);
    }

    // Summary rows; prefix "bd_" (work) or "pr_" (history).
    void atencion(DbConnection &db, const QString &prefijo = QStringLiteral("bd_"), const QString &tabla = QStringLiteral("atencion_resumen")) const
    {
        QVariantMap m = cabeza();
        m.insert(QVariantMap{{QStringLiteral("TACIERTOS"), 40}, {QStringLiteral("TERRORES"), 2}, {QStringLiteral("TANTICIPOS"), 1},
                  {QStringLiteral("TSINRESP"), QVariant()}, {QStringLiteral("PTIEMPOS"), 612}, {QStringLiteral("PTIEMPACIE"), 598},
                  {QStringLiteral("VER_BAREMO"), QStringLiteral("1.0")}, {QStringLiteral("RANGO_APRO"), QStringLiteral("Aprobado")},
                  {QStringLiteral("TMRR_RANGO"), QStringLiteral("<= 690")}, {QStringLiteral("TMRA_RANGO"), QStringLiteral("<= 700")},
                  {QStringLiteral("ERR_RANGO"), QStringLiteral("<= 5")}, {QStringLiteral("VALORT_TMRR"), QStringLiteral("55")},
                  {QStringLiteral("VALORT_TMRA"), QStringLiteral("54")}, {QStringLiteral("VALORT_ERR"), QStringLiteral("48")}});
        insertarFila(db, prefijo + tabla, m);
    }
    void reaccion(DbConnection &db, const QString &prefijo = QStringLiteral("bd_")) const
    {
        QVariantMap m = cabeza();
        m.insert(QVariantMap{{QStringLiteral("TACIERTOS"), 30}, {QStringLiteral("TERRORES"), 3}, {QStringLiteral("TANTICIPOS"), 2},
                  {QStringLiteral("TSINRESP"), 1}, {QStringLiteral("PTIEMPOS"), 701}, {QStringLiteral("PTIEMPACIE"), 688},
                  {QStringLiteral("VER_BAREMO"), QStringLiteral("1.0")}, {QStringLiteral("RANGO_APRO"), QStringLiteral("Aprobado")},
                  {QStringLiteral("TMRR_RANGO"), QStringLiteral("<= 800")}, {QStringLiteral("TMRA_RANGO"), QStringLiteral("<= 810")},
                  {QStringLiteral("ERR_RANGO"), QStringLiteral("<= 8")}, {QStringLiteral("VALORT_TMRR"), QStringLiteral("51")},
                  {QStringLiteral("VALORT_TMRA"), QStringLiteral("50")}, {QStringLiteral("VALORT_ERR"), QStringLiteral("45")}});
        insertarFila(db, prefijo + QStringLiteral("reaccion_resumen"), m);
    }
    void frenado(DbConnection &db, const QString &prefijo = QStringLiteral("bd_")) const
    {
        QVariantMap m = cabeza();
        m.insert(QVariantMap{{QStringLiteral("TDETENCION"), 10}, {QStringLiteral("TANTICIPOS"), 0}, {QStringLiteral("TSINRESP"), 0},
                  {QStringLiteral("PTIEMPOPAR"), 420}, {QStringLiteral("PTIEMPTOTA"), 655},
                  {QStringLiteral("VER_BAREMO"), QStringLiteral("1.0")}, {QStringLiteral("RANGO_APRO"), QStringLiteral("Aprobado")},
                  {QStringLiteral("TPR_RANGO"), QStringLiteral("<= 900")}, {QStringLiteral("VALORT_TPR"), QStringLiteral("60")}});
        insertarFila(db, prefijo + QStringLiteral("frenado_resumen"), m);
    }
    void bimanual(DbConnection &db, const QString &tabla, int total, int salidas) const
    {
        QVariantMap m = cabeza();
        m.insert(QVariantMap{{QStringLiteral("SIZQ"), 1}, {QStringLiteral("SDER"), 2}, {QStringLiteral("SCONJUNT"), 0},
                  {QStringLiteral("STOTAL"), salidas}, {QStringLiteral("TIZQ"), 100}, {QStringLiteral("TDER"), 200},
                  {QStringLiteral("TCONJUNT"), 0}, {QStringLiteral("TTOTAL"), total},
                  {QStringLiteral("PIZQ"), QStringLiteral("1.5")}, {QStringLiteral("PDER"), QStringLiteral("2.5")},
                  {QStringLiteral("PCONJUNT"), QStringLiteral("0")}, {QStringLiteral("VER_BAREMO"), QStringLiteral("1.0")},
                  {QStringLiteral("RANGO_APRO"), QStringLiteral("Aprobado")}, {QStringLiteral("TTE_RANGO"), QStringLiteral("<= 2000")},
                  {QStringLiteral("ERR_RANGO"), QStringLiteral("<= 10")}, {QStringLiteral("VALORT_TTE"), QStringLiteral("52")},
                  {QStringLiteral("VALORT_ERR"), QStringLiteral("49")}});
        insertarFila(db, tabla, m);
    }
    void percepcion(DbConnection &db, const QString &prefijo = QStringLiteral("bd_")) const
    {
        QVariantMap m = cabeza();
        m.insert(QVariantMap{{QStringLiteral("TACIERTOS"), 8}, {QStringLiteral("TANTICIPOS"), 1}, {QStringLiteral("TSINRESP"), 1},
                  {QStringLiteral("TDESVPROM"), 230}, {QStringLiteral("DISTPROMDE"), QStringLiteral("12.5")},
                  {QStringLiteral("PORCENPROM"), QStringLiteral("3.1")}, {QStringLiteral("VER_BAREMO"), QStringLiteral("1.0")},
                  {QStringLiteral("RANGO_APRO"), QStringLiteral("Aprobado")}, {QStringLiteral("TMD_RANGO"), QStringLiteral("<= 400")},
                  {QStringLiteral("VALORT_TMD"), QStringLiteral("57")}});
        insertarFila(db, prefijo + QStringLiteral("percepcion_resumen"), m);
    }

    // The whole exam in the work tables (or, with "pr_", in the history tables).
    void completo(DbConnection &db, const QString &prefijo = QStringLiteral("bd_")) const
    {
        general(db, {}, prefijo == u"bd_" ? QStringLiteral("bd_general") : QStringLiteral("pr_general_resumen"));
        atencion(db, prefijo);
        reaccion(db, prefijo);
        frenado(db, prefijo);
        bimanual(db, prefijo + QStringLiteral("bimanual_resumen"), 1500, 7);
        bimanual(db, prefijo + QStringLiteral("bimanual_zuq_resumen"), 1650, 9);
        bimanual(db, prefijo + QStringLiteral("bimanualgruesa_resumen"), 2100, 11);
        bimanual(db, prefijo + QStringLiteral("bimanualgruesa_zuq_resumen"), 2300, 13);
        percepcion(db, prefijo);
    }
};

} // namespace klov::testing
