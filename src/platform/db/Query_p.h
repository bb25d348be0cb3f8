#pragma once

#include "Field.h"
#include "OracleDialect.h"
#include "Params.h"
#include "PostgresCursor.h"
#include "RowStore.h"

#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Database;
class Query;

// Private state of Query.
class QueryPrivate {
public:
    QString databaseName;
    QStringList lines;
    mutable QString text; // lines joined; valid when !textDirty
    mutable bool textDirty = true;
    ParamList params;
    bool paramsStale = true;
    std::function<void(Query&)> afterOpen;

    // Listeners by id; an entry removed while changes are told is emptied, then erased.
    std::vector<std::pair<int, QueryListener>> listeners;
    int lastListenerId = 0;
    int notifying = 0;

    // Prepared state: valid while `db` is set (the database releases it when its
    // connection goes), `preparedText` equals the current text and `preparedZeros` the
    // zero-means-all parameters now bound to 0. On PostgreSQL a statement that returns rows
    // is read through a cursor of the session (`select`), and Qt prepares statements only
    // for execSql.
    Database* db = nullptr;
    QString preparedText;
    QList<int> preparedZeros;
    QList<ParamType> preparedTypes; // PostgreSQL: the bound types the casts were chosen for
    std::shared_ptr<const Translation> translation;
    std::vector<std::unique_ptr<QSqlQuery>> statements; // one per translated statement
    QByteArray select; // PostgreSQL: the statement with $n placeholders; empty when no SELECT
    std::vector<std::unique_ptr<Field>> fields;
    std::vector<FieldType> declaredTypes; // per column, from the declared column types
    std::vector<bool> typeFromValue;      // the first non-null value may still decide
    std::vector<bool> textMayBeDate;      // per column: a date-time text read is a date

    // Result state.
    bool active = false;
    bool exhausted = true;
    std::unique_ptr<PostgresCursor> cursor; // PostgreSQL: the open result's rows
    bool lastOpenWhole = false;  // the last open of this text had every row in its first batch
    int fetchWanted = 0;         // rows the caller is after, for the size of the next batch
    RowStore rows;               // rows held, from row `firstHeld` on
    int firstHeld = 0;           // 0-based row number of the first row held
    bool unidirectional = false; // rows behind the current one are let go
    // Per column, the last date-time text converted and its result.
    std::vector<QVariant> lastDateTimeText;
    std::vector<QVariant> lastDateTime;
    int rowCount = 0;
    int current = -1;
    bool eof = true;
    bool bof = true;
    int rowsAffected = -1;

    const QString& currentText() const;
    int columnCount() const { return int(fields.size()); }
    // `forExec`: the statements are run by execSql (on PostgreSQL only those are given to Qt).
    void prepare(Query& owner, bool forExec);
    void describeColumns(Query& owner);
    void bindAndExec(size_t statement);
    // The statement for the PostgreSQL session, its values bound in order.
    PgCommand postgresCommand() const;
    void openCursor();
    // Runs the statement on the PostgreSQL session with its values as protocol parameters.
    void execOnSession();
    bool fetchRow(); // false at the end of the result
    void fetchAll();
    // PostgreSQL, before a write on the session: the rest of the rows into the cache.
    void readRemainingRows();
    void resetRows();
    // A unidirectional query lets go of the rows behind the current one.
    void dropRowsBehind();
    // Row in `rows` of a held cell; throws for a row not fetched or let go.
    int heldRow(int row, int column) const;
    void requireActive() const;
    void notify(QueryChange change, int row = -1);
    // Tells RowsFetched when rows came since `before`, CurrentRow when the row changed.
    void notifyMoves(int rowsBefore, int currentBefore);
};

} // namespace db
