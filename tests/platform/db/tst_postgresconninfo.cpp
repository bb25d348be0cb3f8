/*
 * Checks the two steps that turn a libpq connection string into settings of a QSqlDatabase. The
 * parser yields key and value pairs in the order written, or no value at all when the text is
 * malformed. The second step takes those pairs and sets host, port, database, user and password
 * through the driver's own properties, passing other words on as connect options. No connection is
 * opened, so the tests need no server.
 */
#include "PostgresConninfo.h"

#include <QSqlDatabase>
#include <QTest>

using namespace Qt::StringLiterals;

// Reading a libpq connection string into the words of Qt's PostgreSQL driver: a word the
// reader gets wrong connects somewhere else, or drops the password or an option silently.
class TestPostgresConninfo : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pairs"); // "key=value" per pair; empty: not a string
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain words")
            << u"host=/tmp/pg port=5432 dbname=erp"_s
            << QStringList{u"host=/tmp/pg"_s, u"port=5432"_s, u"dbname=erp"_s} << true;
        QTest::newRow("blanks around the equals sign")
            << u"  host = db1   user=x "_s << QStringList{u"host=db1"_s, u"user=x"_s} << true;
        // The doubled backslashes belong to the C++ literal. The parser sees \' inside the quotes
        // and must keep the quote as a character instead of ending the value there.
        QTest::newRow("quoted value with blanks and an escaped quote")
            << u"application_name='compras \\'sala 2\\''"_s
            << QStringList{u"application_name=compras 'sala 2'"_s} << true;
        QTest::newRow("backslash escapes outside quotes")
            << u"dbname=a\\ b"_s << QStringList{u"dbname=a b"_s} << true;
        QTest::newRow("empty quoted value")
            << u"options=''"_s << QStringList{u"options="_s} << true;
        // Empty text is valid and gives no pairs. The valid column is what separates this from a
        // refused string, whose list is empty too.
        QTest::newRow("empty text") << QString() << QStringList() << true;
        QTest::newRow("a word without an equals sign")
            << u"host=db1 erp"_s << QStringList() << false;
        QTest::newRow("unterminated quote") << u"dbname='erp"_s << QStringList() << false;
        QTest::newRow("no key") << u"=erp"_s << QStringList() << false;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QStringList, pairs);
        QFETCH(bool, valid);
        const auto parsed = db::PostgresConninfo::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        // A refused text has no pairs to compare, and reading an empty optional would be
        // undefined.
        if (!parsed)
            return;
        QStringList words;
        // The pairs are joined in parsed order, so the comparison also catches a reordered or lost
        // word.
        for (const auto& [key, value] : *parsed)
            words << key + u'=' + value;
        QCOMPARE(words, pairs);
    }

    void applySetsTheDriverWordsAndPassesTheRestAsOptions() {
        QSqlDatabase connection = QSqlDatabase::addDatabase(u"QPSQL"_s, u"conninfo"_s);
        // The result of parse() is dereferenced unchecked, which holds because this literal is
        // well formed. It names host twice, and ends with a word that has no property of its own.
        db::PostgresConninfo::apply(
            *db::PostgresConninfo::parse(u"host=a port=6000 dbname=erp user=u password=p "
                                         u"sslmode=disable host=b connect_timeout=5"_s),
            connection);
        QCOMPARE(connection.hostName(), u"b"_s); // a later word wins, as in libpq
        QCOMPARE(connection.port(), 6000);
        QCOMPARE(connection.databaseName(), u"erp"_s);
        QCOMPARE(connection.userName(), u"u"_s);
        QCOMPARE(connection.password(), u"p"_s);
        QCOMPARE(connection.connectOptions(), u"sslmode=disable;connect_timeout=5"_s);
        // The handle must let go of the connection first, or removeDatabase() warns that it is
        // still in use.
        connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"conninfo"_s);
    }
};

QTEST_GUILESS_MAIN(TestPostgresConninfo)
#include "tst_postgresconninfo.moc"
