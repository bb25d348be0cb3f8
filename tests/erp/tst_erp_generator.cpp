/*
 * Builds three ERP databases before the first test, two from seed 7 and one from seed 8, and
 * checks them through SQL. Comparisons between databases reduce each one to plain data first:
 * digests() for two on the same backend, rowsOf() and the two schema readers for SQLite against
 * PostgreSQL. The data-driven slots take a counting statement per row and expect either at least
 * one match (holds) or none (amountsAddUp). The slots share the first database through m_db, so
 * each must leave its contents as it found them; the two that try to write expect to be refused.
 */
#include "DemoDatabaseBuilder.h"
#include "DemoScenarios.h"
#include "ErpTestDatabase.h"
#include "Exception.h"
#include "PostgresDatabaseBuilder.h"

#include <QCryptographicHash>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace Qt::StringLiterals;

// The demo data generator: the same seed, scale and day give the same database; the scale is
// the number of item lines; the data hold every case the screens and reports need, with amounts
// that add up; nothing but the fixed invoices falls on the reference day.
class TestErpGenerator : public QObject {
    Q_OBJECT

private:
    // Large enough to leave room for invoices beyond the fixed ones, which minimumScale() alone
    // would not give. Both refusesToOverwrite() and scaleIsTheNumberOfItemLines() count against
    // it.
    static constexpr qint64 scale = 3000;
    std::unique_ptr<ErpTestDatabase> m_first;
    std::unique_ptr<ErpTestDatabase> m_again; // same seed
    std::unique_ptr<ErpTestDatabase> m_otherSeed;
    // Set by initTestCase() and released in cleanupTestCase() before the database it points to.
    QSqlDatabase m_db; // on m_first

    // Runs a statement that gives a single number. A statement that fails or yields no row aborts
    // the whole run: if it came back as 0, the checks that expect 0 would pass on a broken query.
    static qint64 count(QSqlDatabase db, const QString& sql) {
        QSqlQuery query(db);
        if (!query.exec(sql) || !query.next())
            qFatal("%s -- %s", qPrintable(query.lastError().text()), qPrintable(sql));
        return query.value(0).toLongLong();
    }

    // The tables each backend keeps its own way: the role's password hash, and the rows of
    // every session behind the views that show a session its own (on a server only their owner
    // reads them, not the operator's login the tests connect as), with the server's other
    // private state of the sessions.
    static bool builtApart(const QString& line) {
        // Matches by prefix because it filters two kinds of line: bare table names from tables()
        // and the longer schema lines, such as "KORVA.ROLE_BANCO" and
        // "KORVA.ROLE_BANCO.COLUMN|type|...". A table whose name merely begins with one of these
        // would be left out as well.
        return line.startsWith(u"KORVA.ROLE_BANCO"_s) ||
               line.startsWith(u"KORVA.KORVA_SESSION_DADOS"_s) ||
               line.startsWith(u"KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO_DADOS"_s) ||
               line.startsWith(u"KORVA.ROLE_DA_SESSAO"_s) ||
               line.startsWith(u"KORVA.SEM_BLOQUEIO"_s);
    }
    // Takes the list by value, so the caller's list keeps its entries.
    static QStringList withoutBuiltApart(QStringList lines) {
        lines.removeIf(builtApart);
        return lines;
    }

    // The ERP's tables, SCHEMA.TABLE, whichever the backend.
    static QStringList tables(QSqlDatabase db) {
        // Names come out in upper case with the schema in front, so a name found on one backend
        // can be used in a query on the other and compared as text.
        QStringList names;
        QSqlQuery list(db);
        // PostgreSQL keeps unquoted names in lower case, hence the lower-case pattern and the
        // upper() around the result. Views are left out by the table type.
        if (db.driverName() == u"QPSQL"_s) {
            list.exec(u"SELECT upper(table_schema || '.' || table_name) FROM"
                      u" information_schema.tables WHERE table_type = 'BASE TABLE'"
                      u" AND table_schema LIKE 'korva%' ORDER BY 1"_s);
            while (list.next())
                names << list.value(0).toString();
            return names;
        }
        // On SQLite each schema is an attached database file with its own sqlite_master, so the
        // schemas are listed first and each is then asked for its tables.
        QSqlQuery schemas(db);
        schemas.exec(u"PRAGMA database_list"_s);
        while (schemas.next()) {
            const QString schema = schemas.value(1).toString();
            // The main database is the one the connection was opened on; the ERP's tables live in
            // the attached ones.
            if (schema == u"main"_s)
                continue;
            // SQLite reserves names that begin with sqlite for its own tables, such as those
            // holding statistics.
            list.exec(u"SELECT name FROM %1.sqlite_master WHERE type = 'table'"
                      u" AND name NOT LIKE 'sqlite%' ORDER BY 1"_s.arg(schema));
            while (list.next())
                names << schema + u'.' + list.value(0).toString();
        }
        // Each schema's names arrive sorted, but the schemas come in order of attachment, so the
        // whole list needs a sort of its own.
        names.sort();
        return names;
    }

    // A digest per table of every row, in key order; the role's random salt left out.
    static QMap<QString, QByteArray> digests(QSqlDatabase db, const QString& condition = {}) {
        // Keyed by table, so comparing two maps also shows a table that is present on one side
        // only. The column types go into the hash, which makes digests fit for comparing databases
        // on one backend; across backends sameRowsOnEveryBackend() compares text instead.
        QMap<QString, QByteArray> result;
        for (const QString& table : tables(db)) {
            // Two databases built from the same seed still differ here because of the salt.
            if (table == u"KORVA.ROLE_BANCO"_s)
                continue;
            // The order has to be fixed by the query: the hash depends on the sequence of the
            // rows, and SQL promises none without ORDER BY.
            QSqlQuery rows(db);
            if (!rows.exec(u"SELECT * FROM %1 %2 ORDER BY 1, 2"_s.arg(table, condition)))
                continue; // the condition names a column this table lacks
            QCryptographicHash hash(QCryptographicHash::Sha256);
            while (rows.next()) {
                for (int i = 0; i < rows.record().count(); ++i) {
                    const QVariant value = rows.value(i);
                    // The type goes in ahead of the value, so the number 1 and the text "1" give
                    // different digests.
                    hash.addData(QByteArray::number(value.typeId()));
                    hash.addData(value.toByteArray());
                    // Marks where a value ends. Without a mark, neighbouring values could run
                    // together and different rows could feed the same bytes to the hash.
                    hash.addData("|");
                }
            }
            result.insert(table, hash.result().toHex());
        }
        return result;
    }

    // A value as text that reads the same from either backend: date-times in the stored form,
    // doubles to the last bit.
    static QString comparable(const QVariant& value) {
        // Tested before the type, since a null still carries its column's type and would otherwise
        // read as an empty text or as 0.
        if (value.isNull())
            return u"<null>"_s;
        switch (value.typeId()) {
        // PostgreSQL delivers a date-time value where SQLite delivers the stored text, which falls
        // to the default branch. This format turns the first into the second.
        case QMetaType::QDateTime:
            return value.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // Seventeen significant digits are enough to tell any two different doubles apart; 0.1
        // reads as 0.10000000000000001. With fewer digits a small difference between the backends
        // could vanish in rounding.
        case QMetaType::Double:
            return QString::number(value.toDouble(), 'g', 17);
        // Binary data need not be valid text, and decoding it as such could make different bytes
        // look alike. Hexadecimal keeps each byte visible.
        case QMetaType::QByteArray:
            return QString::fromLatin1(value.toByteArray().toHex());
        default:
            return value.toString();
        }
    }

    // Every row of a table as text, in key order, with the columns as the reference names them.
    static QStringList rowsOf(QSqlDatabase db, const QString& table, const QStringList& columns) {
        // The columns are named one by one rather than taken with *, so the values line up even if
        // the two backends hold them in another order, and ORDER BY 1, 2 means the same two
        // columns on both.
        QStringList rows;
        QSqlQuery query(db);
        // A failed query comes back as a single row holding the error text. The comparison then
        // fails and shows the reason, where an empty list could pass for an empty table.
        if (!query.exec(u"SELECT %1 FROM %2 ORDER BY 1, 2"_s.arg(columns.join(u", "_s), table)))
            return {query.lastError().text()};
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < columns.size(); ++i)
                values << comparable(query.value(i));
            rows << values.join(u'|');
        }
        return rows;
    }

    // Column lines "SCHEMA.TABLE.COLUMN|type|null or not|default|primary key position" and
    // index lines "SCHEMA.TABLE|index name or UNIQUE|columns" of a SQLite database, the types
    // as PostgreSQL's catalog names the types they become.
    static QStringList sqliteSchema(QSqlDatabase db) {
        // SQLite reports the declared type as it was written, so the keys are the type words used
        // in the scripts. The entry for DATE carries the precision 0, as postgresSchema() appends
        // it to timestamps.
        static const QHash<QString, QString> types{{u"INTEGER"_s, u"bigint"_s},
                                                   {u"REAL"_s, u"numeric"_s},
                                                   {u"TEXT"_s, u"character varying"_s},
                                                   {u"DATE"_s, u"timestamp without time zone(0)"_s},
                                                   {u"BLOB"_s, u"bytea"_s}};
        QStringList lines;
        for (const QString& table : tables(db)) {
            const QString schema = table.section(u'.', 0, 0);
            const QString name = table.section(u'.', 1);
            QSqlQuery columns(db);
            columns.exec(u"PRAGMA %1.table_info(%2)"_s.arg(schema, name));
            while (columns.next()) {
                // Field 5 of table_info is the column's position in the primary key, counted from
                // 1, and 0 for a column outside it.
                const bool key = columns.value(5).toInt() > 0;
                // A key column counts as not null even where SQLite does not report it so, because
                // PostgreSQL makes primary key columns not null by itself. An INTEGER column that
                // is the whole key and has no default ends in "|bigint|not null||1". A type
                // missing from the map gets a leading "?", so it matches no PostgreSQL line and
                // shows up by name.
                lines << u"%1.%2|%3|%4|%5|%6"_s.arg(
                    table, columns.value(1).toString().toUpper(),
                    types.value(columns.value(2).toString(), u"?"_s + columns.value(2).toString()),
                    columns.value(3).toInt() || key ? u"not null"_s : u"null"_s,
                    columns.value(4).toString(), columns.value(5).toString());
            }
            QSqlQuery indexes(db);
            indexes.exec(u"PRAGMA %1.index_list(%2)"_s.arg(schema, name));
            while (indexes.next()) {
                // The origin tells apart what the name cannot: SQLite invents a name for the index
                // behind a UNIQUE constraint, and PostgreSQL invents a different one.
                const QString origin = indexes.value(3).toString(); // c: CREATE INDEX, u: UNIQUE
                // The key is already described by the position at the end of each column line.
                if (origin == u"pk"_s)
                    continue;
                QStringList keyColumns;
                QSqlQuery info(db);
                info.exec(u"PRAGMA %1.index_info(%2)"_s.arg(schema, indexes.value(1).toString()));
                while (info.next())
                    keyColumns << info.value(2).toString().toUpper();
                // Indexes made by CREATE INDEX are compared by name, those behind UNIQUE
                // constraints by table and columns alone.
                lines << u"%1|%2|%3"_s.arg(
                    table, origin == u"u"_s ? u"UNIQUE"_s : indexes.value(1).toString().toUpper(),
                    keyColumns.join(u", "_s));
            }
        }
        // Puts columns and indexes into one order that does not depend on how the catalog listed
        // them.
        lines.sort();
        return lines;
    }

    // The same lines from a PostgreSQL database's catalog.
    static QStringList postgresSchema(QSqlDatabase db) {
        // Builds its lines from the catalog in exactly the form sqliteSchema() uses; a change to
        // the layout of one has to be made in the other.
        QStringList lines;
        QSqlQuery columns(db);
        // Lengths and precisions are appended only where the column has one: joining a null to
        // text gives null in SQL, which coalesce turns into nothing. A column made as
        // numeric(10,2) thus reads "numeric(10,2)" and fails to match the plain "numeric"
        // expected. The key position is looked up in the primary key constraint's column list; a
        // column outside the key, or a table without one, gives 0.
        columns.exec(u"SELECT upper(c.table_schema || '.' || c.table_name || '.' || c.column_name),"
                     u" c.data_type || CASE WHEN c.data_type LIKE 'timestamp%' THEN"
                     u" '(' || c.datetime_precision || ')' ELSE '' END"
                     u" || coalesce('(' || c.character_maximum_length || ')', '')"
                     u" || CASE WHEN c.data_type = 'numeric' THEN coalesce('(' ||"
                     u" c.numeric_precision || ',' || c.numeric_scale || ')', '') ELSE '' END,"
                     u" CASE c.is_nullable WHEN 'NO' THEN 'not null' ELSE 'null' END,"
                     u" coalesce(c.column_default, ''), coalesce((SELECT array_position(k.conkey,"
                     u" c.ordinal_position::smallint) FROM pg_constraint k WHERE k.contype = 'p'"
                     u" AND k.conrelid = (quote_ident(c.table_schema) || '.' ||"
                     u" quote_ident(c.table_name))::regclass), 0)"
                     u" FROM information_schema.columns c JOIN information_schema.tables t"
                     u" ON t.table_schema = c.table_schema AND t.table_name = c.table_name"
                     u" WHERE t.table_type = 'BASE TABLE' AND c.table_schema LIKE 'korva%'"_s);
        while (columns.next()) {
            lines << u"%1|%2|%3|%4|%5"_s.arg(
                columns.value(0).toString(), columns.value(1).toString(),
                columns.value(2).toString(), columns.value(3).toString(),
                columns.value(4).toString());
        }
        QSqlQuery indexes(db);
        // An index with no constraint behind it is listed by name, one behind a UNIQUE constraint
        // as UNIQUE, and those of primary keys are filtered out, as on the SQLite side. Unnesting
        // the key WITH ORDINALITY keeps each column's place, which string_agg then follows; joined
        // to pg_attribute alone, the columns could come in any order.
        indexes.exec(
            u"SELECT upper(n.nspname || '.' || t.relname), CASE WHEN k.contype = 'u' THEN"
            u" 'UNIQUE' ELSE upper(i.relname) END, upper(string_agg(a.attname, ', '"
            u" ORDER BY key.position)) FROM pg_index x"
            u" JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid"
            u" JOIN pg_namespace n ON n.oid = t.relnamespace"
            u" LEFT JOIN pg_constraint k ON k.conindid = x.indexrelid"
            u" CROSS JOIN LATERAL unnest(x.indkey::smallint[]) WITH ORDINALITY"
            u" AS key(attnum, position)"
            u" JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = key.attnum"
            u" WHERE n.nspname LIKE 'korva%' AND (k.contype IS NULL OR k.contype = 'u')"
            u" GROUP BY 1, 2"_s);
        while (indexes.next()) {
            lines << u"%1|%2|%3"_s.arg(indexes.value(0).toString(), indexes.value(1).toString(),
                                       indexes.value(2).toString());
        }
        lines.sort();
        return lines;
    }

    // Checks the two check digits at the end of a CNPJ. Punctuation is optional; after its removal
    // exactly 14 characters must be left, so an empty or null number fails.
    static bool validCnpj(const QString& cnpj) {
        QString digits = cnpj;
        digits.remove(u'.').remove(u'/').remove(u'-');
        if (digits.size() != 14)
            return false;
        // The first check digit covers the 12 digits before it, the second covers 13, the first
        // check digit included.
        for (int length : {12, 13}) {
            int sum = 0;
            for (int i = 0; i < length; ++i) {
                const int weights = length == 12 ? 5 : 6;
                // The weights fall to 2 and start again at 9: for 12 digits 5 4 3 2 9 8 7 6 5 4 3
                // 2, for 13 the same with a 6 in front. At length 12, index 3 gives 5 - 3 = 2 and
                // index 4 gives 9 - (4 - 4) = 9.
                const int weight = i < weights - 1 ? weights - i : 9 - (i - (weights - 1));
                sum += digits[i].digitValue() * weight;
            }
            // A sum of 102 leaves 3 when divided by 11, so the digit is 11 - 3 = 8. Remainders 0
            // and 1 would give 11 and 10, which are not single digits, and count as 0.
            const int check = sum % 11 < 2 ? 0 : 11 - sum % 11;
            if (digits[length].digitValue() != check)
                return false;
        }
        return true;
    }

private slots:
    // A failure here keeps Qt Test from running the other slots, so they can rely on three valid
    // databases and an open m_db.
    void initTestCase() {
        m_first = std::make_unique<ErpTestDatabase>(scale, 7);
        m_again = std::make_unique<ErpTestDatabase>(scale, 7);
        m_otherSeed = std::make_unique<ErpTestDatabase>(scale, 8);
        for (const auto* erp : {m_first.get(), m_again.get(), m_otherSeed.get()})
            QVERIFY2(erp->isValid(), qPrintable(erp->failure()));
        m_db = m_first->connect(u"first"_s);
        QVERIFY2(m_db.isOpen(), qPrintable(m_first->failure()));
    }

    // The connection handle goes first, so that it no longer refers to the first database when
    // that is destroyed.
    void cleanupTestCase() {
        m_db = QSqlDatabase();
        m_first.reset();
        m_again.reset();
        m_otherSeed.reset();
    }

    // The minimum number of digests matters because digests() passes over tables it cannot read:
    // two empty maps would be equal and prove nothing.
    void sameSeedSameDatabase() {
        const auto first = digests(m_db);
        QVERIFY(first.size() > 25);
        QCOMPARE(digests(m_again->connect(u"again"_s)), first);
    }

    // The condition leaves only the rows tied to the fixed invoices, whose numbers run up to
    // scenario::count. Tables without that column drop out of the map, so the test first makes
    // sure that the invoices themselves are in it. The full digests must differ, or the seed would
    // have no effect.
    void otherSeedOtherBulkSameFixedInvoices() {
        QSqlDatabase other = m_otherSeed->connect(u"other"_s);
        QVERIFY(digests(other) != digests(m_db));
        const QString fixed =
            u"WHERE SEQUENCIAL_NOTA_ENTRADA <= %1"_s.arg(erp::demo::scenario::count);
        const auto fixedFirst = digests(m_db, fixed);
        QVERIFY(fixedFirst.contains(u"KORVA_MAT.NOTA_ENTRADA"_s));
        QCOMPARE(digests(other, fixed), fixedFirst);
    }

    // Both backends get the same rows from the same options: a database on the chosen backend
    // against one on SQLite, table by table, value by value.
    void sameRowsOnEveryBackend() {
        // The reference is on SQLite whichever backend is chosen, and takes the same scale and
        // seed as m_first; with another value in either, the rows would differ for that reason
        // alone.
        ErpTestDatabase reference(scale, 7, ErpTestDatabase::Backend::Sqlite);
        QVERIFY2(reference.isValid(), qPrintable(reference.failure()));
        QSqlDatabase sqlite = reference.connect(u"reference"_s);
        QVERIFY2(sqlite.isOpen(), qPrintable(reference.failure()));
        const QStringList names = withoutBuiltApart(tables(sqlite));
        QCOMPARE(withoutBuiltApart(tables(m_db)), names);
        for (const QString& table : names) {
            QSqlQuery columns(sqlite);
            // LIMIT 0 fetches no rows but still describes the columns, which gives their names and
            // order as the reference has them.
            QVERIFY_SQL(columns, columns.exec(u"SELECT * FROM %1 LIMIT 0"_s.arg(table)));
            QStringList names;
            for (int i = 0; i < columns.record().count(); ++i)
                names << columns.record().fieldName(i);
            const QStringList expected = rowsOf(sqlite, table, names);
            const QStringList actual = rowsOf(m_db, table, names);
            // Comes before the loop, which indexes both lists by the same number and would run
            // past the end of a shorter one.
            QCOMPARE(actual.size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i) {
                QVERIFY2(actual[i] == expected[i],
                         qPrintable(table + u": "_s + actual[i] + u" <> "_s + expected[i]));
            }
        }
    }

    // PostgreSQL's tables and indexes come from the SQLite scripts: the same columns with the
    // types they map to, the same nullability, defaults, keys and indexes. The objects each
    // backend builds its own way stay out.
    void sameTablesAndIndexesOnEveryBackend() {
        // With SQLite chosen, m_db is no PostgreSQL database and has no such catalog to read.
        if (!ErpTestDatabase::onPostgres())
            QSKIP("PostgreSQL's tables against SQLite's");
        // Only the structure is compared, so the smallest scale will do.
        ErpTestDatabase reference(erp::DemoDatabaseBuilder::minimumScale(), 7,
                                  ErpTestDatabase::Backend::Sqlite);
        QVERIFY2(reference.isValid(), qPrintable(reference.failure()));
        const QStringList expected =
            withoutBuiltApart(sqliteSchema(reference.connect(u"schema"_s)));
        // Guards against a reader that returns nothing or very little, which would leave the loops
        // below with hardly a line to check.
        QVERIFY(expected.size() > 200);
        const QStringList actual = withoutBuiltApart(postgresSchema(m_db));
        // Both directions are needed: the first loop finds what PostgreSQL lacks or defines
        // differently, the second what it has in excess. A column with a changed type fails in the
        // first, with the expected line in the message.
        for (const QString& line : expected)
            QVERIFY2(actual.contains(line), qPrintable(u"missing on PostgreSQL: "_s + line));
        for (const QString& line : actual)
            QVERIFY2(expected.contains(line), qPrintable(u"only on PostgreSQL: "_s + line));
    }

    void scaleIsTheNumberOfItemLines() {
        // Item lines lie in two tables, ordinary items in one and those of customer returns in the
        // other; only their sum equals the scale.
        QCOMPARE(count(m_db, u"SELECT (SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA)"
                             u" + (SELECT COUNT(*) FROM KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO)"_s),
                 scale);
    }

    void smallestScale() {
        // At the minimum the highest invoice number equals the number of fixed invoices, so no
        // generated ones follow them.
        ErpTestDatabase smallest(erp::DemoDatabaseBuilder::minimumScale());
        QVERIFY2(smallest.isValid(), qPrintable(smallest.failure()));
        QCOMPARE(count(smallest.connect(u"smallest"_s),
                       u"SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA"_s),
                 erp::demo::scenario::count);

        // One below the minimum has to be refused. The constructor does not throw for it; the
        // reason is read from failure().
        ErpTestDatabase tooSmall(erp::DemoDatabaseBuilder::minimumScale() - 1);
        QVERIFY2(tooSmall.failure().contains(u"at least"_s), qPrintable(tooSmall.failure()));
    }

    void refusesToOverwrite() {
        // Aims a second build at the place where m_first already lives.
        erp::DemoOptions options;
        options.directory = m_first->directory();
        options.referenceDay = ErpTestDatabase::referenceDay();
        options.userName = ErpTestDatabase::userName();
        options.rolePassword = ErpTestDatabase::rolePassword();
        // Stays empty if the build goes through without an exception, and the check on the text
        // then fails.
        QString message;
        try {
            if (ErpTestDatabase::onPostgres())
                erp::PostgresDatabaseBuilder::build(m_first->adminConninfo(), options, false);
            else
                erp::DemoDatabaseBuilder::build(options);
        } catch (const Exception& failure) {
            message = failure.message();
        }
        QVERIFY2(message.contains(u"already holds an ERP database"_s), qPrintable(message));
        // On SQLite the database is a set of files, and all of them must still be there after the
        // refusal.
        if (!ErpTestDatabase::onPostgres())
            QCOMPARE(erp::DemoDatabaseBuilder::existingFiles(m_first->directory()).size(), 8);
        // The refusal must also come before any row is touched, so the item lines are counted once
        // more.
        QCOMPARE(count(m_db, u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA"_s) +
                     count(m_db, u"SELECT COUNT(*) FROM KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO"_s),
                 scale);
    }

    void onlyTheFixedInvoicesFallOnTheReferenceDay() {
        const QString day = ErpTestDatabase::referenceDay().toString(u"yyyy-MM-dd"_s);
        // Comparing with the bare day works on both backends. SQLite compares text, and a stored
        // date-time of that day is the same text with a time added, hence greater; PostgreSQL
        // reads the bare day as its midnight. Later days are caught too.
        QCOMPARE(count(m_db, u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE"
                             u" SEQUENCIAL_NOTA_ENTRADA > %1 AND (DATA_EMISSAO >= '%2'"
                             u" OR DATA_ENTRADA >= '%2')"_s.arg(erp::demo::scenario::count)
                                 .arg(day)),
                 0);
        // Looks for midnight exactly, so a fixed invoice issued on that day at another hour is not
        // among the five.
        QCOMPARE(count(m_db, u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA"
                             u" WHERE DATA_EMISSAO = '%1 00:00:00'"_s.arg(day)),
                 5);
    }

    void holds_data() {
        QTest::addColumn<QString>("sql"); // counts rows that must exist
        // Shortens the rows with a literal name; those with a composed name call newRow()
        // directly.
        const auto row = [](const char* name, const QString& sql) {
            QTest::newRow(name) << sql;
        };
        row("supplier with agency and account digits",
            u"SELECT COUNT(*) FROM KORVA_MAT.FORNECEDOR WHERE DIGITO_AGENCIA IS NOT NULL"
            u" AND DIGITO_CONTA_CORRENTE IS NOT NULL"_s);
        row("supplier with an agency but no agency digit",
            u"SELECT COUNT(*) FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_AGENCIA IS NOT NULL"
            u" AND DIGITO_AGENCIA IS NULL"_s);
        row("supplier with an account but no account digit",
            u"SELECT COUNT(*) FROM KORVA_MAT.FORNECEDOR WHERE CONTA_CORRENTE_FORNECEDOR IS NOT"
            u" NULL AND DIGITO_CONTA_CORRENTE IS NULL"_s);
        row("supplier without bank data",
            u"SELECT COUNT(*) FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_BANCO IS NULL"_s);
        row("customer", u"SELECT COUNT(*) FROM KORVA_FIN.CLIENTE WHERE CGC IS NOT NULL"_s);
        // Lower-casing changes a code only if it contains a capital letter, so purely numeric
        // codes are not counted.
        row("product with a text code",
            u"SELECT COUNT(*) FROM KORVA_VEN.PRODUTO WHERE LOWER(CODIGO_PRODUTO) <> CODIGO_PRODUTO"_s);
        row("inactive warehouse", u"SELECT COUNT(*) FROM KORVA_MAT.ALMOXARIFADO WHERE ATIVO = 0"_s);
        for (const auto& [name, where] :
             {std::pair{"purchase category", "DEVOLUCAO = 0 AND INFORMAR_EQUIPAMENTO_ITEM = 0"},
              std::pair{"category naming assets",
                        "DEVOLUCAO = 0 AND INFORMAR_EQUIPAMENTO_ITEM = 1"},
              std::pair{"return category", "DEVOLUCAO = 1"}}) {
            row(name, u"SELECT COUNT(*) FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE "_s +
                          QLatin1String(where));
        }
        for (const char* origin : {"M", "D", "T"}) {
            QTest::newRow(qPrintable(u"origin "_s + QLatin1String(origin)))
                << u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE ORIGEM = '%1'"_s.arg(
                       QLatin1String(origin));
        }
        // The date and the space fill 11 of the 19 characters, so the time starts at position 12.
        // The cast gives PostgreSQL's timestamp the text form that SQLite stores.
        row("issued at a time of day",
            u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SUBSTR(CAST(DATA_EMISSAO AS VARCHAR(19)), 12) <> '00:00:00'"_s);
        row("complement number",
            u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE NUMERO_COMPLEMENTO > NOTA_ENTRADA"_s);
        row("customer return with its items and record",
            u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA N WHERE CODIGO_CLIENTE IS NOT NULL AND"
            u" EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO I"
            u" WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) AND"
            u" EXISTS (SELECT 1 FROM KORVA_VEN.DEVOLUCAO_CLIENTE D"
            u" WHERE D.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"_s);
        // Here 0 is a warehouse code like the others and must not be taken for a missing one.
        row("item in warehouse 0",
            u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE CODIGO_ALMOXARIFADO = 0"_s);
        row("item in an inactive warehouse",
            u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.ALMOXARIFADO A"
            u" USING (CODIGO_ALMOXARIFADO) WHERE A.ATIVO = 0"_s);
        // A rate difference comes in two forms: with a base of its own, or, in the next row, with
        // that base null. Code that reads these items has to handle both.
        row("rate difference on its own base",
            u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE DIFERENCIAL_ALIQUOTA > 0"
            u" AND BASE_DIFERENCIAL_ALIQUOTA > 0"_s);
        row("rate difference on the ICMS base",
            u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE DIFERENCIAL_ALIQUOTA > 0"
            u" AND BASE_DIFERENCIAL_ALIQUOTA IS NULL"_s);
        row("ICMS ST charged",
            u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE VALOR_ICMS_ST > 0"_s);
        // The case is a base above zero with no tax charged on it, so a base alone does not mean
        // that there is an amount.
        row("ICMS ST base under a situation of kind other",
            u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_FIS.SITUACAO_TRIBUTARIA S"
            u" ON S.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA"
            u" WHERE S.CODIGO_TIPO_TRIBUTACAO = 3 AND I.BASE_CALCULO_ICMS_ST > 0"
            u" AND I.VALOR_ICMS_ST = 0"_s);
        const QList<std::pair<QString, QString>> situations{
            {u"ICMS"_s, u"KORVA_FIS.SITUACAO_TRIBUTARIA S ON S.CODIGO_SITUACAO_TRIBUTARIA ="
                        u" I.CODIGO_SITUACAO_TRIBUTARIA"_s},
            {u"IPI"_s, u"KORVA_FIS.SITUACAO_TRIBUTARIA_IPI S ON S.CODIGO_SITUACAO_IPI ="
                       u" I.SITUACAO_TRIBUTARIA_IPI"_s},
            {u"PIS"_s, u"KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S ON S.CODIGO_SITUACAO_PIS_COFINS"
                       u" = I.SITUACAO_TRIBUTARIA_PIS"_s},
            {u"COFINS"_s, u"KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S ON"
                          u" S.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_COFINS"_s}};
        for (const auto& [tax, join] : situations) {
            // Four taxes with three kinds each give twelve rows, so a missing combination is
            // reported under its own name.
            for (int kind = 1; kind <= 3; ++kind) {
                QTest::newRow(qPrintable(u"%1 situation of kind %2"_s.arg(tax).arg(kind)))
                    << u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I JOIN %1"
                       u" WHERE S.CODIGO_TIPO_TRIBUTACAO = %2"_s.arg(join)
                           .arg(kind);
            }
        }
        row("invoice tax of a kind above 4",
            u"SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO > 4"_s);
        row("invoice tax of an item kind",
            u"SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO <= 4"_s);
        row("item cost row on a described cost object",
            u"SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O JOIN "
            u"KORVA_GER.OBJETO_CUSTO C"
            u" USING (CODIGO_OBJETO_CUSTO) WHERE C.DESCRICAO IS NOT NULL"_s);
        row("item cost row on a cost object without description",
            u"SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O JOIN "
            u"KORVA_GER.OBJETO_CUSTO C"
            u" USING (CODIGO_OBJETO_CUSTO) WHERE C.DESCRICAO IS NULL"_s);
        row("item cost row on a described asset",
            u"SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O JOIN KORVA_FIS.BEM B"
            u" USING (ID_BEM) WHERE B.DESCRICAO IS NOT NULL"_s);
        row("item cost row on an asset without description",
            u"SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O JOIN KORVA_FIS.BEM B"
            u" USING (ID_BEM) WHERE B.DESCRICAO IS NULL"_s);
        row("invoice cost rows", u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO"_s);
        row("payable title with cost rows",
            u"SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR T WHERE EXISTS (SELECT 1 FROM"
            u" KORVA_FIN.CUSTO_TITULO_PAGAR C WHERE C.SEQUENCIAL_TITULO_PAGAR ="
            u" T.SEQUENCIAL_TITULO_PAGAR)"_s);
        row("delivered purchase order",
            u"SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE E JOIN KORVA_MAT.ORDEM_COMPRA O"
            u" USING (NUMERO_ORDEM_COMPRA)"_s);
        row("the configuration row",
            u"SELECT COUNT(*) FROM KORVA.CONFIG_KORVA WHERE UTILIZA_OBJETO_CUSTO_ENTRADA = 0"
            u" AND DATA_SISTEMA_CUSTO_NE IS NOT NULL"_s);
    }

    // Runs once per row of holds_data(). How many rows match is left open, since that may change
    // with scale and seed.
    void holds() {
        QFETCH(QString, sql);
        QVERIFY2(count(m_db, sql) > 0, qPrintable(sql));
    }

    void configurationHasOneRow() {
        QCOMPARE(count(m_db, u"SELECT COUNT(*) FROM KORVA.CONFIG_KORVA"_s), 1);
    }

    // The list must be exactly 1 and 2: a further company fails the test just as a missing one
    // does.
    void theDatabaseUserWorksForCompaniesOneAndTwo() {
        QSqlQuery query(m_db);
        QVERIFY_SQL(query,
                    query.exec(u"SELECT E.CODIGO_EMPRESA FROM KORVA_RH.FUNCIONARIO F"
                               u" JOIN KORVA_RH.FUNCIONARIO_EMPRESA E USING (CODIGO_FUNCIONARIO)"
                               u" WHERE F.USERNAME = 'COMPRADOR' ORDER BY 1"_s));
        QList<int> companies;
        while (query.next())
            companies << query.value(0).toInt();
        QCOMPARE(companies, (QList<int>{1, 2}));
    }

    void everyCgcHasValidCheckDigits() {
        // Each row needs a number: a null reads as an empty text, which validCnpj() rejects.
        for (const QString& table :
             {u"KORVA_MAT.FORNECEDOR"_s, u"KORVA_FIN.CLIENTE"_s, u"KORVA_FIS.EMPRESA"_s}) {
            QSqlQuery query(m_db);
            QVERIFY_SQL(query, query.exec(u"SELECT CGC FROM "_s + table));
            while (query.next())
                QVERIFY2(validCnpj(query.value(0).toString()),
                         qPrintable(query.value(0).toString()));
        }
    }

    // Each statement counts violations with a tolerance of half a cent, since sums of binary
    // doubles may miss the exact amount by a tiny fraction. COALESCE is essential: the sum over no
    // rows is null, a comparison with null is not true, and the row at fault would go uncounted.
    void amountsAddUp_data() {
        QTest::addColumn<QString>("sql"); // counts the rows that do not add up
        // Items of both tables are subtracted, so the same statement covers purchases and customer
        // returns.
        QTest::newRow("invoice products = its items")
            << u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA N WHERE ABS(N.TOTAL_PRODUTOS -"
               u" (SELECT COALESCE(SUM(VALOR_TOTAL), 0) FROM KORVA_MAT.ITEM_ENTRADA I WHERE"
               u" I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) -"
               u" (SELECT COALESCE(SUM(VALOR_TOTAL), 0) FROM KORVA_VEN.ITEM_DEVOLUCAO_PRODUTO I "
               u"WHERE"
               u" I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)) > 0.005"_s;
        // Products 100.00, discounts 10.00, freight 5.00, IPI 4.00 and ICMS ST 1.00 give 100.00;
        // an item of 100.00 with a 2 percent surcharge and 0.50 on top adds 2.50, for a total of
        // 102.50. The percentage is rounded per item before the sum, as rounding the sum instead
        // could differ by cents.
        QTest::newRow("invoice total = products - discounts + freight + expenses + taxes")
            << u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA N WHERE ABS(VALOR_TOTAL - "
               u"(TOTAL_PRODUTOS"
               u" - DESCONTOS + FRETE + DESPESAS_ACESSORIAS + VALOR_IPI + VALOR_ICMS_ST +"
               u" (SELECT COALESCE(SUM(ROUND(VALOR_TOTAL * PERCENTUAL_ACRESCIMO / 100, 2) + "
               u"VALOR_ACRESCIMO), 0)"
               u" FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA ="
               u" N.SEQUENCIAL_NOTA_ENTRADA))) > 0.005"_s;
        // Invoices without any title are left out by the EXISTS; for the others the instalments
        // must make up the whole total.
        QTest::newRow("titles = invoice total")
            << u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA N WHERE EXISTS (SELECT 1 FROM"
               u" KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = "
               u"N.SEQUENCIAL_NOTA_ENTRADA)"
               u" AND ABS(N.VALOR_TOTAL - (SELECT COALESCE(SUM(VALOR), 0) FROM "
               u"KORVA_FIN.TITULO_PAGAR T WHERE"
               u" T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)) > 0.005"_s;
        // There is no EXISTS here, so a title with an amount but no cost rows is counted as a
        // violation.
        QTest::newRow("title cost rows = title")
            << u"SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR T WHERE ABS(T.VALOR - (SELECT "
               u"COALESCE(SUM(VALOR), 0)"
               u" FROM KORVA_FIN.CUSTO_TITULO_PAGAR C WHERE C.SEQUENCIAL_TITULO_PAGAR ="
               u" T.SEQUENCIAL_TITULO_PAGAR)) > 0.005"_s;
        // Cost rows are required of each invoice with a total, apart from the one named by
        // unbalancedCosts.
        QTest::newRow("invoice cost rows = invoice total, but for the unbalanced invoice")
            << u"SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA <> "
               u"%1"
               u" AND ABS(N.VALOR_TOTAL - (SELECT COALESCE(SUM(VALOR), 0) FROM "
               u"KORVA_MAT.NOTA_ENTRADA_CUSTO C"
               u" WHERE C.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)) > 0.005"_s.arg(
                   erp::demo::scenario::unbalancedCosts);
        // Unlike invoices, items may have no cost rows at all; once one exists, its rows must
        // cover the item's full value.
        QTest::newRow("item cost rows = item, where there are any, but for the unbalanced invoice")
            << u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA <> "
               u"%1"
               u" AND EXISTS (SELECT 1 FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O WHERE"
               u" O.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA) AND ABS(I.VALOR_TOTAL -"
               u" (SELECT COALESCE(SUM(VALOR), 0) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O WHERE"
               u" O.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA)) > 0.005"_s.arg(
                   erp::demo::scenario::unbalancedCosts);
        // Kind 1 is the only one whose items may have an ICMS amount other than zero.
        QTest::newRow("only taxed situations carry tax")
            << u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_FIS.SITUACAO_TRIBUTARIA S"
               u" ON S.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA"
               u" WHERE S.CODIGO_TIPO_TRIBUTACAO <> 1 AND I.VALOR_ICMS_NFE <> 0"_s;
    }

    // A failure shows how many rows are off; running the row's statement with a list of columns in
    // place of the count finds them.
    void amountsAddUp() {
        QFETCH(QString, sql);
        QCOMPARE(count(m_db, sql), 0);
    }

    // The form matters because SQLite keeps dates as text and compares them character by
    // character, so mixed forms would sort wrongly.
    void datesKeepTheCanonicalForm() {
        if (ErpTestDatabase::onPostgres()) {
            // The type keeps it: every date column is a wall-clock timestamp to the second.
            QCOMPARE(count(m_db, u"SELECT COUNT(*) FROM information_schema.columns WHERE"
                                 u" table_schema LIKE 'korva%' AND (data_type LIKE '%time zone%'"
                                 u" OR data_type = 'date') AND (data_type <> 'timestamp without"
                                 u" time zone' OR datetime_precision <> 0)"_s),
                     0);
            // Makes the zero above mean something: with no timestamp columns at all it would hold
            // too.
            QVERIFY(count(m_db, u"SELECT COUNT(*) FROM information_schema.columns WHERE"
                                u" table_schema = 'korva_mat' AND data_type = 'timestamp without"
                                u" time zone'"_s) >= 3);
            return;
        }
        // Tries the form with a T between date and time. Invoice 1 has to exist, since an update
        // that matches no row succeeds without testing the constraint. The refused statement
        // changes nothing, so the shared database stays as it was.
        QSqlQuery insert(m_db);
        const bool stored =
            insert.exec(u"UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = '2025-03-14T00:00:00'"
                        u" WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s);
        QVERIFY(!stored);
        QVERIFY2(insert.lastError().text().contains(u"CHECK constraint failed"_s),
                 qPrintable(insert.lastError().text()));
    }

    void companyLogos() {
        // The query stays open after the loop, because the null check further down goes back to
        // one of its rows.
        QSqlQuery query(m_db);
        QVERIFY_SQL(query, query.exec(u"SELECT CODIGO_EMPRESA, LOGOTIPO FROM KORVA_FIS.EMPRESA"
                                      u" ORDER BY 1"_s));
        QMap<int, QByteArray> logos;
        while (query.next())
            logos.insert(query.value(0).toInt(), query.value(1).toByteArray());

        // Bitmap files begin with the letters BM.
        QVERIFY(logos[1].startsWith("BM"));
        // An empty byte array can stand for a null or for a value of no bytes. The next line
        // settles which by going back to the third row, counted from 0, and asking the query
        // itself.
        QVERIFY(logos[3].isEmpty());
        QVERIFY(query.seek(2) && query.value(1).isNull());

        // Company 2's bitmap lies behind the 8-byte graphic header.
        const QByteArray& wrapped = logos[2];
        // The header is little-endian: two 16-bit numbers, 1 and 256, then the number of bytes
        // that follow as 32 bits. A value of 1008 bytes in total must therefore state 1000.
        QCOMPARE(qFromLittleEndian<quint16>(wrapped.constData()), quint16(1));
        QCOMPARE(qFromLittleEndian<quint16>(wrapped.constData() + 2), quint16(256));
        QCOMPARE(qFromLittleEndian<quint32>(wrapped.constData() + 4), quint32(wrapped.size() - 8));
        QVERIFY(wrapped.mid(8).startsWith("BM"));

        // The wrapped logo is decoded without its header, as the BMP reader expects BM at the
        // start. A company missing from the map gives an empty array, whose image has no size, and
        // fails the first check.
        for (const QByteArray& bitmap : {logos[1], wrapped.mid(8), logos[4]}) {
            const QImage image = QImage::fromData(bitmap, "BMP");
            QCOMPARE(image.size(), QSize(300, 100));
            // The band carries white initials: both colours inside it.
            QSet<QRgb> band;
            // Samples the left 120 pixels of row 50, halfway down the 100 rows. White and at least
            // one other colour must occur, so a plain area of either fails.
            for (int x = 0; x < 120; ++x)
                band.insert(image.pixel(x, 50));
            QVERIFY(band.contains(qRgb(255, 255, 255)));
            QVERIFY(band.size() >= 2);
        }
    }
};

// QImage decodes without a window system, so a core application is enough and the tests run
// without a display. The moc output is included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestErpGenerator)
#include "tst_erp_generator.moc"
