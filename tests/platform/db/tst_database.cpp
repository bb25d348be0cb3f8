// Database: the registry of names, the parameter list and its guard, adopting and
// clearing a host connection, the own connection with its extension and after-connect
// event, closing every dataset, and a connection that breaks under the engine.

#include "DbTestSupport.h"
#include "SqliteHandles.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

using namespace dbtest;

namespace {

// On PostgreSQL this has to equal the literal that SET_ROLE below compares with; change one alone
// and every set-up that uses it ends in ORA-01979.
const QString rolePassword = u"TESTPASSWORD1"_s;

// The after-connect set-up the data module performs on a connection of its own.
void sessionSetUp(db::Database& database, const QString& password) {
    // The query finds its connection through the database's registered name, so the set-up goes
    // through the engine like a screen's own statements. It can therefore run from inside the
    // after-connect event as well as be called by hand later.
    db::Query q(database.databaseName());
    // The password becomes part of the statement's text, not a parameter, so it has to be a single
    // bare word. This is also why a failing test checks that the error text does not repeat it.
    q.setSql({u"SET ROLE KORVA_USER IDENTIFIED BY "_s + password});
    q.execSql();
    q.setSql({u"BEGIN KORVA.SET_NLS_PARAMETERS; END;"_s});
    q.execSql();
    q.setSql({u"BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"_s});
    q.paramByName(u"empresa"_s).setAsFloat(database.paramValue(u"DEFAULT COMPANY"_s).toDouble());
    q.execSql();
}

// Gives the first column of the first row as text, a null as "NULL". Opening the query connects
// the database if it has no handle yet, so the first call on an own connection also fires the
// after-connect event. The query ends with the call and leaves no open dataset behind to be
// counted.
QString scalar(const QString& databaseName, const QString& sql) {
    db::Query q(databaseName);
    q.setSql({sql});
    q.open();
    return render(q.field(0).value());
}

// On PostgreSQL, what the test extension gives SQLite: SET_ROLE with the test password, the
// session units the after-connect set-up calls, and a record of the calls made.
const QStringList postgresStandIn = {
    u"CREATE TABLE EXT_STATE (CALLS TEXT NOT NULL, COMPANY BIGINT NOT NULL)"_s,
    u"INSERT INTO EXT_STATE VALUES ('', 0)"_s,
    u"CREATE FUNCTION SET_ROLE(ROLE TEXT, PASSWORD TEXT) RETURNS VOID LANGUAGE plpgsql AS $$ "
    u"BEGIN IF PASSWORD IS DISTINCT FROM 'TESTPASSWORD1' THEN RAISE EXCEPTION "
    u"'ORA-01979: senha inválida ou ausente para a role ''%''', ROLE; END IF; "
    u"UPDATE EXT_STATE SET CALLS = CALLS || 'ROLE:' || ROLE || ';'; END $$"_s,
    u"CREATE FUNCTION KORVA__SET_NLS_PARAMETERS() RETURNS VOID LANGUAGE sql AS $$ "
    u"UPDATE EXT_STATE SET CALLS = CALLS || 'NLS;' $$"_s,
    u"CREATE FUNCTION KORVA__PKG_KORVA__SET_EMPRESA(C NUMERIC) RETURNS VOID LANGUAGE sql AS $$ "
    u"UPDATE EXT_STATE SET COMPANY = C, CALLS = CALLS || 'EMPRESA:' || C::BIGINT || ';' $$"_s,
    u"CREATE FUNCTION KORVA__PKG_KORVA__GET_EMPRESA() RETURNS BIGINT LANGUAGE sql AS $$ "
    u"SELECT COMPANY FROM EXT_STATE $$"_s,
    u"CREATE FUNCTION EXT_CALLS() RETURNS TEXT LANGUAGE sql AS $$ SELECT CALLS FROM EXT_STATE $$"_s,
    u"CREATE FUNCTION EXT_RESET() RETURNS TEXT LANGUAGE sql AS $$ "
    u"UPDATE EXT_STATE SET CALLS = '', COMPANY = 0; SELECT NULL::TEXT $$"_s,
};

// Qt's list of connection names covers the whole process, so the prefix keeps the count to the
// engine's own connections. A test that expects one or none also depends on earlier tests having
// left nothing behind.
QStringList engineConnections() {
    return QSqlDatabase::connectionNames().filter(QRegularExpression(u"^korva_db_"_s));
}

} // namespace

// Qt Test calls init and cleanup around each test function and again for each of its data rows, so
// a test may alter table T or end sessions without affecting the next. Inside a test the
// HostConnection is declared before the Database that adopts it: locals go in reverse order, so
// the engine lets go of the connection while the host still exists.
class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesMatchWithoutCase();
    void parameterList();
    void parameterChangeRefusedWhileHandleHeld_data();
    void parameterChangeRefusedWhileHandleHeld();
    void adoptedConnectionOutlivesTheDatabase();
    void clearingKeepsTheHostUsable();
    void closeDatasetsClosesEveryOpenQuery();
    void adoptingRunsNoAfterConnect();
    void ownConnectionSetsUpTheSession();
    void failingAfterConnectLeavesTheConnectionOpen();
    void extensionLoadFailureIsADatabaseError();
    void missingDatabaseFileIsNotCreated();
    void closingTheOwnConnectionRemovesIt();
    void hostSettingsComeBack_data();
    void hostSettingsComeBack();
    void closedHostConnectionIsNamed_data();
    void closedHostConnectionIsNamed();
    void serverEndsTheSession_data();
    void serverEndsTheSession();

private:
    // Parameters with which the engine opens a connection of its own to the test's database.
    QStringList ownParams() const;

    // Owned by the fixture: made in init, deleted in cleanup, null in between.
    TempDatabase* m_file = nullptr;
};

void TestDatabase::init() {
    // Tests count on exactly these rows: ID 1 is 'um', ID 2 is 'dois', and the count is 2.
    QStringList ddl{u"CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME TEXT)"_s,
                    u"INSERT INTO T VALUES (1, 'um'), (2, 'dois')"_s};
    if (onPostgres())
        ddl << postgresStandIn;
    m_file = new TempDatabase(ddl);
    // Qt's PostgreSQL driver warns when it cannot free a statement on a connection that is
    // gone (there is nothing left to free); any other warning fails.
    QTest::failOnWarning(
        QRegularExpression(onPostgres() ? u"^(?!Unable to free statement: ).*"_s : u".*"_s,
                           QRegularExpression::DotMatchesEverythingOption));
}

// The test's locals are already gone here, even after a failed check, because QVERIFY and QCOMPARE
// return from the test function. No host or query of the test still uses the database when it is
// deleted.
void TestDatabase::cleanup() {
    delete m_file;
    m_file = nullptr;
}

QStringList TestDatabase::ownParams() const {
    // The stored units come with the database on PostgreSQL, from the extension on SQLite.
    const QString extension = onPostgres() ? QString() : QStringLiteral(DB_TEST_EXTENSION);
    // The order matters: extensionLoadFailureIsADatabaseError replaces the entry at index 1, the
    // extension.
    return {u"SERVER NAME="_s + m_file->serverName(), u"SQLITE EXTENSION="_s + extension,
            u"USER NAME=maria"_s, u"PASSWORD=dbsecret99"_s, u"DEFAULT COMPANY=3"_s};
}

void TestDatabase::namesMatchWithoutCase() {
    {
        HostConnection host(*m_file);
        db::Database database(u"Data_Base"_s);
        QCOMPARE(db::Database::find(u"data_base"_s), &database);
        QCOMPARE(db::Database::find(u"DATA_BASE"_s), &database);
        // The refused constructor must leave the first registration alone, and the message gives
        // the name as the second caller spelled it. The lookup by name that follows would fail if
        // the refusal had removed the first entry.
        QCOMPARE(errorOf([] { db::Database other(u"DATA_BASE"_s); }),
                 u"Duplicate database name 'DATA_BASE'"_s);
        const QSqlDatabase h = host.database();
        database.setHandle(&h);
        QCOMPARE(scalar(u"data_base"_s, u"SELECT NOME FROM T WHERE ID = 2"_s), u"dois"_s);
    }
    // The destructor takes the name out of the registry, so a later lookup gets null and not a
    // dangling pointer.
    QCOMPARE(db::Database::find(u"Data_Base"_s), nullptr);
}

void TestDatabase::parameterList() {
    db::Database database(u"Data_Base"_s);
    database.setParams({u"USER NAME=ana"_s, u"LANGUAGE=2"_s, u"EXTRA=a=b"_s});
    QCOMPARE(database.paramValue(u"user name"_s), u"ana"_s);
    QCOMPARE(database.paramValue(u"Language"_s), u"2"_s);
    // An entry is split at its first "=" only, so "EXTRA=a=b" has the value "a=b".
    QCOMPARE(database.paramValue(u"EXTRA"_s), u"a=b"_s);
    QCOMPARE(database.paramValue(u"MISSING"_s), QString());
    // Setting a known name replaces its entry in place but takes over the new spelling, so
    // "LANGUAGE=2" in second position becomes "language=3". An unknown name is added at the end.
    database.setParamValue(u"language"_s, u"3"_s);
    database.setParamValue(u"NEW"_s, u"x"_s);
    QCOMPARE(database.params(),
             (QStringList{u"USER NAME=ana"_s, u"language=3"_s, u"EXTRA=a=b"_s, u"NEW=x"_s}));
}

void TestDatabase::parameterChangeRefusedWhileHandleHeld_data() {
    QTest::addColumn<bool>("adopted");
    QTest::newRow("adopted handle") << true;
    QTest::newRow("own connection") << false;
}

void TestDatabase::parameterChangeRefusedWhileHandleHeld() {
    QFETCH(bool, adopted);
    HostConnection host(*m_file);
    db::Database database(u"Data_Base"_s);
    database.setParams(ownParams());
    if (adopted) {
        const QSqlDatabase h = host.database();
        database.setHandle(&h);
    } else {
        // Asking for the connection is enough to open it; no query is needed.
        database.connection();
    }
    QVERIFY(database.hasHandle());
    const QString expected = u"Cannot perform this operation on an open database"_s;
    QCOMPARE(errorOf([&] { database.setParams({}); }), expected);
    QCOMPARE(errorOf([&] { database.setParamValue(u"LANGUAGE"_s, u"2"_s); }), expected);
    // The refused calls must leave the list as it was, not half changed.
    QCOMPARE(database.paramValue(u"USER NAME"_s), u"maria"_s);
    // Clearing the handle ends an own connection as well as an adopted one, and only then does the
    // list accept changes again.
    database.setHandle(nullptr);
    QVERIFY(!database.hasHandle());
    database.setParams({u"LANGUAGE=2"_s});
    QCOMPARE(database.params(), QStringList{u"LANGUAGE=2"_s});
}

void TestDatabase::adoptedConnectionOutlivesTheDatabase() {
    HostConnection host(*m_file);
    {
        db::Database database(u"Data_Base"_s);
        const QSqlDatabase h = host.database();
        database.setHandle(&h);
        db::Query q(u"Data_Base"_s);
        q.setSql({u"SELECT ID FROM T ORDER BY ID"_s});
        q.open();
        QVERIFY(q.isActive());
    }
    QVERIFY(host.database().isOpen());
    QCOMPARE(host.scalar(u"SELECT COUNT(*) FROM T"_s).toInt(), 2);
    // A write shows that the connection still works, beyond merely reporting itself open.
    QVERIFY(host.exec(u"INSERT INTO T VALUES (3, 'três')"_s).isEmpty());
}

void TestDatabase::clearingKeepsTheHostUsable() {
    HostConnection host(*m_file);
    db::Database database(u"Data_Base"_s);
    const QSqlDatabase h = host.database();
    database.setHandle(&h);
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT NOME FROM T WHERE ID = :ID"_s});
    q.paramByName(u"ID"_s).setAsInteger(1);
    q.open();
    // Clearing closes the open query but keeps its SQL and its parameter value, which is why the
    // later open finds ID 1 again without being given anything.
    database.setHandle(nullptr);
    QVERIFY(!q.isActive());
    QVERIFY(!database.hasHandle());
    QVERIFY(host.database().isOpen());
    QCOMPARE(host.scalar(u"SELECT NOME FROM T WHERE ID = 2"_s).toString(), u"dois"_s);
    // Adopted again: the same query prepares on the connection anew.
    database.setHandle(&h);
    q.open();
    QCOMPARE(q.field(0).asString(), u"um"_s);
    // Without a handle or parameters there is nothing to connect to.
    database.setHandle(nullptr);
    QVERIFY(errorOf([&] { q.open(); }).contains(u"SERVER NAME"_s));
}

void TestDatabase::closeDatasetsClosesEveryOpenQuery() {
    HostConnection host(*m_file);
    db::Database database(u"Data_Base"_s);
    const QSqlDatabase h = host.database();
    database.setHandle(&h);
    db::Query a(u"Data_Base"_s);
    db::Query b(u"DATA_BASE"_s);
    db::Query prepared(u"data_base"_s);
    a.setSql({u"SELECT ID FROM T"_s});
    b.setSql({u"SELECT NOME FROM T"_s});
    prepared.setSql({u"SELECT 1 FROM DUAL"_s});
    a.open();
    b.open();
    prepared.open();
    prepared.close();
    // Three queries are attached under three spellings of one name, but only open ones count: a
    // and b make 2, while the one opened and closed again does not.
    QCOMPARE(database.datasetCount(), 2);
    // Closes the datasets only; the handle stays, so a can be opened again straight away.
    database.closeDatasets();
    QVERIFY(!a.isActive() && !b.isActive());
    QCOMPARE(database.datasetCount(), 0);
    QVERIFY(database.hasHandle());
    a.open();
    QCOMPARE(database.datasetCount(), 1);
}

void TestDatabase::adoptingRunsNoAfterConnect() {
    HostConnection host(*m_file, u"joao"_s);
    db::Database database(u"Data_Base"_s);
    int fired = 0;
    // The event belongs to connections the engine opens itself. Each adoption below is followed by
    // a query, so an event put off until first use would be counted too.
    database.setAfterConnect([&](db::Database&) { ++fired; });
    const QSqlDatabase h = host.database();
    database.setHandle(&h);
    QCOMPARE(scalar(u"Data_Base"_s, u"select user \"USER\" from dual"_s), u"JOAO"_s);
    database.setHandle(nullptr);
    database.setHandle(&h);
    QCOMPARE(scalar(u"Data_Base"_s, u"SELECT 1 FROM DUAL"_s), u"1"_s);
    QCOMPARE(fired, 0);
}

void TestDatabase::ownConnectionSetsUpTheSession() {
    db::Database database(u"Data_Base"_s);
    database.setParams(ownParams());
    int fired = 0;
    database.setAfterConnect([&](db::Database& connected) {
        ++fired;
        sessionSetUp(connected, rolePassword);
    });
    // This first query opens the connection, which runs the set-up, and only then does EXT_RESET
    // execute. The set-up's record is wiped by it, so the company reads 0 below although the event
    // has fired. The set-up's own queries must not fire the event again, hence the count of 1.
    QCOMPARE(scalar(u"Data_Base"_s, u"SELECT EXT_RESET() FROM DUAL"_s), u"NULL"_s);
    QCOMPARE(fired, 1);
    // The set-up ran before the reset above; run a query that shows the session's state.
    QCOMPARE(scalar(u"Data_Base"_s, u"select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"_s),
             u"0"_s);
    // Run by hand on the emptied record, so that the calls and their order can be compared
    // exactly: role first, then the session's settings, then the company.
    sessionSetUp(database, rolePassword);
    QCOMPARE(scalar(u"Data_Base"_s, u"SELECT EXT_CALLS() FROM DUAL"_s),
             u"ROLE:KORVA_USER;NLS;EMPRESA:3;"_s);
    QCOMPARE(scalar(u"Data_Base"_s, u"select KORVA.PKG_KORVA.GET_EMPRESA EMPRESA from dual"_s),
             u"3"_s);
    QCOMPARE(scalar(u"Data_Base"_s, u"select user \"USER\" from dual"_s), u"MARIA"_s);
    // LIKE distinguishes case on an own connection on either database, so 'A' does not match 'a'
    // and no row is counted.
    QCOMPARE(scalar(u"Data_Base"_s, u"SELECT COUNT(*) FROM DUAL WHERE 'A' LIKE 'a'"_s), u"0"_s);
    QCOMPARE(fired, 1);
    QCOMPARE(engineConnections().size(), 1);
}

void TestDatabase::failingAfterConnectLeavesTheConnectionOpen() {
    db::Database database(u"Data_Base"_s);
    database.setParams(ownParams());
    const QString wrongPassword = u"WRONGPASSWORD7"_s;
    int fired = 0;
    database.setAfterConnect([&](db::Database& connected) {
        ++fired;
        sessionSetUp(connected, wrongPassword);
    });
    // The failure inside the event reaches whoever caused the connection to open, here the caller
    // of a harmless SELECT.
    const QString error = errorOf([] { scalar(u"Data_Base"_s, u"SELECT 1 FROM DUAL"_s); });
    QVERIFY2(error.startsWith(u"ORA-01979"_s), qPrintable(error));
    QVERIFY(!error.contains(wrongPassword));
    QVERIFY(database.hasHandle());
    // The connection was kept, so this query works on it, and the event is not tried a second
    // time: the count stays at 1.
    QCOMPARE(scalar(u"Data_Base"_s, u"SELECT NOME FROM T WHERE ID = 1"_s), u"um"_s);
    QCOMPARE(fired, 1);
}

void TestDatabase::extensionLoadFailureIsADatabaseError() {
    if (onPostgres())
        QSKIP("SQLite's loadable extension");
    db::Database database(u"Data_Base"_s);
    QStringList params = ownParams();
    params[1] = u"SQLITE EXTENSION="_s + m_file->dir() + u"/missing_extension.so"_s;
    database.setParams(params);
    const QString error = errorOf([&] { database.connection(); });
    QVERIFY2(error.contains(u"missing_extension"_s), qPrintable(error));
    QVERIFY(!error.contains(u"dbsecret99"_s));
    // A connection that failed half way must leave neither a handle nor a name in Qt's list.
    QVERIFY(!database.hasHandle());
    QVERIFY(engineConnections().isEmpty());
}

void TestDatabase::missingDatabaseFileIsNotCreated() {
    if (onPostgres())
        QSKIP("SQLite's database file");
    db::Database database(u"Data_Base"_s);
    const QString path = m_file->dir() + u"/nao_existe.db"_s;
    database.setParams({u"SERVER NAME="_s + path});
    QVERIFY(errorOf([&] { database.connection(); }).contains(u"does not exist"_s));
    // SQLite creates a missing file when it opens one for writing by default, so a mistyped path
    // would otherwise end in an empty database instead of an error.
    QVERIFY(!QFileInfo::exists(path));
}

void TestDatabase::closingTheOwnConnectionRemovesIt() {
    db::Database database(u"Data_Base"_s);
    database.setParams(ownParams());
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM T ORDER BY ID"_s});
    q.open();
    const QStringList names = engineConnections();
    QCOMPARE(names.size(), 1);
    // The open query has to release its statement before the connection is removed: Qt warns about
    // a connection removed while still in use, and init turns such warnings into failures.
    database.close();
    QVERIFY(!q.isActive());
    QVERIFY(engineConnections().isEmpty());
    // A query needing it again opens a new connection under a new name.
    q.open();
    QCOMPARE(q.field(0).asInteger(), 1);
    QCOMPARE(engineConnections().size(), 1);
    QVERIFY(engineConnections() != names);
}

// Letting the host's connection go gives it back its own way of reading SQL, whatever that
// was before the engine adopted it.
void TestDatabase::hostSettingsComeBack_data() {
    QTest::addColumn<bool>("caseSensitiveLike");
    QTest::addColumn<bool>("doubleQuotedStrings");
    QTest::newRow("SQLite's defaults") << false << true;
    QTest::newRow("the host's own choices") << true << false;
}

void TestDatabase::hostSettingsComeBack() {
    if (onPostgres())
        QSKIP("SQLite's connection settings");
    QFETCH(bool, caseSensitiveLike);
    QFETCH(bool, doubleQuotedStrings);
    HostConnection host(*m_file);
    if (caseSensitiveLike)
        QVERIFY(host.exec(u"PRAGMA case_sensitive_like=ON"_s).isEmpty());
    // Switches off, for queries and data changes, SQLite's habit of reading an unknown name in
    // double quotes as a string. Qt has no call for this, so it goes to the raw handle.
    if (!doubleQuotedStrings)
        QCOMPARE(sqlite3_db_config(db::sqliteHandle(host.database()), SQLITE_DBCONFIG_DQS_DML, 0,
                                   nullptr),
                 SQLITE_OK);
    {
        db::Database database(u"Data_Base"_s);
        const QSqlDatabase h = host.database();
        database.setHandle(&h);
        db::Query q(u"Data_Base"_s);
        q.setSql({u"SELECT NOME FROM T WHERE NOME LIKE 'UM'"_s});
        q.open();
        // While adopted, LIKE distinguishes case whatever the host had chosen, so 'UM' does not
        // find 'um'.
        QVERIFY(q.isEmpty());
        database.setHandle(nullptr);
    }
    // With the defaults back, 'abc' LIKE 'ABC' gives 1 and "abc" is read as a string. With the
    // host's own choices back, the comparison gives 0 and "abc" is an unknown column, so the
    // statement fails.
    QCOMPARE(host.scalar(u"SELECT 'abc' LIKE 'ABC'"_s).toInt(), caseSensitiveLike ? 0 : 1);
    QCOMPARE(host.exec(u"SELECT \"abc\""_s).isEmpty(), doubleQuotedStrings);
}

// A connection the host closed under the engine is named for what it is, whether the query
// had its statement prepared already or not.
void TestDatabase::closedHostConnectionIsNamed_data() {
    QTest::addColumn<bool>("prepared");
    QTest::newRow("prepared statement") << true;
    QTest::newRow("new statement") << false;
}

void TestDatabase::closedHostConnectionIsNamed() {
    QFETCH(bool, prepared);
    HostConnection host(*m_file);
    db::Database database(u"Data_Base"_s);
    const QSqlDatabase h = host.database();
    database.setHandle(&h);
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT NOME FROM T WHERE ID = :ID"_s});
    q.paramByName(u"ID"_s).setAsInteger(1);
    // Opening and closing leaves the query with its statement prepared, so the next open takes a
    // different path from that of a query never opened. Both have to end in the same message.
    if (prepared) {
        q.open();
        q.close();
    }
    // QSqlDatabase copies share one connection, so closing it through the host also closes it for
    // the copy the engine adopted.
    host.database().close();
    QCOMPARE(errorOf([&] { q.open(); }), u"The connection to the database is closed or lost"_s);
}

// The server ends the session under an open screen (an administrator, a restart): the next
// statement says so in the engine's words, nothing crashes, and after reconnecting (by itself
// for an own connection; the host adopts its new one) the screen works again.
void TestDatabase::serverEndsTheSession_data() {
    QTest::addColumn<bool>("adopted");
    QTest::newRow("adopted connection") << true;
    QTest::newRow("own connection") << false;
}

void TestDatabase::serverEndsTheSession() {
    if (!onPostgres())
        QSKIP("a database server's session");
    QFETCH(bool, adopted);
    // Held by pointer because the adopted case replaces the host half way through the test.
    auto host = std::make_unique<HostConnection>(*m_file);
    db::Database database(u"Data_Base"_s);
    if (adopted) {
        const QSqlDatabase h = host->database();
        database.setHandle(&h);
    } else {
        database.setParams(ownParams());
    }
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT NOME FROM T WHERE ID = :ID"_s});
    q.paramByName(u"ID"_s).setAsInteger(1);
    q.open();
    // Runs on the same session as q, so this is the process to end, and the last check compares
    // against it to prove that the session is a new one.
    const QString pid = scalar(u"Data_Base"_s, u"SELECT pg_backend_pid() FROM DUAL"_s);
    QVERIFY(q.isActive());
    {
        // A session of its own, since the one being ended could not wait for its own end and
        // report it.
        HostConnection admin(*m_file);
        // Waits (at most 10 s) until the session has ended.
        QCOMPARE(admin.scalar(u"SELECT pg_terminate_backend(%1, 10000)"_s.arg(pid)).toBool(), true);
    }
    // Closing on a dead connection must pass without an error; the loss is reported by the next
    // open.
    q.close();
    const QString lost = u"The connection to the database is closed or lost"_s;
    QCOMPARE(errorOf([&] { q.open(); }), lost);
    QVERIFY(!q.isActive());
    if (adopted) {
        // Still the host's to mend: the engine keeps saying so until it adopts a new one.
        QCOMPARE(errorOf([&] { q.open(); }), lost);
        // The engine lets go of the dead connection before the host that owns it is replaced.
        database.setHandle(nullptr);
        host = std::make_unique<HostConnection>(*m_file);
        const QSqlDatabase h = host->database();
        database.setHandle(&h);
    }
    // SQL and parameter value have survived the loss. An own connection is opened anew here, after
    // the one failure reported above; an adopted one uses the handle just set.
    q.open();
    QCOMPARE(q.field(0).asString(), u"um"_s);
    QVERIFY(scalar(u"Data_Base"_s, u"SELECT pg_backend_pid() FROM DUAL"_s) != pid);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
