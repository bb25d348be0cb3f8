// Reopening one statement with four bound parameters, as band events reopen a sub-report
// query per line: the engine's Query against plain QSqlQuery on the same connection and
// the same translated statement. Prints microseconds per reopen and the ratio.
//
// With --postgres CONNINFO (a libpq connection string of a database where the benchmark may
// create and drop its table ITEM) it measures on PostgreSQL too: the engine reading through a
// cursor per reopen, alone on the session and while a master query's cursor is open (as in a
// report), against plain QSqlQuery reading in the driver's single-row mode. Ratios as
// min/median/max over interleaved runs.
//
// It measures with TZ unset, as on an operator's desktop and in ./run.sh, where any
// conversion through the local time zone would look the zone up per value; --keep-tz keeps
// the environment's TZ.

#include "BenchFigures.h"
#include "Database.h"
#include "OracleDialect.h"
#include "PostgresConninfo.h"
#include "Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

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

void createPostgresTable(const QSqlDatabase& db) {
    QSqlQuery q(db);
    check(q.exec(u"DROP TABLE IF EXISTS ITEM"_s), q);
    check(q.exec(u"CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, NOTA INTEGER, ALMOX INTEGER, "
                 u"MATERIAL INTEGER, VALOR NUMERIC(15,2), DATA TIMESTAMP(0))"_s),
          q);
    check(q.exec(u"INSERT INTO ITEM SELECT N, N % %2, N % 7, N % 1000, N * 1.25, "
                 u"TIMESTAMP '2024-01-01' + (N % 365) * INTERVAL '1 day' "
                 u"FROM generate_series(1, %1) N"_s.arg(tableRows)
                     .arg(notes)),
          q);
    check(q.exec(u"CREATE INDEX ITEM_NOTA ON ITEM (NOTA)"_s), q);
    check(q.exec(u"ANALYZE ITEM"_s), q);
}

QSqlDatabase openPostgres(const QString& name, const QString& conninfo) {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    db::PostgresConninfo::apply(db::PostgresConninfo::parse(conninfo).value(), db);
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        std::exit(1);
    }
    return db;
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

// The translated statement the engine runs for these values, for the plain query.
std::shared_ptr<const db::Translation> translationFor(db::Query& engine, db::Backend backend) {
    return db::OracleDialect::translateBound(engine.text(), engine.params(),
                                             [backend] { return backend; })
        .translation;
}

struct Figures {
    double engineMicros = 0;
    double plainMicros = 0;
    double plainTypedMicros = 0;
    int engineRows = 0;
    int plainRows = 0;
    std::vector<double> ratios;      // engine / plain, per run
    std::vector<double> typedRatios; // engine / plain reading dates typed, per run
};

// `runs` interleaved runs of `perRun` reopens on each side, after a warm-up; the sides take
// turns going first. `withMaster`: a report's master query of the engine stays open
// meanwhile, half read.
Figures measure(const QSqlDatabase& host, db::Backend backend, int runs, int perRun,
                bool withMaster = false) {
    Figures f;
    db::Database database(u"Data_Base"_s);
    database.setHandle(&host); // on SQLite, installs the function pack that DECODE needs
    db::Query master(u"Data_Base"_s);
    if (withMaster) {
        master.setSql({u"SELECT ID FROM ITEM ORDER BY ID"_s});
        master.open();
        master.fetchMore(500);
    }
    db::Query engine(u"Data_Base"_s);
    engine.setSql(statement.split(u'\n'));
    engineRun(engine, 500, 0);
    const auto translation = translationFor(engine, backend);
    const QList<int>& bindings = translation->statements.first().bindings;
    QSqlQuery plain(host);
    plain.setForwardOnly(true);
    check(plain.prepare(translation->statements.first().sql), plain);
    plainRun(plain, bindings, 500, 0, false);
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        const int offset = run * perRun;
        double engineTime = 0;
        double plainTime = 0;
        double typedTime = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (run % 2 == 0)) {
                timer.start();
                f.engineRows += engineRun(engine, perRun, offset);
                engineTime = double(timer.nsecsElapsed()) / 1000.0;
            } else {
                timer.start();
                f.plainRows += plainRun(plain, bindings, perRun, offset, false);
                plainTime = double(timer.nsecsElapsed()) / 1000.0;
                timer.start();
                plainRun(plain, bindings, perRun, offset, true);
                typedTime = double(timer.nsecsElapsed()) / 1000.0;
            }
        }
        f.engineMicros += engineTime;
        f.plainMicros += plainTime;
        f.plainTypedMicros += typedTime;
        f.ratios.push_back(engineTime / plainTime);
        f.typedRatios.push_back(engineTime / typedTime);
    }
    return f;
}

void print(const char* title, const Figures& f, int reopens) {
    std::printf("%s: %d reopens (%d values read)\n", title, reopens, f.engineRows);
    std::printf("  engine Query:    %8.2f us per reopen\n", f.engineMicros / reopens);
    std::printf("  plain QSqlQuery: %8.2f us per reopen (%d values read)\n",
                f.plainMicros / reopens, f.plainRows);
    std::printf("  plain QSqlQuery, DATE read as QDateTime: %8.2f us per reopen\n",
                f.plainTypedMicros / reopens);
    printSpread("  ratio engine / plain", f.ratios, "target <= 1.3");
    // The engine's fields give the DATE column as a QDateTime.
    printSpread("  ratio engine / plain with typed dates", f.typedRatios, "");
}

} // namespace

int main(int argc, char** argv) {
    QString conninfo;
    bool keepTz = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--keep-tz") == 0)
            keepTz = true;
        else if (qstrcmp(argv[i], "--postgres") == 0 && i + 1 < argc)
            conninfo = QString::fromLocal8Bit(argv[++i]);
    }
    if (!keepTz)
        qunsetenv("TZ");
    QCoreApplication app(argc, argv);
    constexpr int runs = 5;
    std::printf("Statement with 4 parameters on a %d-row table; TZ: %s\n", tableRows,
                qEnvironmentVariableIsSet("TZ") ? qPrintable(qEnvironmentVariable("TZ")) : "unset");
    QTemporaryDir dir;
    {
        QSqlDatabase host = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_host"_s);
        host.setDatabaseName(dir.filePath(u"bench.db"_s));
        if (!host.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(host.lastError().text()));
            return 1;
        }
        createTable(host);
        print("SQLite", measure(host, db::Backend::SQLite, runs, reopens / runs), reopens);
        host.close();
    }
    QSqlDatabase::removeDatabase(u"bench_host"_s);
    if (conninfo.isEmpty())
        return 0;
    constexpr int pgReopens = 2000;
    {
        QSqlDatabase host = openPostgres(u"bench_pg"_s, conninfo);
        createPostgresTable(host);
        print("PostgreSQL, alone on the session",
              measure(host, db::Backend::PostgreSQL, runs, pgReopens / runs), pgReopens);
        print("PostgreSQL, while a master query's cursor is open",
              measure(host, db::Backend::PostgreSQL, runs, pgReopens / runs, true), pgReopens);
        QSqlQuery(host).exec(u"DROP TABLE ITEM"_s);
        host.close();
    }
    QSqlDatabase::removeDatabase(u"bench_pg"_s);
    return 0;
}
