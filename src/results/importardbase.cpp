#include "results/importardbase.h"

#include "platform/paths.h"
#include "results/basedatos.h"
#include "core/baremos.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <shapefil.h>
#include <stdexcept>

namespace klov {

namespace {

struct Legado {
    const char *archivo; // without ".dbf"
    const char *tabla;
};

// Import order (general first); the renaming order differs (below).
constexpr Legado kLegados[] = {
    {"general_resumen", "pr_general_resumen"},
    {"atencion_resumen", "pr_atencion_resumen"},
    {"reaccion_resumen", "pr_reaccion_resumen"},
    {"frenado_resumen", "pr_frenado_resumen"},
    {"bimanual_resumen", "pr_bimanual_resumen"},
    {"bimanualgruesa_resumen", "pr_bimanualgruesa_resumen"},
    {"bimanual_zuq_resumen", "pr_bimanual_zuq_resumen"},
    {"percepcion_resumen", "pr_percepcion_resumen"},
};
constexpr const char *kOrdenRenombrar[] = {"atencion_resumen", "reaccion_resumen", "frenado_resumen",
                                           "bimanual_resumen", "bimanual_zuq_resumen", "bimanualgruesa_resumen",
                                           "percepcion_resumen", "general_resumen"};

// Limit of the duplicate memory: the ITEMs of this many records are remembered.
constexpr int kMemoria = 20000;

QString carpeta()
{
    return programPath(QStringLiteral("BD_PRINCIPAL/"));
}

QString decodificar(const char *texto)
{
    const QByteArray b(texto ? texto : "");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString s = utf8.decode(b);
    return (utf8.hasError() ? QString::fromLatin1(b) : s).trimmed();
}

class TablaDbf {
public:
    explicit TablaDbf(const QString &ruta) : m_ruta(ruta)
    {
        m_h = DBFOpen(QFile::encodeName(ruta).constData(), "rb");
        if (!m_h)
            throw std::runtime_error(("No se puede leer el archivo dBase: " + ruta).toStdString());
    }
    ~TablaDbf() { DBFClose(m_h); }
    TablaDbf(const TablaDbf &) = delete;
    TablaDbf &operator=(const TablaDbf &) = delete;

    int registros() const { return DBFGetRecordCount(m_h); }
    bool borrado(int r) const { return DBFIsRecordDeleted(m_h, r); }
    // A field by name as text; a missing or blank field is an empty text.
    QString texto(int r, const char *campo) const
    {
        const int i = DBFGetFieldIndex(m_h, campo);
        if (i < 0 || DBFIsAttributeNULL(m_h, r, i))
            return QString();
        return decodificar(DBFReadStringAttribute(m_h, r, i));
    }
    qint32 entero(int r, const char *campo) const
    {
        const int i = DBFGetFieldIndex(m_h, campo);
        if (i < 0)
            throw std::runtime_error(("El archivo dBase no tiene el campo " + QString::fromLatin1(campo) + ": " + m_ruta).toStdString());
        return DBFReadIntegerAttribute(m_h, r, i);
    }

private:
    QString m_ruta;
    DBFHandle m_h = nullptr;
};

// An INTEGER column takes a numeric text as a number; anything else is bound as it is.
QVariant valor(const DbColumn &c, const QString &texto)
{
    if (c.type == QLatin1String("INTEGER")) {
        bool ok = false;
        const qlonglong n = texto.toLongLong(&ok);
        if (ok)
            return QVariant(n);
    }
    return QVariant(texto);
}

void normasVersion1()
{
    auto &b = BAREMOS;
    b.VERSION_BAREMO_ACTUAL = QStringLiteral("1");
    b.RESUMEN_AC_TMRR_RANGO = b.RESUMEN_AC_TMRA_RANGO = QStringLiteral("<= 690");
    b.RESUMEN_AC_ERR_RANGO = QStringLiteral("<= 5");
    b.RESUMEN_RM_TMRR_RANGO = b.RESUMEN_RM_TMRA_RANGO = QStringLiteral("<= 1140");
    b.RESUMEN_RM_ERR_RANGO = QStringLiteral("<= 7");
    b.RESUMEN_RF_TPR_RANGO = QStringLiteral("<= 750");
    b.RESUMEN_BF_TTE_RANGO = QStringLiteral("<= 4830");
    b.RESUMEN_BF_ERR_RANGO = QStringLiteral("<= 15");
    b.RESUMEN_BG_TTE_RANGO = b.RESUMEN_BG_ERR_RANGO = QStringLiteral(" ");
    b.RESUMEN_PV_TMD_RANGO = QStringLiteral("<= 830");
    b.RANGO_APROATENCION = QStringLiteral("(No.Total de Errores ") + b.RESUMEN_AC_ERR_RANGO + QStringLiteral("),(T.M.R.R ")
        + b.RESUMEN_AC_TMRR_RANGO + QStringLiteral(" ms.),(T.M.R.A ") + b.RESUMEN_AC_TMRA_RANGO + QStringLiteral(" ms.)");
    b.RANGO_APROREACCION = QStringLiteral("(No.Total de Errores ") + b.RESUMEN_RM_ERR_RANGO + QStringLiteral("),(T.M.R.R ")
        + b.RESUMEN_RM_TMRR_RANGO + QStringLiteral(" ms.),(T.M.R.A ") + b.RESUMEN_RM_TMRA_RANGO + QStringLiteral(" ms.)");
    b.RANGO_APROFRENADO = QStringLiteral("(T.P.R ") + b.RESUMEN_RF_TPR_RANGO + QStringLiteral(" ms.)");
    b.RANGO_APROBIMANUAL = QStringLiteral("(Salidas ") + b.RESUMEN_BF_ERR_RANGO + QStringLiteral("),(T.T.E ")
        + b.RESUMEN_BF_TTE_RANGO + QStringLiteral(" ms.)");
    b.RANGO_APROBIMANUALGRUESA = QStringLiteral("(Salidas ") + b.RESUMEN_BG_ERR_RANGO + QStringLiteral("),(T.T.E ")
        + b.RESUMEN_BG_TTE_RANGO + QStringLiteral(" ms.)");
    b.RANGO_APROZUQBIMANUAL = QStringLiteral(" ");
    b.RANGO_APROPERCEPCION = QStringLiteral("(T.M.D ") + b.RESUMEN_PV_TMD_RANGO + QStringLiteral(" ms.)");
}

// Approval range and range columns of a summary table under the version-1 norms.
QMap<QString, QString> rangos(const QString &tabla)
{
    const auto &b = BAREMOS;
    if (tabla == QLatin1String("pr_atencion_resumen"))
        return {{"RANGO_APRO", b.RANGO_APROATENCION}, {"TMRR_RANGO", b.RESUMEN_AC_TMRR_RANGO},
                {"TMRA_RANGO", b.RESUMEN_AC_TMRA_RANGO}, {"ERR_RANGO", b.RESUMEN_AC_ERR_RANGO}};
    if (tabla == QLatin1String("pr_reaccion_resumen"))
        return {{"RANGO_APRO", b.RANGO_APROREACCION}, {"TMRR_RANGO", b.RESUMEN_RM_TMRR_RANGO},
                {"TMRA_RANGO", b.RESUMEN_RM_TMRA_RANGO}, {"ERR_RANGO", b.RESUMEN_RM_ERR_RANGO}};
    if (tabla == QLatin1String("pr_frenado_resumen"))
        return {{"RANGO_APRO", b.RANGO_APROFRENADO}, {"TPR_RANGO", b.RESUMEN_RF_TPR_RANGO}};
    if (tabla == QLatin1String("pr_bimanual_resumen"))
        return {{"RANGO_APRO", b.RANGO_APROBIMANUAL}, {"TTE_RANGO", b.RESUMEN_BF_TTE_RANGO}, {"ERR_RANGO", b.RESUMEN_BF_ERR_RANGO}};
    if (tabla == QLatin1String("pr_bimanualgruesa_resumen"))
        return {{"RANGO_APRO", b.RANGO_APROBIMANUALGRUESA}, {"TTE_RANGO", b.RESUMEN_BG_TTE_RANGO},
                {"ERR_RANGO", b.RESUMEN_BG_ERR_RANGO}};
    if (tabla == QLatin1String("pr_bimanual_zuq_resumen"))
        return {{"RANGO_APRO", b.RANGO_APROZUQBIMANUAL}, {"TTE_RANGO", QString()}, {"ERR_RANGO", QString()}};
    return {{"RANGO_APRO", b.RANGO_APROPERCEPCION}, {"TMD_RANGO", b.RESUMEN_PV_TMD_RANGO}};
}

// Columns and values of the history row of one legacy record.
void filaGeneral(const TablaDbf &t, int r, const DbTable &tabla, QStringList *columnas, QVariantList *valores)
{
    auto poner = [&](const char *columna, const QVariant &v) {
        *columnas << QString::fromLatin1(columna);
        *valores << v;
    };
    poner("NEXAMEN", t.entero(r, "ITEM"));
    poner("NREFERENCIA", valor(*tabla.column(QStringLiteral("NREFERENCIA")), t.texto(r, "NEXAMEN")));
    for (const char *c : {"TIPODOC", "NDOCUMENTO", "NOMBRE", "APELLIDO"})
        poner(c, t.texto(r, c));
    poner("FECHA_INICIO", t.texto(r, "FECHA"));
    poner("FECHA_FINAL", t.texto(r, "FECHA"));
    for (const char *c : {"NSERIE_EQ", "MODEL_EQ", "VER_SOFT"})
        poner(c, t.texto(r, c));
    poner("VER_BAREMO", BAREMOS.VERSION_BAREMO_ACTUAL);
    poner("MODOOPERAC", t.texto(r, "MODOOPERAC"));
    poner("ENVIADOWEB", t.texto(r, "ENVIADOWEB"));
    poner("MODODESCONEC", QStringLiteral("0"));
    poner("ENVIADORED", QStringLiteral("N"));
}

void filaResumen(const TablaDbf &t, int r, const DbTable &tabla, QStringList *columnas, QVariantList *valores)
{
    const QMap<QString, QString> fijos = rangos(tabla.name);
    for (const DbColumn &c : tabla.columns) {
        QVariant v;
        if (c.name == QLatin1String("NEXAMEN"))
            v = t.entero(r, "ITEM");
        else if (c.name == QLatin1String("NREFERENCIA"))
            v = valor(c, t.texto(r, "NEXAMEN"));
        else if (c.name == QLatin1String("VER_BAREMO"))
            v = QStringLiteral("1");
        else if (fijos.contains(c.name))
            v = fijos.value(c.name);
        else if (c.name.startsWith(QLatin1String("VALORT_")))
            v = QString();
        else if (c.name == QLatin1String("PORCENPROM"))
            continue; // not read from the legacy file: stays null
        else
            v = valor(c, t.texto(r, c.name.toLatin1().constData()));
        *columnas << c.name;
        *valores << v;
    }
}

} // namespace

bool VERIFICARCOPIARDB()
{
    QDir().mkpath(programPath(QStringLiteral("BD")));
    QDir().mkpath(programPath(QStringLiteral("BD_PRINCIPAL")));
    if (!QFile::exists(carpeta() + QStringLiteral("general_resumen.dbf")))
        return false;

    normasVersion1();
    {
        DbConnection db;
        DbTransaction tx(db);
        for (const Legado &l : kLegados) {
            const QString ruta = carpeta() + QString::fromLatin1(l.archivo) + QStringLiteral(".dbf");
            if (!QFile::exists(ruta))
                continue;
            TablaDbf t(ruta);
            const DbTable *tabla = schemaTable(QString::fromLatin1(l.tabla));
            // The ITEMs met so far in this file (with the end marker -1): a repeated ITEM and the
            // ITEM -1 are not imported.
            QSet<qint32> vistos{-1};
            int recordados = 0;
            for (int r = 0; r < t.registros(); ++r) {
                if (t.borrado(r))
                    continue;
                const qint32 item = t.entero(r, "ITEM");
                const bool nuevo = !vistos.contains(item);
                if (recordados < kMemoria) {
                    vistos.insert(item);
                    ++recordados;
                }
                if (!nuevo)
                    continue;
                QStringList columnas;
                QVariantList valores;
                if (tabla->name == QLatin1String("pr_general_resumen"))
                    filaGeneral(t, r, *tabla, &columnas, &valores);
                else
                    filaResumen(t, r, *tabla, &columnas, &valores);
                QStringList marcas;
                for (int i = 0; i < columnas.size(); ++i)
                    marcas << QStringLiteral("?");
                db.exec(QStringLiteral("insert into ") + tabla->name + QStringLiteral(" (") + columnas.join(QLatin1Char(','))
                            + QStringLiteral(") values (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                        valores);
            }
        }
        tx.commit();
    }

    // Renamed only once every row is in; the trigger file last.
    for (const char *archivo : kOrdenRenombrar) {
        const QString origen = carpeta() + QString::fromLatin1(archivo) + QStringLiteral(".dbf");
        if (!QFile::exists(origen))
            continue;
        const QString destino = carpeta() + QString::fromLatin1(archivo) + QStringLiteral("_back.dbf");
        QFile::remove(destino);
        if (!QFile::rename(origen, destino))
            throw std::runtime_error(("No se puede renombrar el archivo dBase importado: " + origen).toStdString());
    }
    return true;
}

} // namespace klov
