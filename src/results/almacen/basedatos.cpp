/*
 * Opens SQLite connections, runs bound statements on them, reads columns back with width and range
 * limits, and creates or upgrades the station's tables. The schema is built once in memory and
 * drives three things: the create statements, the widths textField cuts to, and the list of work
 * tables. Statements run through DbConnection::exec, which turns a failure into a DbError, while
 * transactions go through DbTransaction, which relies on the connection's m_inTransaction flag. At
 * start-up the folders must exist before the first connection opens, and the tables before their
 * columns are checked.
 */
#include "results/almacen/basedatos.h"

#include "platform/paths.h"
#include "core/comandos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <atomic>
#include <limits>

namespace klov {

namespace {

// The driver may report a failure with blank text; the fallback keeps the DbError messages built
// from this from ending in nothing.
QString sqlErrorText(const QSqlError &error)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("error desconocido");
    return text;
}

// Atomic because connections may be opened on several threads at once: fetch_add hands each one a
// different number, so no two share a Qt connection name.
std::atomic<quint64> g_connectionCounter{0};

// Column builders of the schema.
DbColumn integer(const char *name, bool pk = false)
{
    DbColumn c;
    c.name = QString::fromLatin1(name);
    c.type = QStringLiteral("INTEGER");
    // In SQLite an INTEGER PRIMARY KEY column is the row's own id, so an insert that leaves it
    // out, or binds NULL, gets a number assigned.
    c.primaryKey = pk;
    return c;
}

DbColumn varchar(const char *name, int width)
{
    DbColumn c;
    c.name = QString::fromLatin1(name);
    // DbColumn::width() parses this text back, so its exact form matters. SQLite does not enforce
    // the width; values are cut only when textField reads them.
    c.type = QStringLiteral("varchar(%1)").arg(width);
    return c;
}

DbColumn varcharDefault(const char *name, int width, const char *def)
{
    DbColumn c = varchar(name, width);
    // Kept without quotes; columnDeclarations() adds them when it writes the statement.
    c.defaultValue = QString::fromLatin1(def);
    c.hasDefault = true;
    return c;
}

QList<DbColumn> generalColumns()
{
    // Used for both bd_general and pr_general_resumen. The last two columns also appear in the
    // upgrade list of createTables(), because an existing table does not gain columns from this
    // list alone.
    return {integer("NEXAMEN", true), integer("NREFERENCIA"), varchar("TIPODOC", 4),
            varchar("NDOCUMENTO", 20), varchar("NOMBRE", 50), varchar("APELLIDO", 50),
            varchar("FECHA_INICIO", 20), varchar("FECHA_FINAL", 20), varchar("CIUDAD", 6),
            varchar("PAIS", 2), varchar("SEXO", 1), varchar("CATLICENCIA", 5),
            varchar("ESCOLARIDAD", 2), varchar("FECHA_NACIM", 10), varchar("RESULTADO", 2),
            varchar("OBSERVACIONES", 255), varchar("NSERIE_EQ", 10), varchar("MODEL_EQ", 10),
            varchar("VER_SOFT", 10), varchar("VER_BAREMO", 5), varchar("MODOOPERAC", 1),
            varchar("ENVIADOWEB", 1), varcharDefault("MODODESCONEC", 1, "0"),
            varcharDefault("ENVIADORED", 1, "N")};
}

QList<DbColumn> itemHead()
{
    // The key is ITEM, so one exam can have many rows sharing the same NEXAMEN. In summaryHead()
    // NEXAMEN itself is the key, which allows one row per exam.
    return {integer("ITEM", true), integer("NEXAMEN"), integer("NREFERENCIA"),
            varchar("TIPODOC", 4), varchar("NDOCUMENTO", 20)};
}

QList<DbColumn> summaryHead()
{
    return {integer("NEXAMEN", true), integer("NREFERENCIA"), varchar("TIPODOC", 4),
            varchar("NDOCUMENTO", 20), varchar("NOMBRE", 50), varchar("APELLIDO", 50),
            varchar("FECHA", 20)};
}

// A T-score column: DEFAULT "-" in the history tables, no default in the work tables.
DbColumn tScore(const char *name, bool history)
{
    // An insert that omits the score reads back as "-" from a history table, but as NULL, which
    // textField turns into an empty text, from a work table.
    return history ? varcharDefault(name, 5, "-") : varchar(name, 5);
}

QList<DbColumn> attentionSummary(bool history)
{
    return summaryHead()
        + QList<DbColumn>{integer("TACIERTOS"), integer("TERRORES"), integer("TANTICIPOS"),
                          integer("TSINRESP"), integer("PTIEMPOS"), integer("PTIEMPACIE"),
                          varchar("VER_BAREMO", 5), varchar("RANGO_APRO", 100),
                          varchar("TMRR_RANGO", 30), varchar("TMRA_RANGO", 30),
                          varchar("ERR_RANGO", 30), tScore("VALORT_TMRR", history),
                          tScore("VALORT_TMRA", history), tScore("VALORT_ERR", history)};
}

QList<DbColumn> brakingSummary(bool history)
{
    return summaryHead()
        + QList<DbColumn>{integer("TDETENCION"), integer("TANTICIPOS"), integer("TSINRESP"),
                          integer("PTIEMPOPAR"), integer("PTIEMPTOTA"), varchar("VER_BAREMO", 5),
                          varchar("RANGO_APRO", 100), varchar("TPR_RANGO", 30),
                          tScore("VALORT_TPR", history)};
}

QList<DbColumn> twoHandSummary(bool history)
{
    return summaryHead()
        + QList<DbColumn>{integer("SIZQ"), integer("SDER"), integer("SCONJUNT"),
                          integer("STOTAL"), integer("TIZQ"), integer("TDER"),
                          integer("TCONJUNT"), integer("TTOTAL"), varchar("PIZQ", 5),
                          varchar("PDER", 5), varchar("PCONJUNT", 5), varchar("VER_BAREMO", 5),
                          varchar("RANGO_APRO", 100), varchar("TTE_RANGO", 30),
                          varchar("ERR_RANGO", 30), tScore("VALORT_TTE", history),
                          tScore("VALORT_ERR", history)};
}

QList<DbColumn> perceptionSummary(bool history)
{
    return summaryHead()
        + QList<DbColumn>{integer("TACIERTOS"), integer("TANTICIPOS"), integer("TSINRESP"),
                          integer("TDESVPROM"), varchar("DISTPROMDE", 6),
                          varchar("PORCENPROM", 6), varchar("VER_BAREMO", 5),
                          varchar("RANGO_APRO", 100), varchar("TMD_RANGO", 30),
                          tScore("VALORT_TMD", history)};
}

QList<DbTable> buildSchema()
{
    // This list serves both bd_atencion and bd_reaccion, just as twoHandItems serves two tables; a
    // column changed here changes in both.
    const QList<DbColumn> attentionItems =
        itemHead()
        + QList<DbColumn>{varchar("RESULT", 20), varchar("ESTPED", 20), varchar("ESTCONTE", 20),
                          varchar("TIEMPO", 9)};
    const QList<DbColumn> brakingItems =
        itemHead()
        + QList<DbColumn>{varchar("RESULT", 20), varchar("TIEMPOPARC", 9),
                          varchar("TIEMPOTOTA", 9)};
    const QList<DbColumn> twoHandItems =
        itemHead()
        + QList<DbColumn>{integer("IZQINICIO"), integer("IZQLAPSO"), integer("DERINICIO"),
                          integer("DERLAPSO"), integer("CONJINICIO"), integer("CONJLAPSO")};
    const QList<DbColumn> perceptionItems =
        itemHead()
        + QList<DbColumn>{varchar("RESULT", 20), varchar("SENTIDO", 20),
                          varchar("VELOCIDAD", 20), integer("OCULTO"), varchar("VISIBLE", 20),
                          integer("RESPUESMS"), integer("DELTAMS"), varchar("DELTAC", 9)};

    auto t = [](const char *name, QList<DbColumn> columns) {
        return DbTable{QString::fromLatin1(name), std::move(columns)};
    };
    // The order counts: tables are created in it and workTables() returns its names in it. A new
    // column in these lists reaches only databases where the table does not exist yet; the others
    // need an entry in the upgrades of createTables().
    return {
        t("bd_general", generalColumns()),
        t("bd_atencion", attentionItems),
        t("bd_reaccion", attentionItems),
        t("bd_frenado", brakingItems),
        t("bd_bimanual", twoHandItems),
        t("bd_bimanualgruesa", twoHandItems),
        t("bd_percepcion", perceptionItems),
        t("bd_atencion_resumen", attentionSummary(false)),
        t("bd_reaccion_resumen", attentionSummary(false)),
        t("bd_frenado_resumen", brakingSummary(false)),
        t("bd_bimanual_resumen", twoHandSummary(false)),
        t("bd_bimanual_zuq_resumen", twoHandSummary(false)),
        t("bd_bimanualgruesa_resumen", twoHandSummary(false)),
        t("bd_bimanualgruesa_zuq_resumen", twoHandSummary(false)),
        t("bd_percepcion_resumen", perceptionSummary(false)),
        t("pr_general_resumen", generalColumns()),
        t("pr_atencion_resumen", attentionSummary(true)),
        t("pr_reaccion_resumen", attentionSummary(true)),
        t("pr_frenado_resumen", brakingSummary(true)),
        t("pr_bimanual_resumen", twoHandSummary(true)),
        t("pr_bimanual_zuq_resumen", twoHandSummary(true)),
        t("pr_bimanualgruesa_resumen", twoHandSummary(true)),
        t("pr_bimanualgruesa_zuq_resumen", twoHandSummary(true)),
        t("pr_percepcion_resumen", perceptionSummary(true)),
    };
}

// Text values are always bound as text: a null QString would otherwise be stored as NULL.
QVariant boundValue(const QVariant &value)
{
    // Only null strings are replaced, by an empty text that is not null. A QVariant without a
    // value passes through and is still stored as NULL, so callers can write NULL on purpose.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    return value;
}

} // namespace

// ---- Connection -----------------------------------------------------------------------------

QString databaseFile()
{
    return programPath(QStringLiteral("BD_PRINCIPAL/basedatoszuq.sqlite"));
}

DbError::DbError(const QString &message) : std::runtime_error(message.toStdString()) {}

DbConnection::DbConnection(const QString &file)
{
    m_name = QStringLiteral("klov_db_%1_%2")
                 .arg(g_connectionCounter.fetch_add(1))
                 .arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    // Qt keeps connections in a global list by name, so m_name is what the destructor later needs
    // to remove this one.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(file.isEmpty() ? databaseFile() : file);
    // Qt applies connect options while opening, so they have to be set before open().
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kDbBusyTimeoutMs));
    if (!m_db.open()) {
        // The error and path are copied out first because the next line drops the handle they come
        // from. The constructor is about to throw, so the destructor will not run and the name
        // must be unregistered here.
        const QString error = sqlErrorText(m_db.lastError());
        const QString path = m_db.databaseName();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(path, error));
    }
}

DbConnection::~DbConnection()
{
    // Covers a transaction still open when the connection goes away; it must run while the
    // database is still open.
    if (m_inTransaction)
        rollback();
    m_db.close();
    // removeDatabase() expects no QSqlDatabase object to use the connection any more, so the
    // member is replaced by an empty one first. Queries or database() copies that outlive this
    // object would break that.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery DbConnection::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    // Must be set before execution. Rows are then not cached for moving backwards, so a caller can
    // only step ahead with next().
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(QStringLiteral("Error en la base de datos: %1 (%2)")
                          .arg(sqlErrorText(query.lastError()), sql));
    // addBindValue() fills the placeholders by position, so the list must follow the order of the
    // "?" marks in the statement.
    for (const QVariant &value : values)
        query.addBindValue(boundValue(value));
    if (!query.exec())
        throw DbError(QStringLiteral("Error en la base de datos: %1 (%2)")
                          .arg(sqlErrorText(query.lastError()), sql));
    return query;
}

QSqlQuery DbConnection::select(const QString &sql, const QVariantList &values)
{
    return exec(sql, values);
}

QSqlQuery DbConnection::newQuery() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    return query;
}

void DbConnection::begin()
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("Error en la base de datos: transacción ya iniciada"));
    // If the write lock is not obtained within the busy timeout this throws, and the flag on the
    // next line stays false, so nothing later tries to roll back.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void DbConnection::commit()
{
    // When COMMIT fails, exec() throws and m_inTransaction stays true, which is what lets the
    // DbTransaction destructor roll the writes back.
    exec(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void DbConnection::rollback()
{
    // Called from destructors, so it uses a plain query whose failure is ignored instead of
    // exec(), which throws. Clearing the flag first keeps a second rollback from being tried.
    m_inTransaction = false;
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

DbTransaction::DbTransaction(DbConnection &connection) : m_connection(connection)
{
    // A second DbTransaction on the same connection makes begin() throw here. Its destructor then
    // never runs, so the outer transaction stays open and untouched.
    m_connection.begin();
}

DbTransaction::~DbTransaction()
{
    // Reached without commit(), for instance when an exception leaves the scope, or after a
    // commit() that threw.
    if (!m_done && m_connection.inTransaction())
        m_connection.rollback();
}

void DbTransaction::commit()
{
    if (m_done)
        return;
    // m_done is set only once this returns; a repeated commit() after success does nothing.
    m_connection.commit();
    m_done = true;
}

// ---- Reading values back ----------------------------------------------------------------------

QString cutToUtf8Bytes(const QString &value, int maxBytes)
{
    if (maxBytes <= 0)
        return QString();
    int bytes = 0;
    qsizetype i = 0;
    const qsizetype n = value.size();
    while (i < n) {
        const QChar c = value.at(i);
        int units = 1;
        int size;
        // A character outside the basic plane takes two QChar units and four UTF-8 bytes; both
        // units are taken or left together. An unpaired surrogate falls to the other branch and
        // counts as three bytes.
        if (c.isHighSurrogate() && i + 1 < n && value.at(i + 1).isLowSurrogate()) {
            units = 2;
            size = 4;
        } else {
            const ushort u = c.unicode();
            size = u < 0x80 ? 1 : (u < 0x800 ? 2 : 3);
        }
        // With "añb" and a limit of 2, "a" makes 1 byte and "ñ" would make 3, so the loop stops at
        // i = 1 and the result is "a".
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += units;
    }
    return i == n ? value : value.left(i);
}

QString textField(const QSqlQuery &query, const QString &column, int width)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return QStringLiteral("");
    // A width of 0 or less means no limit here, unlike in cutToUtf8Bytes(), where it gives an
    // empty text.
    return width > 0 ? cutToUtf8Bytes(value.toString(), width) : value.toString();
}

QString textField(const QSqlQuery &query, const QString &table, const QString &column)
{
    // Stays 0, meaning no cut, when the table or column is not in the schema, as with an alias in
    // the select, and for INTEGER columns.
    int width = 0;
    if (const DbTable *t = schemaTable(table))
        for (const DbColumn &c : t->columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                width = c.width();
    return textField(query, column, width);
}

qint32 intField(const QSqlQuery &query, const QString &column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return 0;
    bool ok = false;
    qint64 v = value.toLongLong(&ok);
    // Text such as "12.7" is not a whole number, so it is tried as a double and loses its
    // fraction, giving 12. Text that is no number at all gives 0.
    if (!ok) {
        const double d = value.toDouble(&ok);
        if (!ok)
            return 0;
        // Limits are checked before the cast, since converting a double beyond the target's range
        // is undefined in C++.
        if (d >= double(std::numeric_limits<qint32>::max()))
            return std::numeric_limits<qint32>::max();
        if (d <= double(std::numeric_limits<qint32>::min()))
            return std::numeric_limits<qint32>::min();
        v = static_cast<qint64>(d);
    }
    // Whole numbers beyond 32 bits stop at the limit instead of wrapping: 3000000000 reads as
    // 2147483647.
    if (v > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (v < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(v);
}

bool isNullField(const QSqlQuery &query, const QString &column)
{
    return query.value(column).isNull();
}

// ---- Schema -----------------------------------------------------------------------------------

int DbColumn::width() const
{
    if (!type.startsWith(QLatin1String("varchar(")))
        return 0;
    // Skips the 8 characters of "varchar(" and drops the closing parenthesis: "varchar(20)" has 11
    // characters, so mid(8, 2) gives "20".
    return type.mid(8, type.size() - 9).toInt();
}

QStringList DbTable::columnNames() const
{
    QStringList names;
    for (const DbColumn &c : columns)
        names << c.name;
    return names;
}

const DbColumn *DbTable::column(const QString &name) const
{
    // Unlike schemaTable(), this match respects case. The pointer returned refers into this
    // table's list and is valid only while that list is unchanged.
    for (const DbColumn &c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

const QList<DbTable> &schemaTables()
{
    // Built on the first call, which C++ makes thread-safe, and kept until the program ends, so
    // the pointers schemaTable() returns stay valid.
    static const QList<DbTable> tables = buildSchema();
    return tables;
}

const DbTable *schemaTable(const QString &name)
{
    for (const DbTable &t : schemaTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString columnDeclarations(const DbTable &table)
{
    QStringList parts;
    for (const DbColumn &c : table.columns) {
        QString part = c.name + QLatin1Char(' ') + c.type;
        if (c.primaryKey)
            part += QStringLiteral(" PRIMARY KEY");
        // Gives, for example, MODODESCONEC varchar(1) DEFAULT "0". A default containing a double
        // quote would break the statement, as nothing is escaped here.
        if (c.hasDefault)
            part += QStringLiteral(" DEFAULT \"%1\"").arg(c.defaultValue);
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

QStringList workTables()
{
    QStringList names;
    // The prefix alone decides: a table added to the schema under a "bd_" name joins the list of
    // tables to be emptied.
    for (const DbTable &t : schemaTables())
        if (t.name.startsWith(QLatin1String("bd_")))
            names << t.name;
    return names;
}

// ---- Start-up ---------------------------------------------------------------------------------

bool EXISTECOLUMNA(QSqlQuery &QUERY, const QString &TABLANAME, const QString &COLUMNANAME)
{
    // Drops whatever the caller's query held before, so one object can serve several checks in a
    // row.
    QUERY.clear();
    // The table name is one of the station's own names, never outside input; pragma arguments
    // cannot be bound, so it is written quoted with any inner quote doubled.
    QString quoted = TABLANAME;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (!QUERY.exec(QStringLiteral("pragma table_info(\"%1\")").arg(quoted)))
        throw DbError(QStringLiteral("Error en la base de datos: %1")
                          .arg(sqlErrorText(QUERY.lastError())));
    bool found = false;
    // SQLite returns one row per column, and no rows for a table that does not exist, so a missing
    // table gives false rather than an error.
    while (QUERY.next()) {
        if (QUERY.value(QStringLiteral("name")).toString() == COLUMNANAME) {
            found = true;
            break;
        }
    }
    // Ends the read even when the loop stopped early, so the statement is no longer active when
    // createTables() alters the table on the same connection.
    QUERY.finish();
    QUERY.clear();
    return found;
}

namespace {

void createFolders()
{
    const QString dir = programDir();
    for (const char *folder : {"BD", "BD_PRINCIPAL"}) {
        // Plain joining: it relies on programDir() ending with a separator.
        const QString path = dir + QString::fromLatin1(folder);
        if (!QDir(path).exists() && !QDir().mkpath(path))
            throw DbError(QStringLiteral("No se pudo crear la carpeta %1").arg(path));
    }
}

void createTables()
{
    // Opening the connection creates the database file if needed, but not its folder, so
    // createFolders() has to come first.
    DbConnection db;
    // Each statement commits by itself. If one fails, the tables already made stay, and the next
    // run passes over them and continues.
    for (const DbTable &table : schemaTables())
        db.exec(QStringLiteral("Create table if not exists %1 (%2)")
                    .arg(table.name, columnDeclarations(table)));

    struct Upgrade {
        const char *table;
        const char *column;
        const char *defaultValue;
    };
    // "Create table if not exists" leaves an existing table as it is, so columns it lacks are
    // added separately. These defaults carry their own quotes, unlike DbColumn::defaultValue,
    // because they go into the statement as they stand.
    static const Upgrade upgrades[] = {
        {"bd_general", "MODODESCONEC", "\"0\""},
        {"bd_general", "ENVIADORED", "\"N\""},
        {"pr_general_resumen", "MODODESCONEC", "\"0\""},
        {"pr_general_resumen", "ENVIADORED", "\"N\""},
    };
    // Declared after db so that it is destroyed before the connection closes.
    QSqlQuery query = db.newQuery();
    for (const Upgrade &u : upgrades) {
        const QString table = QString::fromLatin1(u.table);
        const QString column = QString::fromLatin1(u.column);
        // A table just created from the schema already has both columns and is skipped. Where the
        // column is added, existing rows read back its default.
        if (!EXISTECOLUMNA(query, table, column))
            db.exec(QStringLiteral("ALTER TABLE %1 ADD %2 varchar(1) DEFAULT %3")
                        .arg(table, column, QString::fromLatin1(u.defaultValue)));
    }
}


} // namespace

void VERIFICARCREAR_DB()
{
    // The SQLite library name is linked with root rights when missing; its outcome shows at
    // the first statement.
    createFolders();
    VERIFICARLIBSQLITE();
    createTables();
}

void crearEsquemaBaseDatos()
{
    createFolders();
    createTables();
}

} // namespace klov
