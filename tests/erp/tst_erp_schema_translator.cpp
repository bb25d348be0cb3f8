/*
 * Runs SQLite schema scripts through the translator and compares the result as text, down to line
 * breaks and the four-space indent, or checks the message of the Exception it throws. Both tests
 * are table-driven and go through translate(), which builds a new translator per script, so
 * nothing carries over from one row to the next. The translator is given the schema KORVA_MAT and
 * one table, KORVA_MAT.APART, that is built apart. Expected statements carry no closing semicolon,
 * and table names in them are prefixed with the schema.
 */
#include "Exception.h"
#include "PostgresSchemaTranslator.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The SQLite schema scripts as PostgreSQL statements: what is translated, what is dropped and
// what is refused.
class TestErpSchemaTranslator : public QObject {
    Q_OBJECT

private:
    // Lets the translator's Exception through: refuses() depends on it to tell a refused script
    // from a translated one.
    static QStringList translate(const QString& script) {
        return erp::PostgresSchemaTranslator(u"KORVA_MAT"_s, {u"KORVA_MAT.APART"_s})
            .translate(script);
    }

private slots:
    void translates_data() {
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QStringList>("postgres");

        QTest::newRow("each type")
            << u"CREATE TABLE T (A INTEGER, B REAL, C TEXT, D DATE, E BLOB);"_s
            << QStringList{u"CREATE TABLE KORVA_MAT.T (\n    A BIGINT,\n"
                           u"    B NUMERIC,\n    C VARCHAR,\n"
                           u"    D TIMESTAMP(0) WITHOUT TIME ZONE,\n    E BYTEA\n)"_s};
        // Types are matched without regard to case, so integer becomes BIGINT, while the names and
        // the rest of the column definition keep the case of the script.
        QTest::newRow("declared type in any case")
            << u"create table t (a integer not null)"_s
            << QStringList{u"CREATE TABLE KORVA_MAT.t (\n    a BIGINT not null\n)"_s};
        QTest::newRow("primary key, not null, default")
            << u"CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT NOT NULL, C INTEGER NOT NULL DEFAULT 1)"_s
            << QStringList{u"CREATE TABLE KORVA_MAT.T (\n    A BIGINT PRIMARY KEY,\n"
                           u"    B VARCHAR NOT NULL,\n    C BIGINT NOT NULL DEFAULT 1\n)"_s};
        QTest::newRow("check kept")
            << u"CREATE TABLE T (A INTEGER NOT NULL CHECK (A IN (0, 1)))"_s
            << QStringList{u"CREATE TABLE KORVA_MAT.T (\n"
                           u"    A BIGINT NOT NULL CHECK (A IN (0, 1))\n)"_s};
        // A GLOB check on a DATE column tests the form of date text and has no meaning for a
        // timestamp, so it disappears; the NOT NULL in front of it must survive.
        QTest::newRow("date text glob dropped")
            << u"CREATE TABLE T (D DATE NOT NULL CHECK (D GLOB '[0-9]*'), E DATE CHECK (E GLOB '[0-9]*'))"_s
            << QStringList{u"CREATE TABLE KORVA_MAT.T (\n"
                           u"    D TIMESTAMP(0) WITHOUT TIME ZONE NOT NULL,\n"
                           u"    E TIMESTAMP(0) WITHOUT TIME ZONE\n)"_s};
        // The constraint's name has to go together with its CHECK, since CONSTRAINT D_TEXTO with
        // nothing behind it is not valid SQL. The second check is no GLOB and stays.
        QTest::newRow("named date text glob dropped with its name")
            << u"CREATE TABLE T (D DATE, CONSTRAINT D_TEXTO CHECK (D GLOB '[0-9]*'), CHECK (D > '2000'))"_s
            << QStringList{u"CREATE TABLE KORVA_MAT.T (\n"
                           u"    D TIMESTAMP(0) WITHOUT TIME ZONE,\n    CHECK (D > '2000')\n)"_s};
        QTest::newRow("table constraints, references qualified")
            << u"CREATE TABLE T (A INTEGER NOT NULL REFERENCES U (A), B INTEGER NOT NULL,"
               u" PRIMARY KEY (A, B), FOREIGN KEY (B) REFERENCES V (B))"_s
            << QStringList{u"CREATE TABLE KORVA_MAT.T (\n"
                           u"    A BIGINT NOT NULL REFERENCES KORVA_MAT.U (A),\n"
                           u"    B BIGINT NOT NULL,\n    PRIMARY KEY (A, B),\n"
                           u"    FOREIGN KEY (B) REFERENCES KORVA_MAT.V (B)\n)"_s};
        // Quoted text is not syntax: the ';' must not end the statement, nor '--x' start a
        // comment. Outside quotes, comments vanish and a line break becomes a single space.
        QTest::newRow("comments and line breaks inside")
            << u"-- the table\nCREATE TABLE T (\n    -- first\n    A INTEGER /* code */ NOT\n"
               u"        NULL, -- trailing\n    B TEXT CHECK (B <> ';' AND B <> '--x')\n);\n"_s
            << QStringList{u"CREATE TABLE KORVA_MAT.T (\n    A BIGINT NOT NULL,\n"
                           u"    B VARCHAR CHECK (B <> ';' AND B <> '--x')\n)"_s};
        // The index name stays bare because PostgreSQL puts an index into the schema of its table
        // and accepts no schema in that place.
        QTest::newRow("multi-column index, unique index")
            << u"CREATE INDEX T_AB ON T (A, B);\nCREATE UNIQUE INDEX T_C ON T (C DESC)"_s
            << QStringList{u"CREATE INDEX T_AB ON KORVA_MAT.T (A, B)"_s,
                           u"CREATE UNIQUE INDEX T_C ON KORVA_MAT.T (C DESC)"_s};
        // NUMBER is refused in other tables, so this row passes only if APART is skipped before
        // its columns are translated. The lower-case view name must match too, and the semicolons
        // inside the trigger body must not end the trigger early. Table T at the end shows that
        // translation goes on afterwards.
        QTest::newRow("built apart: table, its index, view and triggers left out")
            << u"CREATE TABLE APART (A NUMBER);\nCREATE INDEX APART_A ON APART (A);\n"
               u"CREATE VIEW apart AS SELECT A FROM X;\n"
               u"CREATE TRIGGER APART_INSERE INSTEAD OF INSERT ON APART\nBEGIN\n"
               u"    INSERT INTO X (A) VALUES (NEW.A);\n    DELETE FROM X;\nEND;\n"
               u"CREATE TABLE T (A INTEGER);"_s
            << QStringList{u"CREATE TABLE KORVA_MAT.T (\n    A BIGINT\n)"_s};
        QTest::newRow("nothing but comments") << u"-- none\n/* none */\n"_s << QStringList{};
    }
    void translates() {
        QFETCH(QString, sqlite);
        QFETCH(QStringList, postgres);
        QCOMPARE(translate(sqlite), postgres);
    }

    void refuses_data() {
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown type")
            << u"CREATE TABLE T (A INTEGER, N_VALUE NUMBER)"_s
            << u"Column KORVA_MAT.T.N_VALUE: no PostgreSQL type for NUMBER"_s;
        // TEXT alone has a translation; with a size it counts as a different, unknown type.
        QTest::newRow("type with a size")
            << u"CREATE TABLE T (A TEXT(10))"_s
            << u"Column KORVA_MAT.T.A: no PostgreSQL type for TEXT(10)"_s;
        QTest::newRow("no type") << u"CREATE TABLE T (A PRIMARY KEY)"_s
                                 << u"Column KORVA_MAT.T.A declares no type"_s;
        QTest::newRow("glob on a text column")
            << u"CREATE TABLE T (A TEXT CHECK (A GLOB '[0-9]*'))"_s
            << u"No PostgreSQL translation for CHECK (A GLOB '[0-9]*') in table KORVA_MAT.T"_s;
        // A GLOB check is dropped only when it is the whole condition. Here dropping it would
        // silently lose D > '2000' as well.
        QTest::newRow("glob beside another condition")
            << u"CREATE TABLE T (D DATE CHECK (D GLOB '2*' AND D > '2000'))"_s
            << u"No PostgreSQL translation for CHECK (D GLOB '2*' AND D > '2000')"_s;
        QTest::newRow("table options") << u"CREATE TABLE T (A INTEGER) WITHOUT ROWID"_s
                                       << u"the options of table KORVA_MAT.T: WITHOUT ROWID"_s;
        QTest::newRow("view not built apart")
            << u"CREATE VIEW V AS SELECT 1"_s << u"the view KORVA_MAT.V; build it apart"_s;
        QTest::newRow("trigger not built apart")
            << u"CREATE TRIGGER G AFTER INSERT ON T BEGIN DELETE FROM T; END"_s
            << u"the trigger KORVA_MAT.G; build it apart"_s;
        QTest::newRow("other statement")
            << u"PRAGMA foreign_keys = ON"_s << u"the statement: PRAGMA foreign_keys = ON"_s;
        QTest::newRow("qualified name")
            << u"CREATE INDEX I ON OTHER.T (A)"_s << u"OTHER.T names a schema of its own"_s;
        QTest::newRow("unterminated quote")
            << u"CREATE TABLE T (A TEXT DEFAULT 'x)"_s << u"Unterminated string literal"_s;
    }
    void refuses() {
        QFETCH(QString, sqlite);
        QFETCH(QString, message);
        try {
            translate(sqlite);
            // Reached only when translate() returned instead of throwing.
            QFAIL("translated");
        } catch (const Exception& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestErpSchemaTranslator)
#include "tst_erp_schema_translator.moc"
