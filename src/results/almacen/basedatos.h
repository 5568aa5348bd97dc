#pragma once
// Result database "BD_PRINCIPAL/basedatoszuq.sqlite" in the program folder: its 24 tables, the
// start-up creation and upgrade, and the access layer every database operation of the station
// uses.
//
// How an operation talks to the database:
//
//     klov::DbConnection db;                       // own connection, opened (throws DbError)
//     db.exec("Delete from bd_atencion");          // one statement, committed at once
//     {
//         klov::DbTransaction tx(db);              // several rows, committed together
//         for (...) db.exec("insert into bd_atencion (ITEM, ...) values (?, ...)", {i, ...});
//         tx.commit();                             // not reached: rolled back on destruction
//     }
//     QSqlQuery q = db.select("select NOMBRE from bd_general where NDOCUMENTO = ?", {doc});
//     while (q.next()) name = klov::textField(q, "bd_general", "NOMBRE");
//
// Every value is bound (positional "?" placeholders, in order); statement texts name only
// tables, columns and conditions. Text values are bound as QString, INTEGER values as
// qint32/qint64. Every connection has a busy timeout (kDbBusyTimeoutMs), so the GUI thread's
// connections and a worker thread's wait for each other instead of failing on a locked file.
// A DbConnection belongs to the thread that created it; create one per operation, on the thread
// that runs the operation. Queries taken from it must be destroyed before it (declare them after
// it in the same scope, as above).
//
// Failures (file cannot be opened, a statement fails) throw klov::DbError with the library's
// message; the operation ends there and what was committed before stays.
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

namespace klov {

// programDir() + "BD_PRINCIPAL/basedatoszuq.sqlite"
QString databaseFile();

// How long a statement waits for a lock held by another connection before it fails.
constexpr int kDbBusyTimeoutMs = 10000;

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// One database operation's connection: a unique connection name, the database file (created
// empty when missing), the busy timeout. Closed and removed on destruction (an open transaction
// is rolled back).
class DbConnection {
public:
    // file empty: databaseFile(). Throws DbError when the file cannot be opened or created.
    explicit DbConnection(const QString &file = QString());
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    QSqlDatabase database() const { return m_db; }
    QString connectionName() const { return m_name; }

    // Prepares, binds the values in order and executes one statement; throws DbError on failure.
    // Outside a DbTransaction the statement is committed when it returns.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // The same for a reading statement; the returned query is positioned before the first row
    // (forward only): walk it with next().
    QSqlQuery select(const QString &sql, const QVariantList &values = {});
    // A fresh query object on this connection (for EXISTECOLUMNA and similar callers).
    QSqlQuery newQuery() const;

    bool inTransaction() const { return m_inTransaction; }

private:
    friend class DbTransaction;
    void begin();
    void commit();
    void rollback();

    QString m_name;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
};

// A write transaction on a DbConnection ("BEGIN IMMEDIATE": it takes the write lock at once,
// waiting up to the busy timeout). commit() makes the writes permanent; destruction without
// commit() rolls them back. Not nestable.
class DbTransaction {
public:
    explicit DbTransaction(DbConnection &connection);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;
    void commit();

private:
    DbConnection &m_connection;
    bool m_done = false;
};

// ---- Reading values back -------------------------------------------------------------------

// The longest leading part of value whose UTF-8 form has at most maxBytes bytes, never
// splitting a character (a character that would cross the limit is left out whole).
QString cutToUtf8Bytes(const QString &value, int maxBytes);

// Text column read back as at most width bytes (a NULL reads as an empty text).
QString textField(const QSqlQuery &query, const QString &column, int width);
// The same with the column's declared varchar width taken from the schema (table and column
// names match without regard to case, as in SQLite). A column that is not declared varchar is
// read whole.
QString textField(const QSqlQuery &query, const QString &table, const QString &column);
// INTEGER column read as a signed 32-bit value (NULL or non-numeric text: 0; a value outside
// the 32-bit range is clamped to it).
qint32 intField(const QSqlQuery &query, const QString &column);
// True when the field is NULL (a column left out of an insert without a default).
bool isNullField(const QSqlQuery &query, const QString &column);

// ---- Schema -------------------------------------------------------------------------------

struct DbColumn {
    QString name;
    QString type;     // "INTEGER" or "varchar(n)"
    bool primaryKey = false;
    QString defaultValue; // declared DEFAULT text, empty when none
    bool hasDefault = false;
    int width() const; // n of varchar(n); 0 for INTEGER
};

struct DbTable {
    QString name;
    QList<DbColumn> columns;
    QStringList columnNames() const;
    const DbColumn *column(const QString &name) const; // exact name; nullptr when absent
};

// The 24 tables in creation order (15 work tables "bd_..." then 9 history tables "pr_...").
const QList<DbTable> &schemaTables();
// Table by name, matched without regard to case; nullptr when there is none.
const DbTable *schemaTable(const QString &name);
// The column list of a "Create table if not exists" statement, e.g.
// "NEXAMEN INTEGER PRIMARY KEY, NREFERENCIA INTEGER, TIPODOC varchar(4), ...".
QString columnDeclarations(const DbTable &table);
// The 15 work tables, in the order they are emptied.
QStringList workTables();

// ---- Start-up -----------------------------------------------------------------------------

// Makes sure the folders "BD" and "BD_PRINCIPAL", the SQLite library link, the database file,
// the 24 tables and the two delivery columns of the general tables exist. Runs once at start-up
// (after the configuration is loaded). Throws DbError when a step fails.
void VERIFICARCREAR_DB();
// VERIFICARCREAR_DB without the library link (runs no operating-system command): folders,
// file, tables and upgrade. For tests and tools that need a database in the program folder.
void crearEsquemaBaseDatos();

// True when table TABLANAME has a column named exactly COLUMNANAME (case-sensitive). Runs on
// the caller's query object (and its connection) and leaves it inactive.
bool EXISTECOLUMNA(QSqlQuery &QUERY, const QString &TABLANAME, const QString &COLUMNANAME);

} // namespace klov
