#pragma once

#include "Field.h"
#include "Params.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace db {

class Database;
class QueryPrivate;

// What changed in a query, told to the widgets that show it (grids, data-aware texts).
enum class QueryChange {
    Opened,      // a result is there; told before the after-open event runs
    Closed,      // the result is gone
    RowsFetched, // fetchedCount() grew
    CurrentRow,  // recNo() changed by navigation
    Value,       // a cached row (the `row` argument, 0-based) was edited locally
    Destroyed,   // the query goes; drop every reference to it
};
// Called with the change and, for Value, the row; -1 otherwise. Must not throw.
using QueryListener = std::function<void(QueryChange change, int row)>;

// A statement on a named database (see Database): Oracle SQL lines with named parameters,
// translated for the backend, prepared once and reused while the text is unchanged (a
// reopen with new parameter values does not prepare again, unless a parameter of a filter
// where 0 means all turns to or from 0: such a filter translates per value, see
// OracleDialect::translate).
//
// Rows are fetched incrementally from a forward-only cursor and cached as they are
// reached: open() fetches the first row; next(), fetchMore() and setRecNo() fetch as far
// as needed; recordCount() and last() fetch the rest. The cached rows can be edited
// locally (Field::setValue); edits never reach the database.
//
// Every failure throws EDatabaseError carrying the backend's message. UI thread only.
class Query {
public:
    explicit Query(const QString& databaseName = QString());
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // The name of the Database to run on, matched without regard to case. Closes the query.
    const QString& databaseName() const;
    void setDatabaseName(const QString& name);

    // Statement lines. The statement text is the lines joined, each ended by CR LF.
    // Setting them closes the query; different lines also drop the prepared statement
    // and the fields, and parameters whose names remain keep their values.
    const QStringList& sql() const;
    void setSql(const QStringList& lines);
    void addSql(const QString& line);
    void clearSql();
    QString text() const;

    // The statement's parameters (`:NAME`, `:1`), read from the text. References to
    // them stay valid until the text changes.
    ParamList& params();
    Param& paramByName(const QString& name); // EDatabaseError when not in the text

    // Runs a statement that returns rows and moves to the first row; does nothing when
    // already open. The after-open event runs last (its exception propagates; the query
    // stays open).
    void open();
    // Runs a statement for its effect (DML, SET ROLE, an anonymous block: all its
    // statements in order, or none of their effects when one fails).
    void execSql();
    void close();
    bool isActive() const;
    int rowsAffected() const; // of the last execSql; -1 when unknown

    // A unidirectional query holds only its current row and the rows fetched ahead of
    // it: moving forward lets go of the rows behind, so a result read once from first to
    // last (by a report) never piles up. Going back (first() once past the first row,
    // prior(), setRecNo() or valueAt() behind the current row) throws. Closes the query.
    bool isUnidirectional() const;
    void setUnidirectional(bool unidirectional);

    void setAfterOpen(std::function<void(Query&)> handler);

    // Widgets follow the query through listeners; the returned id removes one again.
    // Listeners may be added or removed while a change is being told.
    int addListener(QueryListener listener);
    void removeListener(int id);

    // Navigation over the cached rows. eof() turns true when next() finds no further row
    // (the current row stays the last) or the result is empty; bof() after first() or
    // when prior() finds no earlier row. Navigation on a closed query throws.
    bool eof() const;
    bool bof() const;
    bool isEmpty() const;
    void first();
    void next();
    void prior();
    void last();
    int recNo() const;        // current row, 1-based; 0 when there is none
    void setRecNo(int recNo); // fetches as far as needed; throws beyond the last row
    int recordCount();        // fetches every remaining row

    // Incremental access for grids: rows fetched so far, and fetching more.
    int fetchedCount() const;
    bool allFetched() const;
    int fetchMore(int rows); // returns how many rows came
    // Typed value (as Field::value) of a fetched row (0-based) and column.
    QVariant valueAt(int row, int column) const;
    // Local edit of a fetched row (0-based), as Field::setValue does for the current row;
    // it never reaches the database. Throws EDatabaseError for a cell not fetched.
    void setValueAt(int row, int column, const QVariant& value);

    int fieldCount() const;
    Field& field(int index);
    Field& fieldByName(const QString& name); // EDatabaseError when there is no such field
    Field* findField(const QString& name);   // case-insensitive; nullptr when none
    QStringList fieldNames() const;

private:
    friend class Database;
    friend class Field;
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant& value);
    // The database drops its connection: close and forget prepared statements.
    void release();

    std::unique_ptr<QueryPrivate> d;
};

} // namespace db
