#include "results/importacion/importardbase.h"

#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "core/baremos.h"
#include "platform/daylog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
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

QString carpeta()
{
    return programPath(QStringLiteral("BD_PRINCIPAL/"));
}

// A record that cannot be imported: the import stops, nothing of it stays.
[[noreturn]] void registroMalo(const QString &ruta, const QString &item, const QString &motivo)
{
    throw std::runtime_error(QStringLiteral("No se pudo importar el registro con ITEM \"%1\" del archivo %2: %3. "
                                            "No se importó ningún registro; se intentará de nuevo en el próximo inicio.")
                                 .arg(item.left(20), ruta, motivo)
                                 .toStdString());
}

[[noreturn]] void tablaMala(const QString &ruta, const QString &motivo)
{
    throw std::runtime_error(QStringLiteral("No se puede leer el archivo dBase %1: %2. "
                                            "No se importó ningún registro; se intentará de nuevo en el próximo inicio.")
                                 .arg(ruta, motivo)
                                 .toStdString());
}

// The last error shapelib reported while a table of this thread was being read.
thread_local QByteArray t_errorDbf;

void anotarErrorDbf(const char *mensaje)
{
    t_errorDbf = mensaje ? QByteArray(mensaje) : QByteArray();
}

// Legacy table opened for reading. The header's record count is checked against the file size
// before any record is read, and the table's text encoding is decided once, from the header's
// code-page byte (language driver id): 0x01 code page 437, 0x02 code page 850, 0x03 and 0x57
// Windows-1252; none given (0x00) or one not listed: UTF-8 when every record is valid UTF-8,
// else Windows-1252.
class TablaDbf {
public:
    explicit TablaDbf(const QString &ruta) : m_ruta(ruta)
    {
        SAHooks hooks;
        SASetupDefaultHooks(&hooks);
        hooks.Error = anotarErrorDbf;
        t_errorDbf.clear();
        m_h = DBFOpenLL(QFile::encodeName(ruta).constData(), "rb", &hooks);
        if (!m_h)
            tablaMala(ruta, t_errorDbf.isEmpty() ? QStringLiteral("no es una tabla dBase") : QString::fromLocal8Bit(t_errorDbf));
        // A table refused from here on is closed before the refusal leaves the constructor.
        try {
            comprobarYElegir(ruta);
        } catch (...) {
            DBFClose(m_h);
            m_h = nullptr;
            throw;
        }
    }
    ~TablaDbf()
    {
        if (m_h)
            DBFClose(m_h);
    }
    TablaDbf(const TablaDbf &) = delete;
    TablaDbf &operator=(const TablaDbf &) = delete;

private:
    void comprobarYElegir(const QString &ruta)
    {
        const qint64 tamano = QFileInfo(ruta).size();
        const qint64 necesario = qint64(m_h->nHeaderLength) + qint64(m_h->nRecords) * qint64(m_h->nRecordLength);
        if (m_h->nRecords < 0 || m_h->nRecordLength <= 0 || necesario > tamano) {
            const qint64 caben = m_h->nRecordLength > 0 ? qMax<qint64>(0, tamano - m_h->nHeaderLength) / m_h->nRecordLength : 0;
            tablaMala(ruta, QStringLiteral("la cabecera indica %1 registros y el archivo (%2 bytes) contiene %3 completos")
                                .arg(m_h->nRecords)
                                .arg(tamano)
                                .arg(caben));
        }
        elegirCodificacion();
    }

public:
    const QString &ruta() const { return m_ruta; }
    int registros() const { return DBFGetRecordCount(m_h); }
    QString codificacion() const { return m_codificacion; }
    // Field index by name, -1 when the table has no such field.
    int campo(const char *nombre) const { return DBFGetFieldIndex(m_h, nombre); }

    bool borrado(int r) const
    {
        if (!DBFReadTuple(m_h, r))
            fallaLectura(r);
        return DBFIsRecordDeleted(m_h, r);
    }
    // A field as text; a missing (-1) or blank field is an empty text.
    QString texto(int r, int i) const
    {
        if (i < 0 || DBFIsAttributeNULL(m_h, r, i))
            return QString();
        const char *crudo = DBFReadStringAttribute(m_h, r, i);
        if (!crudo)
            fallaLectura(r);
        m_decodificador.resetState();
        return QString(m_decodificador.decode(QByteArrayView(crudo))).trimmed();
    }

private:
    [[noreturn]] void fallaLectura(int r) const
    {
        tablaMala(m_ruta, QStringLiteral("el registro %1 no se pudo leer").arg(r + 1));
    }

    void elegirCodificacion()
    {
        switch (m_h->iLanguageDriver) {
        case 0x01:
            m_codificacion = QStringLiteral("IBM437");
            break;
        case 0x02:
            m_codificacion = QStringLiteral("IBM850");
            break;
        case 0x03:
        case 0x57:
            m_codificacion = QStringLiteral("windows-1252");
            break;
        default: {
            m_codificacion = QStringLiteral("UTF-8");
            for (int r = 0; r < registros(); ++r) {
                const char *tupla = DBFReadTuple(m_h, r);
                if (!tupla)
                    fallaLectura(r);
                if (!QByteArrayView(tupla, m_h->nRecordLength).isValidUtf8()) {
                    m_codificacion = QStringLiteral("windows-1252");
                    break;
                }
            }
        }
        }
        m_decodificador = QStringDecoder(m_codificacion.toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (!m_decodificador.isValid())
            tablaMala(m_ruta, QStringLiteral("la codificación %1 no está disponible").arg(m_codificacion));
    }

    QString m_ruta;
    DBFHandle m_h = nullptr;
    QString m_codificacion;
    mutable QStringDecoder m_decodificador;
};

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

// Where one history column takes its value from: the record's ITEM, a legacy field as text, the
// same taken as a number for an INTEGER column, or a fixed value.
struct Fuente {
    enum Tipo { Item, Texto, Numero, Fijo } tipo;
    int campo = -1;
    QVariant fijo{};
};

struct Plan {
    QStringList columnas;
    QList<Fuente> fuentes;
    void poner(const QString &columna, Fuente f)
    {
        columnas << columna;
        fuentes << std::move(f);
    }
};

// The columns of the history row of one legacy record, worked out once per table.
Plan planGeneral(const TablaDbf &t, const DbTable &tabla)
{
    Plan p;
    auto texto = [&](const char *campo) { return Fuente{Fuente::Texto, t.campo(campo), {}}; };
    auto fijo = [](const QString &v) { return Fuente{Fuente::Fijo, -1, v}; };
    p.poner(QStringLiteral("NEXAMEN"), Fuente{Fuente::Item});
    const bool numero = tabla.column(QStringLiteral("NREFERENCIA"))->type == QLatin1String("INTEGER");
    p.poner(QStringLiteral("NREFERENCIA"), Fuente{numero ? Fuente::Numero : Fuente::Texto, t.campo("NEXAMEN"), {}});
    for (const char *c : {"TIPODOC", "NDOCUMENTO", "NOMBRE", "APELLIDO"})
        p.poner(QString::fromLatin1(c), texto(c));
    p.poner(QStringLiteral("FECHA_INICIO"), texto("FECHA"));
    p.poner(QStringLiteral("FECHA_FINAL"), texto("FECHA"));
    for (const char *c : {"NSERIE_EQ", "MODEL_EQ", "VER_SOFT"})
        p.poner(QString::fromLatin1(c), texto(c));
    p.poner(QStringLiteral("VER_BAREMO"), fijo(BAREMOS.VERSION_BAREMO_ACTUAL));
    p.poner(QStringLiteral("MODOOPERAC"), texto("MODOOPERAC"));
    p.poner(QStringLiteral("ENVIADOWEB"), texto("ENVIADOWEB"));
    p.poner(QStringLiteral("MODODESCONEC"), fijo(QStringLiteral("0")));
    p.poner(QStringLiteral("ENVIADORED"), fijo(QStringLiteral("N")));
    return p;
}

Plan planResumen(const TablaDbf &t, const DbTable &tabla)
{
    Plan p;
    const QMap<QString, QString> fijos = rangos(tabla.name);
    for (const DbColumn &c : tabla.columns) {
        const Fuente::Tipo leido = c.type == QLatin1String("INTEGER") ? Fuente::Numero : Fuente::Texto;
        if (c.name == QLatin1String("NEXAMEN"))
            p.poner(c.name, Fuente{Fuente::Item});
        else if (c.name == QLatin1String("NREFERENCIA"))
            p.poner(c.name, Fuente{leido, t.campo("NEXAMEN"), {}});
        else if (c.name == QLatin1String("VER_BAREMO"))
            p.poner(c.name, Fuente{Fuente::Fijo, -1, QStringLiteral("1")});
        else if (fijos.contains(c.name))
            p.poner(c.name, Fuente{Fuente::Fijo, -1, fijos.value(c.name)});
        else if (c.name.startsWith(QLatin1String("VALORT_")))
            p.poner(c.name, Fuente{Fuente::Fijo, -1, QStringLiteral("")});
        else if (c.name == QLatin1String("PORCENPROM"))
            continue; // not read from the legacy file: stays null
        else
            p.poner(c.name, Fuente{leido, t.campo(c.name.toLatin1().constData()), {}});
    }
    return p;
}

// Text is bound as text, never as NULL (a blank legacy field is an empty text).
QVariant comoTexto(const QString &s)
{
    return QVariant(s.isNull() ? QStringLiteral("") : s);
}

// Copies the records of one legacy table into its history table, inside the caller's transaction.
void importarTabla(DbConnection &db, const TablaDbf &t, const DbTable &tabla)
{
    const int iItem = t.campo("ITEM");
    if (iItem < 0)
        tablaMala(t.ruta(), QStringLiteral("no tiene el campo ITEM"));
    const Plan plan = tabla.name == QLatin1String("pr_general_resumen") ? planGeneral(t, tabla) : planResumen(t, tabla);
    QStringList marcas;
    for (int i = 0; i < plan.columnas.size(); ++i)
        marcas << QStringLiteral("?");
    const QString sql = QStringLiteral("insert into ") + tabla.name + QStringLiteral(" (") + plan.columnas.join(QLatin1Char(','))
        + QStringLiteral(") values (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    QSqlQuery insertar = db.newQuery();
    if (!insertar.prepare(sql))
        throw DbError(QStringLiteral("Error en la base de datos: %1 (%2)").arg(insertar.lastError().text(), sql));

    // The ITEMs met so far in this file, with the end marker -1: a repeated ITEM and the ITEM -1
    // are not imported. Every ITEM of the file is remembered.
    QSet<qint32> vistos{-1};
    vistos.reserve(t.registros() + 1);
    for (int r = 0; r < t.registros(); ++r) {
        if (t.borrado(r))
            continue;
        const QString itemTexto = t.texto(r, iItem);
        bool ok = false;
        const qint32 item = itemTexto.toInt(&ok);
        if (!ok)
            registroMalo(t.ruta(), itemTexto, QStringLiteral("el número de examen no es un número entero"));
        if (vistos.contains(item))
            continue;
        vistos.insert(item);
        for (const Fuente &f : plan.fuentes) {
            switch (f.tipo) {
            case Fuente::Item:
                insertar.addBindValue(item);
                break;
            case Fuente::Texto:
                insertar.addBindValue(comoTexto(t.texto(r, f.campo)));
                break;
            case Fuente::Numero: {
                const QString v = t.texto(r, f.campo);
                const qlonglong n = v.toLongLong(&ok);
                insertar.addBindValue(ok ? QVariant(n) : comoTexto(v));
                break;
            }
            case Fuente::Fijo:
                insertar.addBindValue(f.fijo);
                break;
            }
        }
        if (!insertar.exec()) {
            DayLog::append(QStringLiteral("Importación dBase: ") + t.ruta() + QStringLiteral(", ITEM ") + itemTexto
                           + QStringLiteral(": ") + insertar.lastError().text());
            const bool repetido = db.select(QStringLiteral("select 1 from ") + tabla.name + QStringLiteral(" where NEXAMEN = ?"), {item})
                                      .next();
            registroMalo(t.ruta(), itemTexto,
                         repetido ? QStringLiteral("el número de examen ya está en el historial")
                                  : QStringLiteral("la base de datos no aceptó el registro (detalle en el registro del día)"));
        }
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
            const TablaDbf t(ruta);
            importarTabla(db, t, *schemaTable(QString::fromLatin1(l.tabla)));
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
