#include "CheckReportStatements.h"
#include "Database.h"
#include "ErpConnection.h"
#include "Exception.h"
#include "Query.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

// The check report's per-invoice work on a demo ERP database: for each sub-report statement, its
// query plan and opening time for one invoice key and for 0 (all), as the engine translates it
// and as the DECODE filters ran before they were translated per value (evaluated per row); then
// the calls per second of the stored units the main statement calls once per row. Times are the
// processor time of the running thread.
//
// Usage: bench_invoice_queries [--units] DIR [INVOICES]
//   --units   time the stored units only
//   DIR       a demo database made with `korva-erp init --sqlite DIR --scale N`
//   INVOICES  how many invoice keys to open each statement for (default 200)
// The environment variable KORVA_ERP_EXTENSION chooses the extension to load.

namespace {

// This thread's processor time in nanoseconds: the statements run in memory, and other
// processes on the machine disturb it less than the wall clock.
qint64 cpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Statement {
    const char* name;
    QStringList sql;
};

// The statement with every zero-means-all filter written so that the dialect keeps its DECODE
// call: the column in parentheses, which the call yields unchanged.
QStringList perRow(QStringList sql) {
    static const QRegularExpression column(u"DECODE\\((:\\w+), 0, ([\\w.]+), "_s);
    for (QString& line : sql)
        line.replace(column, u"DECODE(\\1, 0, (\\2), "_s);
    return sql;
}

// An invoice key with one of its item lines and that line's material (0 when it has none).
struct Key {
    qint64 invoice = 0;
    qint64 item = 0;
    qint64 material = 0;
};

// `count` invoice keys spread over the whole key range.
QList<Key> invoiceKeys(const QSqlDatabase& db, int count) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(u"SELECT N.SEQUENCIAL_NOTA_ENTRADA, I.SEQUENCIAL_ITEM_ENTRADA, "
                    u"I.CODIGO_MATERIAL FROM KORVA_MAT.NOTA_ENTRADA N "
                    u"LEFT JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_ITEM_ENTRADA = "
                    u"(SELECT MIN(J.SEQUENCIAL_ITEM_ENTRADA) FROM KORVA_MAT.ITEM_ENTRADA J "
                    u"WHERE J.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) "
                    u"ORDER BY N.SEQUENCIAL_NOTA_ENTRADA"_s))
        throw Exception(query.lastError().text());
    QList<Key> all;
    while (query.next())
        all << Key{query.value(0).toLongLong(), query.value(1).toLongLong(),
                   query.value(2).toLongLong()};
    QList<Key> keys;
    for (int i = 0; i < count && !all.isEmpty(); ++i)
        keys << all[qsizetype(i) * all.size() / count];
    return keys;
}

void bindKey(db::Query& query, const Key& key) {
    query.paramByName(u"NOTA"_s).setAsFloat(double(key.invoice));
    if (query.params().find(u"MATERIAL"_s)) {
        query.paramByName(u"ITEM"_s).setAsFloat(double(key.item));
        query.paramByName(u"MATERIAL"_s).setAsFloat(double(key.material));
    }
}

QStringList plan(const QStringList& sql, const Key& key) {
    db::Query query(u"Data_Base"_s);
    query.setSql(QStringList{u"EXPLAIN QUERY PLAN"_s} + sql);
    bindKey(query, key);
    query.open();
    QStringList lines;
    for (; !query.eof(); query.next())
        lines << query.fieldByName(u"detail"_s).asString();
    return lines;
}

// Processor milliseconds per opening (all rows fetched) of one query object reopened for each key,
// as a band reopens its sub-report's query; rows in `rows`.
double millisecondsPerOpening(const QStringList& sql, const QList<Key>& keys, qint64& rows) {
    db::Query query(u"Data_Base"_s);
    query.setSql(sql);
    rows = 0;
    const qint64 start = cpuNanoseconds();
    for (const Key& key : keys) {
        query.close();
        bindKey(query, key);
        query.open();
        rows += query.recordCount();
    }
    return double(cpuNanoseconds() - start) / 1e6 / double(keys.size());
}

void printPlan(const char* label, const QStringList& lines) {
    std::printf("    plan, %s:\n", label);
    for (const QString& line : lines)
        std::printf("      %s\n", qPrintable(line));
}

void benchStatement(const Statement& statement, const QList<Key>& keys) {
    std::printf("\n%s\n", statement.name);
    const QStringList before = perRow(statement.sql);
    printPlan("one invoice, DECODE per row", plan(before, keys.first()));
    printPlan("one invoice, as translated now", plan(statement.sql, keys.first()));
    printPlan("0 (all), as translated now", plan(statement.sql, Key{}));
    qint64 rows = 0;
    const double perRowKey = millisecondsPerOpening(before, keys, rows);
    const double nowKey = millisecondsPerOpening(statement.sql, keys, rows);
    std::printf("    one invoice: %9.3f ms before, %9.3f ms now (%lld rows over %lld invoices)\n",
                perRowKey, nowKey, static_cast<long long>(rows),
                static_cast<long long>(keys.size()));
    // 0 takes long enough for other load to count: the best of five, taken in turns.
    double perRowAll = 1e300;
    double nowAll = 1e300;
    for (int round = 0; round < 5; ++round) {
        perRowAll = std::min(perRowAll, millisecondsPerOpening(before, {Key{}}, rows));
        nowAll = std::min(nowAll, millisecondsPerOpening(statement.sql, {Key{}}, rows));
    }
    std::printf("    0 (all):     %9.3f ms before, %9.3f ms now (%lld rows; best of 5)\n",
                perRowAll, nowAll, static_cast<long long>(rows));
}

// Calls per second of a unit called once per row of one statement over every invoice, as the
// check report's main statement calls it.
void benchUnit(const QSqlDatabase& db, const char* unit) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString sql = u"SELECT COUNT(*), COUNT(%1(SEQUENCIAL_NOTA_ENTRADA)) "
                        u"FROM KORVA_MAT.NOTA_ENTRADA"_s.arg(QLatin1StringView(unit));
    constexpr int rounds = 3;
    qint64 calls = 0;
    qint64 texts = 0;
    const qint64 start = cpuNanoseconds();
    for (int round = 0; round < rounds; ++round) {
        if (!query.exec(sql) || !query.next())
            throw Exception(query.lastError().text());
        calls += query.value(0).toLongLong();
        texts += query.value(1).toLongLong();
    }
    const double seconds = double(cpuNanoseconds() - start) / 1e9;
    std::printf("  %-60s %10.0f calls/s (%lld calls, %lld texts)\n", unit, double(calls) / seconds,
                static_cast<long long>(calls), static_cast<long long>(texts));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const bool unitsOnly = arguments.removeAll(u"--units"_s) > 0;
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_invoice_queries [--units] DIR [INVOICES]\n");
        return 2;
    }
    const int invoices = arguments.size() > 2 ? arguments[2].toInt() : 200;
    try {
        QSqlDatabase host = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"host"_s);
        erp::openErpDatabase(host, arguments[1], u"COMPRADOR"_s);
        {
            db::Database adopted(u"Data_Base"_s);
            adopted.setHandle(&host);
            const QList<Key> keys = invoiceKeys(host, invoices);
            if (keys.isEmpty())
                throw Exception(u"no invoices in "_s + arguments[1]);
            std::printf("%lld invoice keys from %lld to %lld\n",
                        static_cast<long long>(keys.size()),
                        static_cast<long long>(keys.first().invoice),
                        static_cast<long long>(keys.last().invoice));
            const Statement statements[] = {
                {"tax summary", check_report::tributacao()},
                {"invoice cost distribution", check_report::notaEntradaCusto()},
                {"payable titles' cost distribution", check_report::custoTituloPagar()},
                {"cost objects of an item line", check_report::objetoCustoEmpenho()},
            };
            for (const Statement& statement : statements) {
                if (!unitsOnly)
                    benchStatement(statement, keys);
            }
            std::printf("\nstored units, once per invoice in one statement:\n");
            benchUnit(host, "KORVA_MAT__PKG_ORDEM_COMPRA_ENTREGUE__CONCATENA_ORDEM_COMPRA");
            benchUnit(host, "KORVA_FIN__PKG_TITULO_PAGAR__CONCATENA_VENCIMENTO_NOTA");
        }
        host.close();
    } catch (const Exception& failure) {
        std::fprintf(stderr, "bench_invoice_queries: %s\n", qPrintable(failure.message()));
        return 1;
    }
    QSqlDatabase::removeDatabase(u"host"_s);
    return 0;
}
