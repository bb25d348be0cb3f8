/*
 * Runs one SQL text against SQLite or PostgreSQL and keeps the rows read so far, so that the host
 * can move among them, change them in memory and be told of each step. Opening translates and
 * prepares the text, runs it through a Qt statement (SQLite) or a cursor on the database's session
 * (PostgreSQL), describes the columns and fetches the first row. Moving further pulls rows one at
 * a time through fetchRow, which converts and stores them. Positions count from 0 over all rows
 * fetched, even those a unidirectional query has dropped. Columns must be described before the
 * rows are reset, and the rows reset before any fetch.
 */
#include "Query.h"

#include "Database.h"
#include "DateTimeText.h"
#include "EDatabaseError.h"
#include "OracleValues.h"
#include "PostgresHandles.h"
#include "Query_p.h"
#include "SqlTokenizer.h"
#include "SqliteHandles.h"

#include <QSqlError>

#include <algorithm>
#include <limits>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {

namespace {

EDatabaseError closedDataset() {
    return EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Kind of a column from its declared type; Unknown for an undeclared one (an expression),
// which the first non-null value may still decide. A declared text column stays text whatever
// its values look like.
FieldType declaredType(const char* declared) {
    // An expression has no declared type: SQLite gives a null pointer, which becomes an empty
    // string, matches nothing and ends as Unknown. The tests go by substring and the first match
    // wins, so TIMESTAMP is a DateTime through "TIME" and VARCHAR2(10) a String through "CHAR".
    const QString t = QString::fromUtf8(declared).toUpper();
    if (t.contains(u"DATE") || t.contains(u"TIME"))
        return FieldType::DateTime;
    if (t.contains(u"INT"))
        return FieldType::Integer;
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT"))
        return FieldType::String;
    if (t.contains(u"BLOB"))
        return FieldType::Blob;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB") || t.contains(u"NUM") ||
        t.contains(u"DEC"))
        return FieldType::Float;
    return FieldType::Unknown;
}

// Kind of a PostgreSQL column from the type Qt's driver gives it. numeric is a Float, as an
// Oracle NUMBER; so is bigint, the type of counts and sums, which Oracle and SQLite report as
// numbers; integer columns (codes) are Integers.
FieldType postgresType(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Bool:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldType::DateTime;
    case QMetaType::QString:
        return FieldType::String;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    // A type not listed stays Unknown, so that resetRows leaves the column to be typed by its
    // first non-null value.
    default:
        return FieldType::Unknown;
    }
}

// textMayBeDate: whether a text that reads as a date-time is one (a column whose expression
// could yield a date; see SelectItemType).
FieldType typeOfValue(const QVariant& v, bool textMayBeDate) {
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return textMayBeDate && isSqlDateTimeText(v.toString()) ? FieldType::DateTime
                                                                : FieldType::String;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    // Whatever is neither text nor bytes counts as a number, whole numbers included, so that a
    // later row of the same expression may hold a fraction.
    default:
        return FieldType::Float;
    }
}

// The statement to read through a cursor on PostgreSQL, with libpq's $n placeholders; empty for
// a statement that returns no rows.
QByteArray postgresSelect(const QString& sql) {
    const QList<SqlToken> tokens = tokenizeSql(sql);
    const auto head = std::find_if(tokens.begin(), tokens.end(),
                                   [](const SqlToken& t) { return t.isSignificant(); });
    // The first token that is not blank or comment decides. The parenthesis lets through a select
    // that starts with one, such as "(select ...) union ...". open() takes an empty result as a
    // statement without rows.
    if (head == tokens.end() ||
        !(head->isWord(QLatin1StringView("SELECT")) || head->isWord(QLatin1StringView("WITH")) ||
          head->isWord(QLatin1StringView("VALUES")) || head->isSymbol(QLatin1StringView("("))))
        return QByteArray();
    return numberedPlaceholders(tokens).toUtf8();
}

} // namespace

// ---------------------------------------------------------------------------------------
// QueryPrivate

const QString& QueryPrivate::currentText() const {
    // The joined text is built once per change of the lines. Each line gets its own line end, the
    // last one too: "select 1" and "from t" give "select 1\r\nfrom t\r\n".
    if (textDirty) {
        text.clear();
        for (const QString& line : lines)
            text += line + QStringLiteral("\r\n");
        textDirty = false;
    }
    return text;
}

void QueryPrivate::requireActive() const {
    if (!active)
        throw closedDataset();
}

// Reads one row into the store and returns false at the end of the result. Once the end or a
// failure was met, exhausted makes further calls return false without touching the cursor or the
// statement, which are done by then. It tells no listener; the callers do, after their whole move.
bool QueryPrivate::fetchRow() {
    if (exhausted)
        return false;
    const bool postgres = db->backend() == Backend::PostgreSQL;
    QSqlQuery* q = postgres ? nullptr : statements.front().get();
    if (postgres) {
        bool more = false;
        try {
            // fetchWanted tells the cursor how many more rows the caller is after, so that a long
            // read need not go in small steps; 0 means no such wish.
            more = cursor->next(fetchWanted);
        } catch (...) {
            exhausted = true;
            cursor.reset();
            throw;
        }
        if (!more) {
            exhausted = true;
            // Taken before the cursor goes, since the next opening of the same text passes it to
            // its new cursor.
            lastOpenWhole = cursor->wholeInFirstBatch();
            cursor.reset();
            return false;
        }
    } else if (!q->next()) {
        exhausted = true;
        // next() returns false at the end and on failure alike, and the error tells which it was.
        // It is copied before finish(), which clears it.
        const QSqlError error = q->lastError();
        q->finish();
        if (error.isValid())
            db->throwFailure(error, translation->statements.front().sql);
        return false;
    }
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c) {
        Field& field = *fields[size_t(c)];
        QVariant v;
        // A column known to be a date-time is read from the server's text rather than from the
        // driver's value. One still to be typed by its value takes the other path until its first
        // non-null value has come.
        if (postgres && field.m_type == FieldType::DateTime)
            v = oracle::fromPostgresDateTime(cursor->text(c));
        else
            v = oracle::fromBackend(postgres ? cursor->value(c) : q->value(c));
        // Nulls leave the type open. With the values null, null, 'abc' the column stays Unknown
        // for two rows and becomes a String at the third, for the rest of this opening.
        if (typeFromValue[size_t(c)] && !v.isNull()) {
            field.m_type = typeOfValue(v, textMayBeDate[size_t(c)]);
            typeFromValue[size_t(c)] = false;
        }
        // Date-times are converted once here rather than at every read; rows of one
        // invoice or day repeat the same value.
        if (field.m_type == FieldType::DateTime && v.metaType().id() == QMetaType::QString) {
            // One text and its result are remembered per column, so a run of equal texts is
            // converted once; A, A, B, A takes three conversions.
            QVariant& last = lastDateTimeText[size_t(c)];
            if (last != v) {
                last = v;
                lastDateTime[size_t(c)] = Field::typedValue(FieldType::DateTime, v);
            }
            v = lastDateTime[size_t(c)];
        }
        rows.append(c, v);
    }
    rows.endRow();
    // Counts all rows fetched since opening. Dropping rows never lowers it, so row numbers stay
    // valid as rows go.
    ++rowCount;
    return true;
}

void QueryPrivate::fetchAll() {
    // The largest int stands for "all that is left"; it goes back to 0 afterwards, so that later
    // single steps do not ask for everything.
    fetchWanted = std::numeric_limits<int>::max();
    while (fetchRow()) {
    }
    fetchWanted = 0;
}

void QueryPrivate::readRemainingRows() {
    // Reads an open cursor to its end into memory, so that the query keeps working once the cursor
    // is gone. A SQLite query has no cursor and is left alone. The current row does not move, so
    // listeners hear of new rows only.
    if (!active || !cursor)
        return;
    const int before = rowCount;
    fetchAll();
    if (rowCount != before)
        notify(QueryChange::RowsFetched);
}

void QueryPrivate::dropRowsBehind() {
    // Frees the rows before the current one. With firstHeld 3 and current 5, two rows go and
    // firstHeld becomes 5. On an empty result current is -1 and nothing happens.
    if (!unidirectional || current <= firstHeld)
        return;
    rows.dropFront(current - firstHeld);
    firstHeld = current;
}

// Turns a row number of the whole result into an index in the store: with firstHeld 5, row 7 is
// held at index 2. Access to stored cells goes through here, since the store itself knows nothing
// of the dropped rows.
int QueryPrivate::heldRow(int row, int column) const {
    if (row < 0 || row >= rowCount || column < 0 || column >= columnCount())
        throw EDatabaseError(
            QStringLiteral("Row %1, column %2 is not a fetched cell").arg(row).arg(column));
    if (row < firstHeld)
        throw EDatabaseError(
            QStringLiteral("Row %1 is behind the current row of a unidirectional query").arg(row));
    return row - firstHeld;
}

void QueryPrivate::notify(QueryChange change, int row) {
    if (listeners.empty())
        return;
    // A depth rather than a flag, since a listener may move the query and so bring about a
    // notification within this one.
    ++notifying;
    // By index: a listener may add others (told from the next change on) or remove any.
    const size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) {
        if (listeners[i].second) {
            // Called through a copy: a listener that removes itself blanks its entry, and one that
            // adds another may make the vector move its entries, either of which would destroy the
            // function while it runs.
            const QueryListener listener = listeners[i].second;
            listener(change, row);
        }
    }
    // Entries blanked during the calls are erased once the outermost notification ends; earlier,
    // the indexes of an outer loop would shift.
    if (--notifying == 0)
        std::erase_if(listeners, [](const auto& entry) { return !entry.second; });
}

// New rows are told before the move, so that a listener already knows of the row the position goes
// to.
void QueryPrivate::notifyMoves(int rowsBefore, int currentBefore) {
    if (rowCount != rowsBefore)
        notify(QueryChange::RowsFetched);
    if (current != currentBefore)
        notify(QueryChange::CurrentRow);
}

void QueryPrivate::resetRows() {
    // Needs fields, declaredTypes and typeFromValue of one length, as describeColumns leaves them.
    rows.reset(columnCount());
    firstHeld = 0;
    lastDateTimeText.assign(fields.size(), QVariant());
    lastDateTime.assign(fields.size(), QVariant());
    rowCount = 0;
    current = -1;
    // Without rows the position is at both ends at once.
    eof = bof = true;
    for (size_t c = 0; c < fields.size(); ++c) {
        // A type taken from a value is forgotten, so the next opening decides it afresh from its
        // own first non-null value.
        fields[c]->m_type = declaredTypes[c];
        typeFromValue[c] = declaredTypes[c] == FieldType::Unknown;
    }
}

// ---------------------------------------------------------------------------------------
// Query

Query::Query(const QString& databaseName)
    : d(std::make_unique<QueryPrivate>()) {
    d->databaseName = databaseName;
}

// Closing comes first, while the database is still attached and listeners can hear of it; they are
// told of the end before the query leaves the database.
Query::~Query() {
    close();
    d->notify(QueryChange::Destroyed);
    if (d->db)
        d->db->detach(this);
}

const QString& Query::databaseName() const {
    return d->databaseName;
}

void Query::setDatabaseName(const QString& name) {
    if (name == d->databaseName)
        return;
    // The new database is not looked up here but at the next prepare, so the name may be set
    // before such a database exists.
    if (d->db) {
        d->db->detach(this);
        release();
    }
    d->databaseName = name;
}

const QStringList& Query::sql() const {
    return d->lines;
}

void Query::setSql(const QStringList& lines) {
    // Closes even when the text turns out to be the same.
    close();
    if (lines == d->lines)
        return; // same text: the prepared statement and the fields stay
    d->statements.clear();
    d->preparedText.clear();
    // Fields obtained from this query earlier die here, so no reference to one may be kept across
    // a change of text.
    d->fields.clear();
    d->lastOpenWhole = false;
    d->lines = lines;
    d->textDirty = true;
    d->paramsStale = true;
}

void Query::addSql(const QString& line) {
    QStringList lines = d->lines;
    lines << line;
    setSql(lines);
}

void Query::clearSql() {
    setSql(QStringList());
}

QString Query::text() const {
    return d->currentText();
}

ParamList& Query::params() {
    // The text is scanned for parameter names at first use after a change, so a series of addSql
    // calls costs one scan.
    if (d->paramsStale) {
        d->params.rebuild(OracleDialect::parameterNames(d->currentText()));
        d->paramsStale = false;
    }
    return d->params;
}

Param& Query::paramByName(const QString& name) {
    return params().byName(name);
}

// Lets go of whatever hangs on the connection. The fields and parameters stay, and the cleared
// preparedText makes the next prepare start over. It does not detach from the database:
// setDatabaseName does that beforehand.
void Query::release() {
    close();
    d->statements.clear();
    d->preparedText.clear();
    d->db = nullptr;
}

// Prepares the statements unless they are prepared for the current text and the same
// zero-means-all parameters bound to 0 already (a band that reopens a query per invoice keeps
// its statement).
void QueryPrivate::prepare(Query& query, bool forExec) {
    QueryPrivate& d = *this;
    const QString& text = d.currentText();
    // Qt's statements, for SQLite always, for PostgreSQL only those execSql runs.
    auto statementsFor = [](Database* db, const Translation& translation) {
        const QSqlDatabase connection = db->connection();
        std::vector<std::unique_ptr<QSqlQuery>> statements;
        for (const TranslatedStatement& s : translation.statements) {
            auto q = std::make_unique<QSqlQuery>(connection);
            // Qt need not keep rows to go back to, since they are stored here. The precision
            // policy on the next line makes numbers come as doubles instead of text.
            q->setForwardOnly(true);
            q->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
            if (!q->prepare(s.sql)) {
                // The error is copied out first, because this statement and those prepared before
                // it are destroyed before the failure is thrown.
                const QSqlError error = q->lastError();
                q.reset();
                statements.clear();
                db->throwFailure(error, s.sql);
            }
            statements.push_back(std::move(q));
        }
        return statements;
    };
    // The translation depends on the parameters as well as on the text, so the same text is
    // translated again when a parameter starts or stops counting as "all", or when the types to
    // cast to change.
    if (d.db && d.translation && d.preparedText == text &&
        d.preparedZeros == OracleDialect::zeroParameters(*d.translation, d.params) &&
        d.preparedTypes == OracleDialect::castTypes(d.params, d.db->backend())) {
        // The statements die with their connection: a host that closed it gets told so
        // rather than a failure of the dead statement.
        d.db->requireOpenConnection();
        // Opening on PostgreSQL prepares no Qt statement, so running the same text with execSql
        // afterwards has to make them here.
        if (forExec && d.statements.empty())
            d.statements = statementsFor(d.db, *d.translation);
        return;
    }
    query.params(); // names up to date with the text
    d.statements.clear();
    d.preparedText.clear();
    Database* db = d.db ? d.db : Database::find(d.databaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database '%1'").arg(d.databaseName));
    // An own connection not yet opened is SQLite until it is: the translation prepared
    // follows the connection.
    OracleDialect::BoundTranslation bound = OracleDialect::translateBound(text, d.params, [db] {
        db->connection();
        return db->backend();
    });
    const bool postgres = db->backend() == Backend::PostgreSQL;
    // Held in a local until all of them are prepared: a failure leaves preparedText empty and a
    // query not yet attached stays so, and the next call starts over.
    std::vector<std::unique_ptr<QSqlQuery>> statements;
    if (forExec || !postgres)
        statements = statementsFor(db, *bound.translation);
    if (!d.db) {
        db->attach(&query);
        d.db = db;
    }
    // Stays empty for a block, which open() refuses.
    d.select = postgres && !bound.translation->isBlock
                   ? postgresSelect(bound.translation->statements.front().sql)
                   : QByteArray();
    d.translation = std::move(bound.translation);
    d.statements = std::move(statements);
    d.preparedText = text;
    d.preparedZeros = std::move(bound.zeros);
    d.preparedTypes = std::move(bound.types);

    // Columns of a statement that returns rows; PostgreSQL tells them once it has run it.
    if (!postgres)
        describeColumns(query);
}

// Takes the columns of the statement prepared (SQLite) or run (PostgreSQL); fields survive a
// re-prepare of the same columns so that their display formats stay.
void QueryPrivate::describeColumns(Query& query) {
    QueryPrivate& d = *this;
    QStringList names;
    std::vector<FieldType> types;
    std::vector<bool> textMayBeDate;
    if (d.db->backend() == Backend::PostgreSQL) {
        for (int c = 0; c < d.cursor->columnCount(); ++c) {
            names << OracleDialect::reportedName(d.cursor->columnName(c));
            types.push_back(postgresType(d.cursor->columnType(c)));
            // Looked at only for a column that gets its type from a value.
            textMayBeDate.push_back(true);
        }
    } else if (!d.translation->isBlock) {
        sqlite3_stmt* stmt = sqliteStatement(*d.statements.front());
        Q_ASSERT(stmt);
        const int columns = sqlite3_column_count(stmt);
        const QList<SelectItemType>& items = d.translation->selectItems;
        for (int c = 0; c < columns; ++c) {
            names << QString::fromUtf8(sqlite3_column_name(stmt, c));
            FieldType type = declaredType(sqlite3_column_decltype(stmt, c));
            bool mayBeDate = true;
            // An expression declares nothing: what its text tells types it.
            if (type == FieldType::Unknown && items.size() == columns) {
                const SelectItemType& item = items[c];
                const bool date = item.kind == SelectItemType::Date ||
                                  (item.kind == SelectItemType::Parameter &&
                                   d.params[item.parameter].type() == ParamType::DateTime);
                if (date)
                    type = FieldType::DateTime;
                else
                    mayBeDate = item.kind == SelectItemType::FromValues;
            }
            types.push_back(type);
            textMayBeDate.push_back(mayBeDate);
        }
    }
    // Names are compared in order and with their case. If ID, NAME becomes NAME, ID, all fields
    // are replaced, and references to the old ones are no longer valid.
    bool same = int(d.fields.size()) == names.size();
    for (size_t c = 0; same && c < d.fields.size(); ++c)
        same = d.fields[c]->fieldName() == names[qsizetype(c)];
    if (!same) {
        d.fields.clear();
        for (int c = 0; c < names.size(); ++c)
            d.fields.push_back(std::unique_ptr<Field>(new Field(&query, c, names[c])));
    }
    d.declaredTypes = std::move(types);
    d.textMayBeDate = std::move(textMayBeDate);
    // Sets the length only; resetRows fills in which columns wait for a value.
    d.typeFromValue.assign(d.declaredTypes.size(), false);
}

PgCommand QueryPrivate::postgresCommand() const {
    const TranslatedStatement& s = translation->statements.front();
    PgCommand command{select, {}};
    // One entry per placeholder, in order; a negative one stands for the translation's own value.
    // Bindings 0, -1, 0 send the first parameter as $1, the own value as $2 and the first
    // parameter again as $3.
    for (const int b : s.bindings)
        command.values.push_back(
            oracle::postgresParameterText(b < 0 ? translation->ownValue : params[b].boundValue()));
    return command;
}

void QueryPrivate::openCursor() {
    // Clears a wish left from an earlier opening whose read ended in an exception.
    fetchWanted = 0;
    cursor = std::make_unique<PostgresCursor>(db->m_session, postgresCommand(),
                                              translation->statements.front().sql, lastOpenWhole);
}

void QueryPrivate::execOnSession() {
    const PgResult result =
        db->m_session.readWhole(postgresCommand(), translation->statements.front().sql);
    // libpq gives the count as text, empty for a command that has none, which becomes 0.
    rowsAffected = QByteArray(PQcmdTuples(result.get())).toInt();
}

void QueryPrivate::bindAndExec(size_t index) {
    QueryPrivate& d = *this;
    const TranslatedStatement& s = d.translation->statements[qsizetype(index)];
    QSqlQuery& q = *d.statements[index];
    const bool postgres = d.db->backend() == Backend::PostgreSQL;
    for (qsizetype i = 0; i < s.bindings.size(); ++i) {
        const int b = s.bindings[i];
        const QVariant& value = b < 0 ? d.translation->ownValue : d.params[b].boundValue();
        q.bindValue(int(i), postgres ? oracle::postgresBinding(value) : value);
    }
    if (!q.exec()) {
        // Copied before finish(), which would clear it.
        const QSqlError error = q.lastError();
        q.finish();
        d.db->throwFailure(error, s.sql);
    }
}

void Query::open() {
    // Opening an open query changes nothing, not even the current row; to read again with new
    // parameter values it must be closed first.
    if (d->active)
        return;
    d->prepare(*this, false);
    const bool postgres = d->db->backend() == Backend::PostgreSQL;
    if (d->translation->isBlock || !d->translation->statements.front().returnsRows ||
        (postgres ? d->select.isEmpty() : d->fields.empty()))
        throw EDatabaseError(
            QStringLiteral("Error creating cursor handle: the statement returns no rows"));
    // The order differs by backend: PostgreSQL tells its columns only once the statement has run,
    // while SQLite's were described by prepare. Both end with fields in place, which resetRows
    // needs.
    if (postgres) {
        d->openCursor();
        d->describeColumns(*this);
    } else {
        d->bindAndExec(0);
    }
    d->resetRows();
    // Set before the first fetch, because close() does nothing on an inactive query and the
    // handler below relies on it to clean up.
    d->active = true;
    d->exhausted = false;
    d->rowsAffected = -1;
    try {
        d->fetchRow();
    } catch (...) {
        close();
        throw;
    }
    // Only the first row has been asked for; the rest come as the position moves. A result of one
    // row opens with eof false, which next() then sets.
    d->current = d->rowCount > 0 ? 0 : -1;
    d->eof = d->rowCount == 0;
    d->bof = true;
    d->notify(QueryChange::Opened);
    if (d->afterOpen)
        d->afterOpen(*this);
}

void Query::execSql() {
    close();
    // No write waits in the engine's read transaction.
    if (Database* db = d->db ? d->db : Database::find(d->databaseName))
        db->finishReads();
    d->prepare(*this, true);
    // Set before running, so a failure leaves -1; so does a block, for which no count is taken.
    d->rowsAffected = -1;
    // Qt's driver writes the values into the statement's text, which the server logs when it
    // fails: a secret goes as a parameter of the protocol instead.
    if (d->translation->bindsSecret && d->db->backend() == Backend::PostgreSQL) {
        d->execOnSession();
        return;
    }
    if (!d->translation->isBlock) {
        d->bindAndExec(0);
        // Must be read before finish(), after which Qt reports -1.
        d->rowsAffected = d->statements.front()->numRowsAffected();
        d->statements.front()->finish();
        return;
    }
    // All or nothing: a savepoint around the block's statements. PostgreSQL knows savepoints
    // only inside a transaction: outside the host's, the block is a transaction of its own.
    Database* db = d->db;
    const QSqlDatabase connection = db->connection();
    auto run = [db, &connection](const QString& sql) {
        QSqlQuery q(connection);
        if (!q.exec(sql))
            db->throwFailure(q.lastError(), sql);
    };
    const bool ownTransaction =
        db->backend() == Backend::PostgreSQL && !postgresInTransaction(connection);
    // SQLite takes a savepoint outside a transaction too and then treats it as the start of one,
    // so only PostgreSQL needs the BEGIN.
    run(ownTransaction ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT korva_block"));
    try {
        for (size_t i = 0; i < d->statements.size(); ++i) {
            d->bindAndExec(i);
            // Ends each statement before the next, so that none is still running when the
            // savepoint or transaction is closed.
            d->statements[i]->finish();
        }
    } catch (...) {
        // A lost connection took the block's effects with it.
        if (!db->isConnectionLost() && db->hasHandle()) {
            if (ownTransaction) {
                run(QStringLiteral("ROLLBACK"));
            } else {
                // Rolling back to a savepoint undoes the work but leaves the savepoint in place,
                // hence the release after it.
                run(QStringLiteral("ROLLBACK TO korva_block"));
                run(QStringLiteral("RELEASE korva_block"));
            }
        }
        throw;
    }
    run(ownTransaction ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE korva_block"));
}

void Query::close() {
    if (!d->active)
        return;
    // Cleared first, so that a close() called again from within returns at once. Listeners are
    // told last, when the rows are already gone.
    d->active = false;
    d->exhausted = true;
    if (d->cursor) {
        // If fetchRow met the end, the cursor is gone and this was noted there.
        d->lastOpenWhole = d->cursor->wholeInFirstBatch();
        d->cursor.reset();
    }
    // Ends the running select but keeps it prepared for the next opening.
    if (!d->statements.empty())
        d->statements.front()->finish();
    d->resetRows();
    d->notify(QueryChange::Closed);
}

bool Query::isActive() const {
    return d->active;
}

int Query::rowsAffected() const {
    return d->rowsAffected;
}

bool Query::isUnidirectional() const {
    return d->unidirectional;
}

void Query::setUnidirectional(bool unidirectional) {
    // Rows may already have been dropped under the old mode, so the change takes effect with a new
    // opening.
    close();
    d->unidirectional = unidirectional;
}

void Query::setAfterOpen(std::function<void(Query&)> handler) {
    d->afterOpen = std::move(handler);
}

int Query::addListener(QueryListener listener) {
    d->listeners.emplace_back(++d->lastListenerId, std::move(listener));
    return d->lastListenerId;
}

void Query::removeListener(int id) {
    const auto it = std::find_if(d->listeners.begin(), d->listeners.end(),
                                 [id](const auto& entry) { return entry.first == id; });
    if (it == d->listeners.end())
        return;
    // During a notification the entry is only blanked, which keeps the indexes notify() is
    // walking; notify() erases it at its end.
    if (d->notifying > 0)
        it->second = nullptr;
    else
        d->listeners.erase(it);
}

bool Query::eof() const {
    return d->eof;
}

bool Query::bof() const {
    return d->bof;
}

bool Query::isEmpty() const {
    return d->rowCount == 0;
}

void Query::first() {
    d->requireActive();
    // Allowed on a unidirectional query as long as its first row is still held, that is, before it
    // has moved on.
    if (d->firstHeld > 0)
        throw EDatabaseError(
            QStringLiteral("A unidirectional query cannot go back to its first row"));
    const int before = d->current;
    d->current = d->rowCount > 0 ? 0 : -1;
    d->bof = true;
    d->eof = d->rowCount == 0;
    d->notifyMoves(d->rowCount, before);
}

void Query::next() {
    d->requireActive();
    const int rowsBefore = d->rowCount;
    const int before = d->current;
    // A row fetched earlier is used before another is asked for. With current 2 and three rows
    // fetched, fetchRow must bring the fourth; if it cannot, the position stays on the last row
    // and eof becomes true.
    if (d->current + 1 < d->rowCount || d->fetchRow()) {
        ++d->current;
        d->bof = false;
        d->dropRowsBehind();
    } else {
        d->eof = true;
    }
    d->notifyMoves(rowsBefore, before);
}

void Query::prior() {
    d->requireActive();
    const int before = d->current;
    // On the first row there is nothing to go back to, so a unidirectional query gets bof like any
    // other instead of an exception.
    if (d->current > 0 && d->unidirectional)
        throw EDatabaseError(QStringLiteral("A unidirectional query cannot go back"));
    if (d->current > 0) {
        --d->current;
        d->eof = false;
    } else {
        d->bof = true;
    }
    d->notifyMoves(d->rowCount, before);
}

void Query::last() {
    d->requireActive();
    const int rowsBefore = d->rowCount;
    const int before = d->current;
    // All remaining rows are held in memory for a moment, in a unidirectional query too;
    // dropRowsBehind then leaves just the last one.
    d->fetchAll();
    d->current = d->rowCount - 1;
    d->eof = true;
    d->bof = d->rowCount == 0;
    d->dropRowsBehind();
    d->notifyMoves(rowsBefore, before);
}

int Query::recNo() const {
    return d->current + 1;
}

void Query::setRecNo(int recNo) {
    d->requireActive();
    const int rowsBefore = d->rowCount;
    const int before = d->current;
    // With 20 rows fetched, record 50 asks for 30 more. For a record already fetched this is 0 or
    // less and the loop does not run.
    d->fetchWanted = recNo - d->rowCount;
    while (d->rowCount < recNo && d->fetchRow()) {
    }
    d->fetchWanted = 0;
    // The rows read in the search stay fetched, so listeners are told of them before the
    // exception; the current row has not moved.
    if (recNo < 1 || recNo > d->rowCount) {
        d->notifyMoves(rowsBefore, before);
        throw EDatabaseError(QStringLiteral("Record number %1 out of range").arg(recNo));
    }
    if (recNo - 1 < d->firstHeld) {
        d->notifyMoves(rowsBefore, before);
        throw EDatabaseError(
            QStringLiteral("A unidirectional query cannot go back to record %1").arg(recNo));
    }
    d->current = recNo - 1;
    d->eof = d->bof = false;
    d->dropRowsBehind();
    d->notifyMoves(rowsBefore, before);
}

int Query::recordCount() {
    d->requireActive();
    const int rowsBefore = d->rowCount;
    // The count is known only by reading everything, so on a large result this costs time and
    // memory. The current row stays.
    d->fetchAll();
    d->notifyMoves(rowsBefore, d->current);
    return d->rowCount;
}

int Query::fetchedCount() const {
    return d->rowCount;
}

bool Query::allFetched() const {
    // Becomes true when a fetch finds no further row, not with the last row: after reading three
    // rows of three it is still false.
    return d->exhausted;
}

int Query::fetchMore(int rows) {
    d->requireActive();
    int fetched = 0;
    d->fetchWanted = rows;
    while (fetched < rows && d->fetchRow())
        ++fetched;
    d->fetchWanted = 0;
    // The count before is worked out backwards from what came, and passing the current row as its
    // own past value reports no move.
    d->notifyMoves(d->rowCount - fetched, d->current);
    return fetched;
}

QVariant Query::valueAt(int row, int column) const {
    return Field::typedValue(d->fields[size_t(column)]->dataType(),
                             d->rows.value(d->heldRow(row, column), column));
}

QVariant Query::currentValue(int column) const {
    // A closed or empty query reads as null, while writing through setCurrentValue throws in the
    // same case.
    if (!d->active || d->current < 0)
        return QVariant();
    return valueAt(d->current, column);
}

void Query::setCurrentValue(int column, const QVariant& value) {
    if (!d->active || d->current < 0)
        throw EDatabaseError(QStringLiteral("No current record to edit"));
    setValueAt(d->current, column, value);
}

void Query::setValueAt(int row, int column, const QVariant& value) {
    if (!d->active)
        throw EDatabaseError(
            QStringLiteral("Row %1, column %2 is not a fetched cell").arg(row).arg(column));
    // Changes the held copy only; nothing is sent to the database, and the change is gone once the
    // query closes. The value is stored without regard to the column's type, which valueAt applies
    // on reading.
    d->rows.setValue(d->heldRow(row, column), column, oracle::nullIfEmpty(value));
    d->notify(QueryChange::Value, row);
}

int Query::fieldCount() const {
    return d->columnCount();
}

Field& Query::field(int index) {
    if (index < 0 || index >= d->columnCount())
        throw EDatabaseError(QStringLiteral("Field index %1 out of range").arg(index));
    return *d->fields[size_t(index)];
}

Field* Query::findField(const QString& name) {
    // Case does not matter, and of several columns with the same name the first one wins.
    for (const auto& f : d->fields) {
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field& Query::fieldByName(const QString& name) {
    if (Field* f = findField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList Query::fieldNames() const {
    QStringList names;
    for (const auto& f : d->fields)
        names << f->fieldName();
    return names;
}

} // namespace db
