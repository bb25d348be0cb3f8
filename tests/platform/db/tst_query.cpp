// Query: parameters and typed binding, fields and their kinds, display texts, navigation,
// incremental fetching, local edits, reuse of the prepared statement, errors, and queries that
// interleave on one session (on PostgreSQL through server-side cursors).

#include "DbTestSupport.h"
#include "PostgresHandles.h"
#include "SqliteHandles.h"

#include <sqlite3.h>

using namespace dbtest;

// Checks db::Query against one shared set of tables, on SQLite or on PostgreSQL as onPostgres()
// tells. initTestCase creates the tables, opens the host's connection and hands it to the Database
// named "Data_Base"; most queries here find that Database by its name, while m_host looks at the
// same data past the engine. The rows of ITEM and BIG are shared by the tests, so they must stay
// as loaded: edits to them are local, and real writes go to tables a test creates itself. Slots
// whose name ends in _data supply the rows for the test of the same name.
class TestQuery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void parameterNamesIgnoreCase();
    void parametersKeepValuesAcrossTextChanges();
    void unassignedParameterIsAnError();
    void typedBinding_data();
    void typedBinding();
    void dateTimeParameterMatchesStoredText();
    void injectionStaysAValue();
    void fieldNamesAsWritten();
    void fieldKinds_data();
    void fieldKinds();
    void textParameterStaysText();
    void kindStaysConsistentAcrossRows();
    void conversions();
    void datesCarryNoZone_data();
    void datesCarryNoZone();
    void displayText_data();
    void displayText();
    void navigation();
    void emptyResult();
    void afterOpen();
    void localEditsStayLocal();
    void incrementalFetching();
    void unidirectionalLetsGoOfTheRowsBehind();
    void listenersAreToldWhatChanged();
    void listenerRemovedWhileBeingTold();
    void localEditOfAnyFetchedRow();
    void reopenReusesThePreparedStatement();
    void errorsCarryTheBackendMessage_data();
    void errorsCarryTheBackendMessage();
    void errorWhileFetchingIsNotEndOfData();
    void execSqlReportsRowsAffected();
    void detailPerMasterRow();
    void detailReopenedWhileTheMasterIsHalfRead_data();
    void detailReopenedWhileTheMasterIsHalfRead();
    void smallResultThatGrows();
    void lookupWhileALargeResultIsHalfRead_data();
    void lookupWhileALargeResultIsHalfRead();
    void writeWhileACursorIsHalfRead();
    void lettingTheConnectionGoEndsTheReadTransaction();
    void insideTheHostsTransaction();
    void sessionEndsWithACursorOpen_data();
    void sessionEndsWithACursorOpen();

private:
    // Every row of the statement, each "ID|TXT", read alone.
    QStringList readAlone(const QString& sql);
    // The three are owned here, created in initTestCase in this order and deleted in
    // cleanupTestCase in the reverse one. Null until then, so cleaning up after a setup that
    // stopped halfway deletes nothing that was not made.
    TempDatabase* m_file = nullptr;
    HostConnection* m_host = nullptr;
    db::Database* m_db = nullptr;
};

void TestQuery::initTestCase() {
    // The same table in each backend's words: Oracle's on SQLite, the ERP stand-in's on
    // PostgreSQL (dates are timestamp(0), binary data bytea).
    const QString item = onPostgres()
                             ? u"CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, NOME VARCHAR(50), "
                               u"VALOR NUMERIC(15,2), DATA TIMESTAMP(0), QUANDO TEXT, FOTO BYTEA, "
                               u"SEL INTEGER)"_s
                             : u"CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, NOME VARCHAR2(50), "
                               u"VALOR NUMBER(15,2), DATA DATE, QUANDO TEXT, FOTO BLOB, "
                               u"SEL INTEGER)"_s;
    // The same two bytes, 01 and 02, in each backend's literal form.
    const QString bytes = onPostgres() ? u"'\\x0102'::bytea"_s : u"x'0102'"_s;
    // Row n of BIG has ID n and text "linha n", from 1 to 200000. Tests compute what they expect
    // from that: valueAt counts rows from 0, so valueAt(150000, 1) must be "linha 150001".
    const QString big = onPostgres() ? u"INSERT INTO BIG SELECT N, 'linha ' || N FROM "
                                       u"generate_series(1, 200000) N"_s
                                     : u"WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 "
                                       u"FROM C WHERE N < 200000) INSERT INTO BIG SELECT N, "
                                       u"'linha ' || N FROM C"_s;
    // Each ITEM row has a part: row 1 has every column filled, row 3 has an empty text and NULLs,
    // and row 4 holds the only DATA with a time of day other than midnight. SEL is 0 throughout,
    // so a sum other than 0 would betray a local edit that reached the table.
    m_file = new TempDatabase({
        item,
        u"INSERT INTO ITEM VALUES (1, 'um', 1234.5, '2024-03-07 00:00:00', "
        u"'2024-03-07 14:05:09', "_s +
            bytes + u", 0)"_s,
        u"INSERT INTO ITEM VALUES (2, 'dois', 2, '2024-03-08 00:00:00', NULL, NULL, 0)"_s,
        u"INSERT INTO ITEM VALUES (3, '', NULL, NULL, 'texto', NULL, 0)"_s,
        u"INSERT INTO ITEM VALUES (4, 'quatro', -0.5, '2024-03-09 10:00:00', NULL, NULL, 0)"_s,
        u"INSERT INTO ITEM VALUES (5, 'cinco', 5, NULL, NULL, NULL, 0)"_s,
        u"CREATE TABLE BIG (ID INTEGER PRIMARY KEY, TXT TEXT)"_s,
        big,
    });
    m_host = new HostConnection(*m_file);
    m_db = new db::Database(u"Data_Base"_s);
    const QSqlDatabase host = m_host->database();
    m_db->setHandle(&host);
}

// The Database goes first because it works on the host's connection, then the connection, then the
// database it is connected to.
void TestQuery::cleanupTestCase() {
    delete m_db;
    delete m_host;
    delete m_file;
}

void TestQuery::parameterNamesIgnoreCase() {
    db::Query q(u"DATA_BASE"_s);
    // One parameter written three ways, plus one whose name is a digit. The list keeps the first
    // spelling, "Id", and a single assignment serves all three places: 2 gives 2, 3 and 4, and :1
    // adds 5. The query also names its Database in capitals, so that name ignores case as well.
    q.setSql({u"SELECT ID FROM ITEM WHERE ID IN (:Id, :ID + 1, :id + 2) OR ID = :1"_s});
    QCOMPARE(q.params().names(), (QStringList{u"Id"_s, u"1"_s}));
    q.paramByName(u"iD"_s).setAsInteger(2);
    q.paramByName(u"1"_s).setAsInteger(5);
    q.open();
    QCOMPARE(renderRows(q), u"2;3;4;5"_s);
    QVERIFY(errorOf([&] { q.paramByName(u"IDX"_s); }).contains(u"Parameter 'IDX' not found"_s));
}

void TestQuery::parametersKeepValuesAcrossTextChanges() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM ITEM WHERE ID = :A"_s});
    q.paramByName(u"A"_s).setAsInteger(3);
    // The new text spells the parameter :a, yet the 3 given to :A must survive; only :B still
    // needs a value. 3 + 1 finds row 4.
    q.setSql({u"SELECT ID FROM ITEM WHERE ID = :a + :B"_s});
    q.paramByName(u"B"_s).setAsInteger(1);
    q.open();
    QCOMPARE(renderRows(q), u"4"_s);
}

void TestQuery::unassignedParameterIsAnError() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM ITEM WHERE ID = :A"_s});
    // The missing value is reported when the query opens and names the parameter, instead of being
    // sent as NULL.
    QCOMPARE(errorOf([&] { q.open(); }), u"No value for parameter 'A'"_s);
}

void TestQuery::typedBinding_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("bound");      // type|value as SQLite sees it
    QTest::addColumn<QString>("onPostgres"); // the same on PostgreSQL

    const QString timestamp = u"timestamp without time zone|"_s;
    QTest::newRow("string") << QVariant(u"abc"_s) << u"text|abc"_s << u"text|abc"_s;
    // An empty string binds as NULL, as in Oracle. The two backends differ only in the type they
    // report: SQLite has a null type, while PostgreSQL still sees a parameter of type text.
    QTest::newRow("empty string is NULL")
        << QVariant(QString(u""_s)) << u"null|NULL"_s << u"text|NULL"_s;
    QTest::newRow("float") << QVariant(2.5) << u"real|2.5"_s << u"numeric|2.5"_s;
    // Both receive the full value. SQLite's cast to text rounds to 15 significant digits and shows
    // 0.3, so only the PostgreSQL column proves that no digit was lost on the way.
    QTest::newRow("float with every digit")
        << QVariant(0.1 + 0.2) << u"real|0.3"_s << u"numeric|0.30000000000000004"_s;
    // A float without a fraction goes as an integer, so 5.0 arrives as 5 on both backends.
    QTest::newRow("whole float as integer") << QVariant(5.0) << u"integer|5"_s << u"bigint|5"_s;
    QTest::newRow("integer") << QVariant(qint64(7)) << u"integer|7"_s << u"bigint|7"_s;
    // The half second is cut off, not rounded: 14:05:09.500 must arrive as 14:05:09, not as
    // 14:05:10.
    QTest::newRow("date-time as canonical text")
        << QVariant(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9, 500)))
        << u"text|2024-03-07 14:05:09"_s << timestamp + u"2024-03-07 14:05:09"_s;
    QTest::newRow("date as midnight")
        << QVariant(QDate(2024, 3, 7)) << u"text|2024-03-07 00:00:00"_s
        << timestamp + u"2024-03-07 00:00:00"_s;
    // In the tests' zone (America/Sao_Paulo) this midnight did not exist on the clock.
    QTest::newRow("midnight in a daylight-saving gap")
        << QVariant(QDateTime(QDate(2018, 11, 4), QTime(0, 0), Qt::UTC))
        << u"text|2018-11-04 00:00:00"_s << timestamp + u"2018-11-04 00:00:00"_s;
    // One second before the next day: a shift by a zone's offset, or rounding up, would change the
    // date as well as the time.
    QTest::newRow("last second of a day")
        << QVariant(QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59), Qt::UTC))
        << u"text|2024-03-07 23:59:59"_s << timestamp + u"2024-03-07 23:59:59"_s;
    QTest::newRow("null") << QVariant() << u"null|NULL"_s << u"text|NULL"_s;
}

void TestQuery::typedBinding() {
    QFETCH(QVariant, value);
    QFETCH(QString, bound);
    // This local hides the function of the same name, which is why the function is called with its
    // namespace in this test.
    QFETCH(QString, onPostgres);
    db::Query q(u"Data_Base"_s);
    // The type the backend gave the parameter, and the value as text.
    const QString type = dbtest::onPostgres() ? u"CAST(pg_typeof(:P) AS TEXT)"_s : u"typeof(:P)"_s;
    // The parameter stands in three places, in both cases. The CASE turns a NULL into the word
    // NULL, so that a null value and an empty text cannot look alike in the rendered row.
    q.setSql({u"SELECT "_s + type +
              u", CASE WHEN :p IS NULL THEN 'NULL' ELSE CAST(:P AS TEXT) END FROM DUAL"_s});
    q.paramByName(u"P"_s).setValue(value);
    q.open();
    QCOMPARE(renderRows(q), dbtest::onPostgres() ? onPostgres : bound);
}

void TestQuery::dateTimeParameterMatchesStoredText() {
    db::Query q(u"Data_Base"_s);
    // On SQLite the dates are stored as text and compared as text, so the bounds match only if
    // they are bound in exactly the stored form. Both ends belong to the range: rows 1 and 2 lie
    // on them, row 4 is a day later, and rows 3 and 5 have no date.
    q.setSql({u"SELECT ID FROM ITEM WHERE DATA BETWEEN :INI AND :FIM ORDER BY ID"_s});
    q.paramByName(u"INI"_s).setAsDateTime(QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    q.paramByName(u"FIM"_s).setAsDateTime(QDateTime(QDate(2024, 3, 8), QTime(0, 0)));
    q.open();
    QCOMPARE(renderRows(q), u"1;2"_s);
}

void TestQuery::injectionStaysAValue() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM ITEM WHERE NOME = :N OR NOME LIKE :L"_s});
    // Were the values pasted into the text, the quotes in this one would make the condition true
    // for every row. Bound as values they match no NOME, so the result is empty and the table
    // still has its five rows.
    q.paramByName(u"N"_s).setAsString(u"x' OR '1'='1"_s);
    q.paramByName(u"L"_s).setAsString(u"%'; DROP TABLE ITEM; --"_s);
    q.open();
    QVERIFY(q.isEmpty());
    QCOMPARE(m_host->scalar(u"SELECT COUNT(*) FROM ITEM"_s).toInt(), 5);
}

void TestQuery::fieldNamesAsWritten() {
    db::Query q(u"Data_Base"_s);
    // A quoted alias keeps its case and accent, while the unquoted i.Valor comes back in capitals
    // and without its table prefix.
    q.setSql({u"SELECT ID \"Código\", NOME, i.Valor FROM ITEM i WHERE ID = 1"_s});
    q.open();
    QCOMPARE(q.fieldNames(), (QStringList{u"Código"_s, u"NOME"_s, u"VALOR"_s}));
    QCOMPARE(q.fieldByName(u"código"_s).index(), 0);
    // Compares addresses: looking up by name and by position must lead to the same Field object,
    // so what is set through one is seen through the other.
    QCOMPARE(&q.fieldByName(u"nome"_s), &q.field(1));
    // findField answers null for an unknown name; fieldByName throws and names the field.
    QCOMPARE(q.findField(u"NADA"_s), nullptr);
    QCOMPARE(errorOf([&] { q.fieldByName(u"NADA"_s); }), u"Field 'NADA' not found"_s);
}

void TestQuery::fieldKinds_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<db::FieldType>("kind");

    QTest::newRow("integer column") << u"ID"_s << db::FieldType::Integer;
    QTest::newRow("varchar2 column") << u"NOME"_s << db::FieldType::String;
    QTest::newRow("number column") << u"VALOR"_s << db::FieldType::Float;
    QTest::newRow("date column") << u"DATA"_s << db::FieldType::DateTime;
    // Row 1 does hold a date-time text here, but the column is declared TEXT, and the declaration
    // decides.
    QTest::newRow("text column holding a date-time") << u"QUANDO"_s << db::FieldType::String;
    QTest::newRow("blob column") << u"FOTO"_s << db::FieldType::Blob;
    // A computed count is a Float, unlike the INTEGER column ID above, which is an Integer.
    QTest::newRow("count expression") << u"COUNT(1) OVER ()"_s << db::FieldType::Float;
    QTest::newRow("to_char expression") << u"TO_CHAR(ID)"_s << db::FieldType::String;
    QTest::newRow("sysdate") << u"SYSDATE"_s << db::FieldType::DateTime;
    // The date kind has to survive a subquery and, in the next case, a function, where the result
    // is no longer a plain table column.
    QTest::newRow("date in a subquery")
        << u"(SELECT MAX(DATA) FROM ITEM)"_s << db::FieldType::DateTime;
    QTest::newRow("date of a date column or another")
        << u"NVL(DATA, SYSDATE)"_s << db::FieldType::DateTime;
    // A text is the text the server sent, whatever it looks like.
    QTest::newRow("literal reading as a date-time")
        << u"'2025-03-14 10:00:00'"_s << db::FieldType::String;
    QTest::newRow("text function reading as a date-time")
        << u"UPPER('2025-03-14 10:00:00')"_s << db::FieldType::String;
    QTest::newRow("concatenation reading as a date-time")
        << u"'2025-03-14' || ' 10:00:00'"_s << db::FieldType::String;
}

void TestQuery::fieldKinds() {
    QFETCH(QString, column);
    QFETCH(db::FieldType, kind);
    db::Query q(u"Data_Base"_s);
    // Row 1 is used because none of its columns is NULL, so the kind can be told from the first
    // row on either backend.
    q.setSql({u"SELECT "_s + column + u" C FROM ITEM WHERE ID = 1"_s});
    q.open();
    QCOMPARE(q.field(0).dataType(), kind);
}

void TestQuery::textParameterStaysText() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT :T X FROM DUAL"_s});
    // The counterpart of datesCarryNoZone, which selects a parameter set as a date-time and gets a
    // DateTime field. SQLite receives text in both cases, as typedBinding shows, yet a value set
    // as a string must come back as a String.
    q.paramByName(u"T"_s).setAsString(u"2025-03-14 10:00:00"_s);
    q.open();
    QCOMPARE(q.field(0).dataType(), db::FieldType::String);
    QCOMPARE(q.field(0).asString(), u"2025-03-14 10:00:00"_s);
}

void TestQuery::kindStaysConsistentAcrossRows() {
    db::Query q(u"Data_Base"_s);
    // An expression whose rows mix integers and reals, and one that starts with NULL.
    q.setSql(
        {u"SELECT DECODE(ID, 1, 0, VALOR) V, DECODE(ID, 1, NULL, 'x') T FROM ITEM ORDER BY ID"_s});
    q.open();
    // The first V is the integer 0, but the column is Float from the start, so code that picks its
    // handling by the first row is not surprised by the later ones.
    QCOMPARE(q.field(0).dataType(), db::FieldType::Float);
    // SQLite tells a column's kind by its values, PostgreSQL by the expression's type.
    QCOMPARE(q.field(1).dataType(), onPostgres() ? db::FieldType::String : db::FieldType::Unknown);
    QVERIFY(q.field(1).isNull());
    q.next();
    // The kind that was Unknown on SQLite is settled by the first row with a value, here 'x' in
    // row 2.
    QCOMPARE(q.field(1).dataType(), db::FieldType::String);
    // Row 2 holds the whole number 2; in a Float column it must still be handed out as a double,
    // not as an integer.
    QCOMPARE(q.field(0).value().metaType().id(), QMetaType::Double);
    QCOMPARE(q.field(0).asFloat(), 2.0);
    q.next();
    QVERIFY(q.field(0).isNull());
    q.next();
    QCOMPARE(q.field(0).value(), QVariant(-0.5));
}

// Dates are wall-clock values, as Oracle's DATE: a time that the local zone skips or repeats
// (Brazil's daylight saving began at midnight) reads, shows and binds back as it is stored.
void TestQuery::datesCarryNoZone_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // A time of exactly midnight is left out of the display, so only the date is expected here,
    // while the second case shows its time.
    QTest::newRow("midnight skipped by daylight saving")
        << u"2018-11-04 00:00:00"_s << u"04/11/2018"_s;
    QTest::newRow("hour repeated at its end")
        << u"2019-02-16 23:30:00"_s << u"16/02/2019 23:30:00"_s;
}

void TestQuery::datesCarryNoZone() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // The test runs with TZ=America/Sao_Paulo (the test helper's setting).
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT :D X FROM DUAL"_s});
    // db::sqlTextToDateTime and db::dateTimeToSqlText must undo each other for these times. Going
    // through local time would move the skipped midnight to another hour, and the stored text
    // would not come back.
    q.paramByName(u"D"_s).setAsDateTime(db::sqlTextToDateTime(stored));
    q.open();
    QCOMPARE(q.field(0).dataType(), db::FieldType::DateTime);
    QCOMPARE(q.field(0).displayText(), shown);
    const QDateTime value = q.field(0).asDateTime();
    QCOMPARE(db::dateTimeToSqlText(value), stored);
    // Bound back, it finds the row it came from.
    db::Query again(u"Data_Base"_s);
    // No table is needed: the count is 1 exactly when the value read from the field and the one
    // made from the stored text reach the backend as equal.
    again.setSql({u"SELECT COUNT(*) N FROM DUAL WHERE :V = :D"_s});
    again.paramByName(u"V"_s).setAsDateTime(value);
    again.paramByName(u"D"_s).setAsDateTime(db::sqlTextToDateTime(stored));
    again.open();
    QCOMPARE(again.field(0).asInteger(), 1);
}

void TestQuery::conversions() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID, NOME, VALOR, DATA FROM ITEM ORDER BY ID"_s});
    q.open();
    QCOMPARE(q.field(0).asInteger(), 1);
    QCOMPARE(q.field(2).asFloat(), 1234.5);
    // Halves round up here: 1234.5 gives 1235, where rounding to the even neighbour would give
    // 1234.
    QCOMPARE(q.field(2).asInteger(), 1235);
    // The wall-clock time is carried in a QDateTime marked UTC. Comparing with one in local time
    // would fail, as it denotes another instant in the tests' zone.
    QCOMPARE(q.field(3).asDateTime(), QDateTime(QDate(2024, 3, 7), QTime(0, 0), Qt::UTC));
    QCOMPARE(q.field(1).asString(), u"um"_s);
    q.setRecNo(3);
    // An empty text reads back as NULL.
    QVERIFY(q.field(1).isNull());
    // A NULL converts without an error: to an empty string, to 0 for a float and to an invalid
    // date-time. Code that must tell NULL from 0 has to ask isNull().
    QCOMPARE(q.field(1).asString(), QString());
    QCOMPARE(q.field(2).asFloat(), 0.0);
    QVERIFY(!q.field(3).asDateTime().isValid());
}

void TestQuery::displayText_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // In the pattern the comma asks for thousands groups and the point marks the decimals; the
    // text shown uses a point for thousands and a comma for decimals, so 1234.5 becomes 1.234,50.
    QTest::newRow("float with pattern") << u"VALOR"_s << u",0.00"_s << u"1.234,50"_s;
    QTest::newRow("float without pattern") << u"VALOR"_s << QString() << u"1234,5"_s;
    QTest::newRow("integer") << u"ID"_s << QString() << u"1"_s;
    QTest::newRow("integer with pattern") << u"ID"_s << u"000"_s << u"001"_s;
    QTest::newRow("date at midnight") << u"DATA"_s << QString() << u"07/03/2024"_s;
    // The subquery fetches the date of row 4, which has a time of day, while the outer query stays
    // on row 1 and returns a single row.
    QTest::newRow("date-time") << u"(SELECT DATA FROM ITEM WHERE ID = 4)"_s << QString()
                               << u"09/03/2024 10:00:00"_s;
    // In this pattern mm is the month and nn the minutes; the seconds are dropped because the
    // pattern does not ask for them.
    QTest::newRow("date-time with pattern") << u"(SELECT DATA FROM ITEM WHERE ID = 4)"_s
                                            << u"dd/mm/yyyy hh:nn"_s << u"09/03/2024 10:00"_s;
    QTest::newRow("text that looks like a date-time stays verbatim")
        << u"QUANDO"_s << QString() << u"2024-03-07 14:05:09"_s;
    QTest::newRow("text") << u"NOME"_s << QString() << u"um"_s;
    // A NULL shows as nothing even when a pattern is set, not as 0,00.
    QTest::newRow("NULL") << u"NULL"_s << u",0.00"_s << QString();
}

void TestQuery::displayText() {
    QFETCH(QString, expression);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT "_s + expression + u" X FROM ITEM WHERE ID = 1"_s});
    q.open();
    q.field(0).setDisplayFormat(format);
    QCOMPARE(q.field(0).displayText(), expected);
}

void TestQuery::navigation() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM ITEM ORDER BY ID"_s});
    // Moving in a query that is not open is an error, not a silent no-op.
    QVERIFY(errorOf([&] { q.next(); }).contains(u"closed dataset"_s));
    q.open();
    QVERIFY(q.bof() && !q.eof());
    QCOMPARE(q.recNo(), 1);
    q.next();
    q.next();
    QCOMPARE(q.field(0).asInteger(), 3);
    QVERIFY(!q.bof());
    q.prior();
    QCOMPARE(q.recNo(), 2);
    // last() sets eof() while the fifth row stays current. Stepping onto the last row with next()
    // does not set it: loops of the form "until eof, next" elsewhere in these tests count every
    // row, so there eof() comes only with the next() after the last row.
    q.last();
    QVERIFY(q.eof());
    QCOMPARE(q.field(0).asInteger(), 5);
    q.next(); // stays on the last row
    QCOMPARE(q.recNo(), 5);
    q.first();
    QVERIFY(q.bof());
    // The mirror of the step past the end: going back from the first row stays on it, with bof()
    // still true.
    q.prior();
    QVERIFY(q.bof());
    QCOMPARE(q.recNo(), 1);
    q.setRecNo(4);
    QCOMPARE(q.field(0).asInteger(), 4);
    QCOMPARE(q.recordCount(), 5);
    // recNo counts from 1, so with five rows 6 is the first number out of range, and it is refused
    // rather than clamped.
    QVERIFY(!errorOf([&] { q.setRecNo(6); }).isEmpty());
    q.close();
    QVERIFY(!q.isActive());
    // A field may still be asked after close() and reads as NULL; it does not keep the last row's
    // value.
    QVERIFY(q.field(0).isNull());
}

void TestQuery::emptyResult() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM ITEM WHERE ID < 0"_s});
    q.open();
    // With no rows both ends are true at once, so a loop "until eof" never enters its body. recNo
    // is 0 here, a number no real row has.
    QVERIFY(q.isEmpty() && q.eof() && q.bof());
    QCOMPARE(q.recNo(), 0);
    QCOMPARE(q.recordCount(), 0);
    QVERIFY(q.field(0).isNull());
    // Without a current row there is nothing to write to, so setting a value throws, while reading
    // one just gives NULL.
    QVERIFY(!errorOf([&] { q.field(0).setValue(1); }).isEmpty());
}

void TestQuery::afterOpen() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM ITEM ORDER BY ID"_s});
    QStringList seen;
    // Reading a field in the callback works only if the first row is already current when it runs.
    // Three calls of open() give two entries, because the second finds the query open.
    q.setAfterOpen([&](db::Query& opened) { seen << opened.field(0).asString(); });
    q.open();
    q.open(); // already open: nothing happens
    q.close();
    q.open();
    QCOMPARE(seen, (QStringList{u"1"_s, u"1"_s}));
    q.close();
    // An exception from the callback reaches the caller of open(), but the opening is not undone:
    // the query remains active.
    q.setAfterOpen([](db::Query&) { throw EAbort(); });
    QVERIFY_THROWS_EXCEPTION(EAbort, q.open());
    QVERIFY(q.isActive());
}

void TestQuery::localEditsStayLocal() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT SEL, ID FROM ITEM ORDER BY ID"_s});
    q.open();
    q.next();
    q.field(0).setValue(1);
    // Leaving the row and coming back shows that the edit is kept with the fetched row, not just
    // in the field.
    q.next();
    q.prior();
    QCOMPARE(q.field(0).asInteger(), 1);
    // valueAt counts rows from 0 while recNo counts from 1, so the edited second record is row 1
    // here; row 0 shows that its neighbour is untouched.
    QCOMPARE(q.valueAt(1, 0), QVariant(qint64(1)));
    QCOMPARE(q.valueAt(0, 0), QVariant(qint64(0)));
    QCOMPARE(m_host->scalar(u"SELECT SUM(SEL) FROM ITEM"_s).toInt(), 0);
    // Reopening reads the rows again from the database, which drops the local edit.
    q.close();
    q.open();
    q.next();
    QCOMPARE(q.field(0).asInteger(), 0);
}

void TestQuery::incrementalFetching() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID, TXT FROM BIG ORDER BY ID"_s});
    q.open();
    // open() fetches just the first row, and each next() past the fetched ones brings one more: 1
    // + 10 makes 11.
    QCOMPARE(q.fetchedCount(), 1);
    QVERIFY(!q.allFetched());
    for (int i = 0; i < 10; ++i)
        q.next();
    QCOMPARE(q.fetchedCount(), 11);
    // Fetches ahead without moving: 11 + 100 makes 111 rows, the last at index 110, and the
    // current record is still 11.
    QCOMPARE(q.fetchMore(100), 100);
    QCOMPARE(q.fetchedCount(), 111);
    QCOMPARE(q.valueAt(110, 1), QVariant(u"linha 111"_s));
    QCOMPARE(q.recNo(), 11);
    // Counting the records has to read the rest of the result, so on a large one this call is
    // expensive. Afterwards everything is held and fetchMore has nothing left to give.
    QCOMPARE(q.recordCount(), 200000);
    QVERIFY(q.allFetched());
    QCOMPARE(q.fetchMore(10), 0);
    QCOMPARE(q.valueAt(199999, 0), QVariant(qint64(200000)));
}

void TestQuery::unidirectionalLetsGoOfTheRowsBehind() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID, TXT FROM BIG ORDER BY ID"_s});
    q.setUnidirectional(true);
    // The second round shows that the setting survives close() and that rows released in the first
    // are read anew.
    for (int run = 0; run < 2; ++run) {
        q.open();
        q.first(); // still on the first row: allowed
        int rows = 0;
        for (; !q.eof(); q.next())
            ++rows;
        QCOMPARE(rows, 200000);
        // The last row stays current, as a report's summary reads it.
        QCOMPARE(q.field(1).asString(), u"linha 200000"_s);
        QCOMPARE(q.recNo(), 200000);
        // This is the row just before the last one; even that close neighbour has been released.
        // Every way back must fail with a clear error instead of giving wrong data.
        QVERIFY(errorOf([&] { q.valueAt(199998, 0); }).contains(u"unidirectional"_s));
        QVERIFY(errorOf([&] { q.first(); }).contains(u"unidirectional"_s));
        QVERIFY(errorOf([&] { q.prior(); }).contains(u"unidirectional"_s));
        QVERIFY(errorOf([&] { q.setRecNo(3); }).contains(u"unidirectional"_s));
        q.close(); // and a new opening reads from the start again
    }
    // Rows fetched ahead of the current one stay until it reaches them.
    q.open();
    // One row from open() and five more make six, so index 5 is record 6.
    QCOMPARE(q.fetchMore(5), 5);
    QCOMPARE(q.valueAt(5, 0), QVariant(qint64(6)));
    // Jumping forward is allowed. It releases what lies before record 4, so index 2 is gone, while
    // index 5, ahead of the current record, is still held.
    q.setRecNo(4);
    QCOMPARE(q.valueAt(5, 0), QVariant(qint64(6)));
    QVERIFY(!errorOf([&] { q.valueAt(2, 0); }).isEmpty());
}

void TestQuery::listenersAreToldWhatChanged() {
    QStringList told;
    // Held by pointer so that the query can be destroyed inside the test and the last message
    // seen. The list is declared first because the listener writes to it until then.
    auto q = std::make_unique<db::Query>(u"Data_Base"_s);
    q->setSql({u"SELECT ID, TXT FROM BIG WHERE ID <= 50 ORDER BY ID"_s});
    q->setAfterOpen([&](db::Query&) { told << u"after-open"_s; });
    q->addListener([&](db::QueryChange change, int row) {
        // Indexed by the enum's number, so the order must follow that of db::QueryChange; a value
        // inserted there has to be inserted here too. The row is appended only when it is 0 or
        // more.
        static const char* const names[] = {"opened",  "closed", "fetched",
                                            "current", "value",  "destroyed"};
        told << QString::fromLatin1(names[int(change)]) +
                    (row >= 0 ? QString::number(row) : QString());
    });
    q->open();
    q->next();       // fetches row 2 and moves
    q->prior();      // moves
    q->prior();      // stays on the first row: nothing to tell
    q->fetchMore(3); // fetches, stays
    q->setRecNo(3);  // already fetched: moves only
    q->field(1).setValue(u"x"_s);
    // Only five of the fifty rows have been fetched by now, so counting brings the rest and tells
    // "fetched" once more.
    q->recordCount();
    q->close();
    q.reset();
    // "opened" comes before the after-open callback. One next() that needs a new row tells two
    // things, the fetch and then the move. "value2" carries the row counted from 0, that is record
    // 3.
    const QStringList expected{u"opened"_s,  u"after-open"_s, u"fetched"_s,  u"current"_s,
                               u"current"_s, u"fetched"_s,    u"current"_s,  u"value2"_s,
                               u"fetched"_s, u"closed"_s,     u"destroyed"_s};
    QCOMPARE(told, expected);
}

void TestQuery::listenerRemovedWhileBeingTold() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM ITEM"_s});
    int first = 0;
    int second = 0;
    int secondId = 0;
    // The id is captured by reference, as it is known only after the second listener is added; no
    // message is sent before open(). From the second message on, the id removed is already gone,
    // and that must do no harm.
    q.addListener([&](db::QueryChange, int) {
        ++first;
        q.removeListener(secondId);
    });
    secondId = q.addListener([&](db::QueryChange, int) { ++second; });
    q.open();
    q.next();
    QCOMPARE(first, 3); // opened; fetched and current from next()
    // The second listener must stay silent even for "opened", the message during which it was
    // removed, though it was still registered when that message began.
    QCOMPARE(second, 0);
}

void TestQuery::localEditOfAnyFetchedRow() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT SEL, ID FROM ITEM ORDER BY ID"_s});
    q.open();
    // Asking for more rows than there are simply fetches the remaining four.
    q.fetchMore(10);
    // Edits record 4 while record 1 stays current; a field's setValue, by contrast, works on the
    // current row.
    q.setValueAt(3, 0, 1);
    QCOMPARE(q.recNo(), 1);
    QCOMPARE(q.valueAt(3, 0), QVariant(qint64(1)));
    QCOMPARE(q.valueAt(2, 0), QVariant(qint64(0)));
    QCOMPARE(m_host->scalar(u"SELECT SUM(SEL) FROM ITEM"_s).toInt(), 0);
    // With five rows held, index 5 is the first one outside. Once closed no cell is left at all,
    // so even row 0 is refused.
    QCOMPARE(errorOf([&] { q.setValueAt(5, 0, 1); }), u"Row 5, column 0 is not a fetched cell"_s);
    q.close();
    QVERIFY(!errorOf([&] { q.setValueAt(0, 0, 1); }).isEmpty());
}

// Finds the prepared statement of the given text on the host's connection.
static sqlite3_stmt* statementFor(const QSqlDatabase& db, const QString& sql) {
    // Walks the connection's own list of prepared statements; starting from null yields the first.
    // A statement that was finalized is no longer in the list, so a null result proves that it was
    // released.
    sqlite3* handle = db::sqliteHandle(db);
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s;
         s = sqlite3_next_stmt(handle, s)) {
        if (QString::fromUtf8(sqlite3_sql(s)) == sql)
            return s;
    }
    return nullptr;
}

void TestQuery::reopenReusesThePreparedStatement() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM ITEM WHERE ID = :ID"_s});
    // Qt hands SQLite its own spelling of the positional placeholder.
    const QString translated = u"SELECT ID FROM ITEM WHERE ID = :0\r\n"_s;
    db::Field* field = nullptr;
    for (int id = 1; id <= 3; ++id) {
        q.paramByName(u"ID"_s).setAsInteger(id);
        q.open();
        if (!field) {
            // Keeps the address of the first run's field. Later runs must hand out the same
            // object, with its display format still set, so 2 shows as 02 without setting the
            // format again.
            field = &q.field(0);
            field->setDisplayFormat(u"00"_s);
        }
        QCOMPARE(&q.field(0), field);
        QCOMPARE(q.field(0).displayText(), u"0%1"_s.arg(id));
        q.close();
    }
    // Setting the same lines again (as the lookup dialogs do) keeps it too.
    q.setSql({u"SELECT ID FROM ITEM WHERE ID = :ID"_s});
    // No value is given since the loop ended, so this run uses the 3 kept from its last round.
    q.open();
    QCOMPARE(&q.field(0), field);
    if (onPostgres()) {
        // A result that came whole holds nothing on the session, even while the query is open:
        // no cursor, no transaction.
        QCOMPARE(m_host->scalar(u"SELECT COUNT(*) FROM pg_cursors"_s).toInt(), 0);
        QVERIFY(!db::postgresInTransaction(m_host->database()));
        q.setSql({u"SELECT ID FROM ITEM WHERE ID = :ID + 0"_s});
        q.open();
        QCOMPARE(q.field(0).asInteger(), 3);
        // Another Database on the same session (the library loaded again) prepares its
        // statements under names of its own.
        const QSqlDatabase host = m_host->database();
        db::Database again(u"Data_Base_Again"_s);
        again.setHandle(&host);
        db::Query other(u"Data_Base_Again"_s);
        other.setSql({u"SELECT ID FROM ITEM WHERE ID = :ID"_s});
        // Two rounds, as a statement with a small result is prepared on the server from its second
        // run on; only then could its name clash with one prepared through the first Database.
        for (int id = 1; id <= 2; ++id) {
            other.paramByName(u"ID"_s).setAsInteger(id);
            other.open();
            QCOMPARE(other.field(0).asInteger(), id);
            other.close();
        }
        return;
    }
    sqlite3_stmt* stmt = statementFor(m_host->database(), translated);
    QVERIFY(stmt);
    // Three runs in the loop and one after setting the same lines again. A statement prepared
    // afresh would have started counting from zero. The last argument leaves the counter as it is.
    QCOMPARE(sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_RUN, 0), 4);
    // A new text prepares a new statement.
    q.setSql({u"SELECT ID FROM ITEM WHERE ID = :ID + 0"_s});
    q.open();
    QCOMPARE(q.field(0).asInteger(), 3);
    // The old statement must be gone after the text changed, or each new text would leave one
    // behind on the host's connection.
    QVERIFY(!statementFor(m_host->database(), translated));
}

void TestQuery::errorsCarryTheBackendMessage_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("onPostgres"); // the server's primary message, nothing more

    QTest::newRow("missing table")
        << u"SELECT * FROM NO_SUCH_TABLE"_s << u"no such table: NO_SUCH_TABLE"_s
        << u"relation \"no_such_table\" does not exist"_s;
    QTest::newRow("missing column") << u"SELECT NADA FROM ITEM"_s << u"no such column: NADA"_s
                                    << u"column \"nada\" does not exist"_s;
    // SQLite by itself may take an unknown name in double quotes for a string literal and return
    // the text NADA, which would hide a misspelt column; here it has to be an error on both
    // backends.
    QTest::newRow("unknown quoted name is not a string")
        << u"SELECT \"NADA\" FROM ITEM"_s << u"no such column: NADA"_s
        << u"column \"nada\" does not exist"_s;
    // The condition matches no row, so the shared table stays whole even if the backend runs the
    // statement before the error is raised.
    QTest::newRow("statement without rows")
        << u"DELETE FROM ITEM WHERE ID < 0"_s << u"Error creating cursor handle"_s
        << u"Error creating cursor handle: the statement returns no rows"_s;
}

void TestQuery::errorsCarryTheBackendMessage() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    QFETCH(QString, onPostgres);
    db::Query q(u"Data_Base"_s);
    q.setSql({sql});
    // The whole message is compared on PostgreSQL. On SQLite it is enough that it contains the
    // expected words, and the full text is printed if it does not.
    const QString error = errorOf([&] { q.open(); });
    if (dbtest::onPostgres())
        QCOMPARE(error, onPostgres);
    else
        QVERIFY2(error.contains(message), qPrintable(u"message: "_s + error));
    QVERIFY(!q.isActive());
}

void TestQuery::errorWhileFetchingIsNotEndOfData() {
    db::Query q(u"Data_Base"_s);
    // The third row divides by zero.
    q.setSql({u"SELECT 6 / (ID - 3) FROM ITEM ORDER BY ID"_s});
    // SQLite fails at the third row; PostgreSQL's driver may read the result whole at open.
    QCOMPARE(errorOf([&] {
                 q.open();
                 q.next();
                 q.next();
             }),
             u"ORA-01476: divisor is equal to zero"_s);
}

void TestQuery::execSqlReportsRowsAffected() {
    QVERIFY(m_host->exec(u"CREATE TABLE TMP (X INTEGER)"_s).isEmpty());
    QVERIFY(m_host->exec(u"INSERT INTO TMP VALUES (1), (2), (3)"_s).isEmpty());
    db::Query q(u"Data_Base"_s);
    // DELETE without FROM is Oracle's way of writing it, and both backends must accept it here. X
    // >= 2 removes 2 and 3 and leaves a single row.
    q.setSql({u"DELETE TMP WHERE X >= :X"_s});
    q.paramByName(u"X"_s).setAsInteger(2);
    q.execSql();
    QCOMPARE(q.rowsAffected(), 2);
    QCOMPARE(m_host->scalar(u"SELECT COUNT(*) FROM TMP"_s).toInt(), 1);
}

// Serves as the reference for results read in between others. It joins the first two fields, so
// the statement needs at least two columns.
QStringList TestQuery::readAlone(const QString& sql) {
    db::Query q(u"Data_Base"_s);
    q.setSql({sql});
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << q.field(0).asString() + u'|' + q.field(1).asString();
    return rows;
}

// A report's band reopens a detail query per row of its master, which is still being read.
void TestQuery::detailPerMasterRow() {
    const QString masterSql = u"SELECT ID, TXT FROM BIG WHERE ID <= 300 ORDER BY ID"_s;
    const QString detailSql =
        u"SELECT ID, TXT FROM BIG WHERE ID BETWEEN :ID * 100 AND :ID * 100 + 2 ORDER BY ID"_s;
    QStringList details;
    db::Query master(u"Data_Base"_s);
    master.setSql({masterSql});
    master.setUnidirectional(true);
    db::Query detail(u"Data_Base"_s);
    // Made once, outside the loop, so that every master row reopens the same query with a new
    // value. For master 3 it reads the IDs 300 to 302.
    detail.setSql({detailSql});
    QStringList masterRows;
    for (master.open(); !master.eof(); master.next()) {
        masterRows << master.field(0).asString() + u'|' + master.field(1).asString();
        detail.paramByName(u"ID"_s).setAsInteger(master.field(0).asInteger());
        detail.open();
        QStringList rows;
        for (; !detail.eof(); detail.next())
            rows << detail.field(0).asString() + u'|' + detail.field(1).asString();
        detail.close();
        details << rows.join(u',');
    }
    // The master's rows are read once more with nothing in between; equal lists show that the 300
    // detail runs neither lost nor repeated one.
    QCOMPARE(masterRows, readAlone(masterSql));
    QCOMPARE(details.size(), 300);
    QCOMPARE(details[0], u"100|linha 100,101|linha 101,102|linha 102"_s);
    QCOMPARE(details[299], u"30000|linha 30000,30001|linha 30001,30002|linha 30002"_s);
}

// A detail whose last run was small, reopened while its master holds half of a large result:
// small again, grown past the first batch, failing, or after the host dropped the session's
// prepared statements; the master's rows stay readable, as does the detail for its next run.
void TestQuery::detailReopenedWhileTheMasterIsHalfRead_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("host"); // what the host runs on the session before
    QTest::newRow("small again") << 3 << QString() << QString();
    QTest::newRow("grown past the first batch") << 5000 << QString() << QString();
    // The value 0 makes the statement's 0 / :N fail; any other value adds nothing to the limit.
    QTest::newRow("failing") << 0 << u"ORA-01476: divisor is equal to zero"_s << QString();
    QTest::newRow("prepared statements dropped") << 3 << QString() << u"DEALLOCATE ALL"_s;
}

void TestQuery::detailReopenedWhileTheMasterIsHalfRead() {
    QFETCH(int, n);
    QFETCH(QString, error);
    QFETCH(QString, host);
    if (!host.isEmpty() && !onPostgres())
        QSKIP("a PostgreSQL session's prepared statements");
    db::Query master(u"Data_Base"_s);
    master.setSql({u"SELECT ID, TXT FROM BIG ORDER BY ID"_s});
    master.open();
    // With the row from open() this makes 1000 of 200000 rows, so the master still has its result
    // open during all that follows.
    QCOMPARE(master.fetchMore(999), 999);
    db::Query detail(u"Data_Base"_s);
    detail.setSql({u"SELECT ID, TXT FROM BIG WHERE ID <= :N + 0 / :N ORDER BY ID"_s});
    // `whole`: its last run was small, so it comes whole, the master's the only cursor.
    const auto run = [&](int rows, bool whole) {
        detail.paramByName(u"N"_s).setAsInteger(rows);
        detail.open();
        if (whole && onPostgres())
            QCOMPARE(m_host->scalar(u"SELECT COUNT(*) FROM pg_cursors"_s).toInt(), 1);
        QCOMPARE(detail.recordCount(), rows);
        QCOMPARE(detail.valueAt(rows - 1, 1), QVariant(u"linha %1"_s.arg(rows)));
        detail.close();
    };
    // The first run has no earlier one to judge by, so whether it comes whole is not checked. The
    // same holds for the first run after the host's statement and after the tested one.
    run(2, false);
    run(2, true);
    if (!host.isEmpty())
        QVERIFY(m_host->exec(host).isEmpty());
    // The one-cursor check applies to 3 but not to 5000, which may need a cursor of its own. With
    // 0 the open throws before any check is reached.
    QCOMPARE(errorOf([&] { run(n, n <= 3); }), error);
    run(2, false);
    run(2, true);
    QCOMPARE(master.recordCount(), 200000);
    QCOMPARE(master.valueAt(150000, 1), QVariant(u"linha 150001"_s));
    if (onPostgres()) {
        // Counting the master's records read it to its end, so its cursor is closed and the
        // engine's transaction is over.
        QCOMPARE(m_host->scalar(u"SELECT COUNT(*) FROM pg_cursors"_s).toInt(), 0);
        QVERIFY(!db::postgresInTransaction(m_host->database()));
    }
}

// A statement reopened with small results, then with a large one: every row of each (on
// PostgreSQL a small one is read whole, and a large one that was expected small goes through a
// cursor after all).
void TestQuery::smallResultThatGrows() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID, TXT FROM BIG WHERE ID <= :N ORDER BY ID"_s});
    // The order matters: 3 and 2 lead the query to expect a small result, 200000 breaks that
    // expectation, and 150 and 1 check that it finds its way back.
    for (const int n : {3, 2, 200000, 150, 1}) {
        q.paramByName(u"N"_s).setAsInteger(n);
        q.open();
        QCOMPARE(q.recordCount(), n);
        QCOMPARE(q.valueAt(n - 1, 1), QVariant(u"linha %1"_s.arg(n)));
        q.close();
    }
    if (onPostgres()) {
        QCOMPARE(m_host->scalar(u"SELECT COUNT(*) FROM pg_cursors"_s).toInt(), 0);
        QVERIFY(!db::postgresInTransaction(m_host->database()));
    }
}

// A lookup opened while the grid holds half of a large result; a failing one leaves the grid's
// result whole too.
void TestQuery::lookupWhileALargeResultIsHalfRead_data() {
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("error");
    QTest::newRow("lookup") << u"SELECT NOME FROM ITEM WHERE ID = :ID"_s << QString();
    // With :ID set to 2 the divisor is 0, so this lookup fails while the grid's result is still
    // open on the same session.
    QTest::newRow("failing lookup") << u"SELECT NOME FROM ITEM WHERE ID = 6 / (:ID - 2)"_s
                                    << u"ORA-01476: divisor is equal to zero"_s;
}

void TestQuery::lookupWhileALargeResultIsHalfRead() {
    QFETCH(QString, lookup);
    QFETCH(QString, error);
    db::Query grid(u"Data_Base"_s);
    grid.setSql({u"SELECT ID, TXT FROM BIG ORDER BY ID"_s});
    grid.open();
    // Together with the row from open() exactly half of the rows, so the checks below reach rows
    // that had to be read after the lookup.
    QCOMPARE(grid.fetchMore(99999), 99999);
    db::Query q(u"Data_Base"_s);
    q.setSql({lookup});
    q.paramByName(u"ID"_s).setAsInteger(2);
    QCOMPARE(errorOf([&] {
                 q.open();
                 QCOMPARE(q.field(0).asString(), u"dois"_s);
                 q.close();
             }),
             error);
    QCOMPARE(grid.recordCount(), 200000);
    QCOMPARE(grid.valueAt(150000, 1), QVariant(u"linha 150001"_s));
    QCOMPARE(grid.valueAt(199999, 0), QVariant(qint64(200000)));
}

// The library let go of the host's connection (LibExit) while a result was half read: the
// session is back to how the host left it, not held in the engine's read transaction, and
// without the statements the engine prepared on it.
void TestQuery::lettingTheConnectionGoEndsTheReadTransaction() {
    if (!onPostgres())
        QSKIP("a PostgreSQL session's read transaction");
    const QSqlDatabase host = m_host->database();
    db::Database leaving(u"Data_Base_Leaving"_s);
    // A Database of its own on the shared session, so that letting go of the connection does not
    // disturb the one the other tests use.
    leaving.setHandle(&host);
    db::Query grid(u"Data_Base_Leaving"_s);
    grid.setSql({u"SELECT ID, TXT FROM BIG ORDER BY ID"_s});
    grid.open();
    QCOMPARE(grid.fetchMore(999), 999);
    QVERIFY(db::postgresInTransaction(host));
    // Other databases of the fixture prepared theirs on the same session.
    const QString prepared = u"SELECT COUNT(*) FROM pg_prepared_statements"_s;
    const int others = m_host->scalar(prepared).toInt();
    db::Query detail(u"Data_Base_Leaving"_s);
    detail.setSql({u"SELECT TXT FROM BIG WHERE ID = :ID"_s});
    for (int id : {1, 2}) { // small the first time: prepared the second
        detail.paramByName(u"ID"_s).setAsInteger(id);
        detail.open();
        detail.close();
    }
    // Exactly one more: the detail's two runs share one prepared statement.
    QCOMPARE(m_host->scalar(prepared).toInt(), others + 1);
    // Letting go closes the queries still open, ends the transaction and drops what was prepared.
    // The count returns to the earlier number, not to zero, because the statements of the other
    // Databases must stay.
    leaving.setHandle(nullptr);
    QVERIFY(!grid.isActive());
    QVERIFY(!db::postgresInTransaction(host));
    QCOMPARE(m_host->scalar(u"SELECT COUNT(*) FROM pg_cursors"_s).toInt(), 0);
    QCOMPARE(m_host->scalar(prepared).toInt(), others);
}

// A write while a result is half read is committed at once (another session sees it), and the
// half-read result still gives all its rows.
void TestQuery::writeWhileACursorIsHalfRead() {
    if (!onPostgres())
        QSKIP("a PostgreSQL session's read transaction");
    QVERIFY(m_host->exec(u"CREATE TABLE WRITTEN (X INTEGER)"_s).isEmpty());
    db::Query grid(u"Data_Base"_s);
    grid.setSql({u"SELECT ID, TXT FROM BIG ORDER BY ID"_s});
    grid.open();
    QCOMPARE(grid.fetchMore(999), 999);
    QVERIFY(db::postgresInTransaction(m_host->database())); // the engine's, for its cursor
    int told = 0;
    // Added after the first 1000 rows came, so it counts just what the write sets off.
    grid.addListener([&told](db::QueryChange change, int) {
        told += change == db::QueryChange::RowsFetched ? 1 : 0;
    });
    db::Query write(u"Data_Base"_s);
    write.setSql({u"INSERT INTO WRITTEN VALUES (:X)"_s});
    write.paramByName(u"X"_s).setAsInteger(7);
    write.execSql();
    // The write can only be committed by ending the transaction the cursor lives in. The grid's
    // remaining rows are therefore fetched first, which explains the single message below and why
    // allFetched() is true.
    QVERIFY(!db::postgresInTransaction(m_host->database()));
    {
        // A second session sees nothing but committed rows, so finding the 7 here proves the
        // commit; m_host shares the session that wrote it and would prove nothing.
        HostConnection other(*m_file);
        QCOMPARE(other.scalar(u"SELECT COUNT(*) FROM WRITTEN WHERE X = 7"_s).toInt(), 1);
    }
    QCOMPARE(told, 1); // the grid learns that its rows came
    QVERIFY(grid.allFetched());
    QCOMPARE(grid.recordCount(), 200000);
    QCOMPARE(grid.valueAt(123456, 1), QVariant(u"linha 123457"_s));
    QVERIFY(m_host->exec(u"DROP TABLE WRITTEN"_s).isEmpty());
}

// Inside a transaction of the host's, whose commit or rollback would end a cursor, results are
// read whole; the engine neither commits nor ends the host's transaction.
void TestQuery::insideTheHostsTransaction() {
    if (!onPostgres())
        QSKIP("a PostgreSQL session's transaction");
    // Created before BEGIN so that the rollback undoes the insert but not the table, which is
    // still counted and dropped at the end.
    QVERIFY(m_host->exec(u"CREATE TABLE HOSTS (X INTEGER)"_s).isEmpty());
    QVERIFY(m_host->exec(u"BEGIN"_s).isEmpty());
    QVERIFY(m_host->exec(u"INSERT INTO HOSTS VALUES (1)"_s).isEmpty());
    db::Query grid(u"Data_Base"_s);
    grid.setSql({u"SELECT ID, TXT FROM BIG ORDER BY ID"_s});
    grid.open();
    QCOMPARE(grid.fetchMore(499), 499);
    db::Query detail(u"Data_Base"_s);
    detail.setSql({u"SELECT X FROM HOSTS"_s});
    detail.open(); // sees the host's uncommitted row
    QCOMPARE(detail.field(0).asInteger(), 1);
    detail.close();
    QCOMPARE(m_host->scalar(u"SELECT COUNT(*) FROM pg_cursors"_s).toInt(), 0);
    // Comes while the grid has shown just 500 rows. The rest must be there afterwards, and the
    // count of 0 below shows that the engine had not committed the host's insert.
    QVERIFY(m_host->exec(u"ROLLBACK"_s).isEmpty());
    QCOMPARE(grid.recordCount(), 200000);
    QCOMPARE(grid.valueAt(199999, 1), QVariant(u"linha 200000"_s));
    QCOMPARE(m_host->scalar(u"SELECT COUNT(*) FROM HOSTS"_s).toInt(), 0);
    QVERIFY(m_host->exec(u"DROP TABLE HOSTS"_s).isEmpty());
}

// The server ends the session while a cursor is open: the engine's words, no crash; an own
// connection connects again by itself, an adopted one stays the host's to mend.
void TestQuery::sessionEndsWithACursorOpen_data() {
    QTest::addColumn<bool>("adopted");
    QTest::newRow("adopted connection") << true;
    QTest::newRow("own connection") << false;
}

void TestQuery::sessionEndsWithACursorOpen() {
    if (!onPostgres())
        QSKIP("a database server's session");
    QFETCH(bool, adopted);
    // A connection of its own, since its session is going to be ended; m_host has to survive to
    // give that order and to serve the other tests.
    HostConnection host(*m_file);
    db::Database database(u"Session"_s);
    if (adopted) {
        const QSqlDatabase h = host.database();
        database.setHandle(&h);
    } else {
        database.setParams({u"SERVER NAME="_s + m_file->serverName()});
    }
    db::Query grid(u"Session"_s);
    grid.setSql({u"SELECT ID, TXT FROM BIG ORDER BY ID"_s});
    grid.open();
    // Runs on the same Database as the grid, so the process number it reads belongs to the session
    // that holds the grid's cursor.
    db::Query pid(u"Session"_s);
    pid.setSql({u"SELECT pg_backend_pid() FROM DUAL"_s});
    pid.open();
    const QString backend = pid.field(0).asString();
    pid.close();
    // The second argument makes the server wait up to 10000 ms for the process to end, so true
    // means that the session is gone before the grid fetches again.
    QCOMPARE(m_host->scalar(u"SELECT pg_terminate_backend(%1, 10000)"_s.arg(backend)).toBool(),
             true);
    const QString lost = u"The connection to the database is closed or lost"_s;
    QCOMPARE(errorOf([&] { grid.fetchMore(1000); }), lost);
    // Closing has to work although the cursor can no longer be closed on the server.
    grid.close();
    if (adopted) {
        QCOMPARE(errorOf([&] { grid.open(); }), lost);
        return;
    }
    grid.open();
    QCOMPARE(grid.recordCount(), 200000);
    pid.open();
    // A different process number shows that the rows came over a new session.
    QVERIFY(pid.field(0).asString() != backend);
}

// A main function without a GUI is enough here. The include below is needed because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
