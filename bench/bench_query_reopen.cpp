// Reopening one statement with four bound parameters, as band events reopen a sub-report
// query per line: the engine's Query against plain QSqlQuery on the same connection and
// the same translated statement. Prints microseconds per reopen and the ratio.
//
// It measures with TZ unset, as on an operator's desktop and in ./run.sh, where any
// conversion through the local time zone would look the zone up per value; --keep-tz keeps
// the environment's TZ.

#include "Database.h"
#include "OracleDialect.h"
#include "Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int tableRows = 100000;
constexpr int reopens = 10000;
constexpr int notes = 20000; // about five rows per note

const QString statement = u"SELECT ID, MATERIAL, VALOR, DATA FROM ITEM\n"
                          u"WHERE NOTA = :NOTA\n"
                          u"  AND ALMOX = DECODE(:ALMOX, 0, ALMOX, :ALMOX)\n"
                          u"  AND MATERIAL = DECODE(:MATERIAL, 0, MATERIAL, :MATERIAL)\n"
                          u"  AND DATA >= :DATA"_s;

void check(bool ok, const QSqlQuery& q) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

void createTable(const QSqlDatabase& db) {
    QSqlQuery q(db);
    check(q.exec(u"CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, NOTA INTEGER, ALMOX INTEGER, "
                 u"MATERIAL INTEGER, VALOR NUMBER(15,2), DATA DATE)"_s),
          q);
    check(q.exec(u"WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < %1) "
                 u"INSERT INTO ITEM SELECT N, N % %2, N % 7, N % 1000, N * 1.25, "
                 u"date('2024-01-01', '+' || (N % 365) || ' days') || ' 00:00:00' FROM C"_s
                     .arg(tableRows)
                     .arg(notes)),
          q);
    check(q.exec(u"CREATE INDEX ITEM_NOTA ON ITEM (NOTA)"_s), q);
}

int engineRun(db::Query& q, int iterations, int offset) {
    int rows = 0;
    const QDateTime since(QDate(2023, 12, 1), QTime(0, 0));
    for (int i = 0; i < iterations; ++i) {
        q.paramByName(u"NOTA"_s).setAsInteger((i + offset) % notes);
        q.paramByName(u"ALMOX"_s).setAsInteger(0);
        q.paramByName(u"MATERIAL"_s).setAsInteger(0);
        q.paramByName(u"DATA"_s).setAsDateTime(since);
        q.open();
        for (; !q.eof(); q.next()) {
            for (int c = 0; c < 4; ++c)
                rows += q.field(c).value().isValid() ? 1 : 0;
        }
        q.close();
    }
    return rows;
}

// `typedDates`: read the DATE column as QDateTime, as the engine's fields give it. `bindings`:
// the parameter (NOTA, ALMOX, MATERIAL, DATA) of each placeholder of the translated statement.
int plainRun(QSqlQuery& q, const QList<int>& bindings, int iterations, int offset,
             bool typedDates) {
    int rows = 0;
    const QString since = u"2023-12-01 00:00:00"_s;
    for (int i = 0; i < iterations; ++i) {
        const QVariant values[] = {qint64((i + offset) % notes), qint64(0), qint64(0), since};
        for (qsizetype b = 0; b < bindings.size(); ++b)
            q.bindValue(int(b), values[bindings[b]]);
        check(q.exec(), q);
        while (q.next()) {
            for (int c = 0; c < 3; ++c)
                rows += q.value(c).isValid() ? 1 : 0;
            if (typedDates) {
                const QString text = q.value(3).toString();
                const QDateTime date(
                    QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt()),
                    QTime(text.mid(11, 2).toInt(), text.mid(14, 2).toInt(),
                          text.mid(17, 2).toInt()));
                rows += date.isValid() ? 1 : 0;
            } else {
                rows += q.value(3).isValid() ? 1 : 0;
            }
        }
        q.finish();
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    if (!(argc > 1 && qstrcmp(argv[1], "--keep-tz") == 0))
        qunsetenv("TZ");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString connectionName = u"bench_host"_s;
    double engineMicros = 0;
    double plainMicros = 0;
    double plainTypedMicros = 0;
    int engineRows = 0;
    int plainRows = 0;
    {
        QSqlDatabase host = QSqlDatabase::addDatabase(u"QSQLITE"_s, connectionName);
        host.setDatabaseName(dir.filePath(u"bench.db"_s));
        if (!host.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(host.lastError().text()));
            return 1;
        }
        createTable(host);

        db::Database database(u"Data_Base"_s);
        database.setHandle(&host); // installs the function pack that DECODE needs
        db::Query engine(u"Data_Base"_s);
        engine.setSql(statement.split(u'\n'));

        // Warm-up, then alternate halves so that both see the same cache state. The plain
        // query runs the statement the engine prepared for these values.
        engineRun(engine, 500, 0);
        const auto base = db::OracleDialect::translate(engine.text());
        const auto translation = db::OracleDialect::translate(
            engine.text(), db::OracleDialect::zeroParameters(*base, engine.params()));
        const QList<int>& bindings = translation->statements.first().bindings;
        QSqlQuery plain(host);
        plain.setForwardOnly(true);
        check(plain.prepare(translation->statements.first().sql), plain);
        plainRun(plain, bindings, 500, 0, false);
        QElapsedTimer timer;
        for (int half = 0; half < 2; ++half) {
            const int offset = half * reopens / 2;
            timer.start();
            engineRows += engineRun(engine, reopens / 2, offset);
            engineMicros += double(timer.nsecsElapsed()) / 1000.0;
            timer.start();
            plainRows += plainRun(plain, bindings, reopens / 2, offset, false);
            plainMicros += double(timer.nsecsElapsed()) / 1000.0;
            timer.start();
            plainRun(plain, bindings, reopens / 2, offset, true);
            plainTypedMicros += double(timer.nsecsElapsed()) / 1000.0;
        }
    }
    QSqlDatabase::removeDatabase(connectionName);

    std::printf("Statement with 4 parameters on a %d-row table, %d reopens (%d values read)\n",
                tableRows, reopens, engineRows);
    std::printf("  engine Query:    %8.2f us per reopen\n", engineMicros / reopens);
    std::printf("  plain QSqlQuery: %8.2f us per reopen (%d values read)\n", plainMicros / reopens,
                plainRows);
    std::printf("  ratio engine / plain: %.2f\n", engineMicros / plainMicros);
    // The engine's fields give the DATE column as a QDateTime.
    std::printf("  TZ: %s\n",
                qEnvironmentVariableIsSet("TZ") ? qPrintable(qEnvironmentVariable("TZ")) : "unset");
    std::printf("  plain QSqlQuery, DATE read as QDateTime: %8.2f us per reopen "
                "(ratio engine / this: %.2f)\n",
                plainTypedMicros / reopens, engineMicros / plainTypedMicros);
    return 0;
}
