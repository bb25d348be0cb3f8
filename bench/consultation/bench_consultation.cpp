// The consultation screen "Consulta Materiais Nota Entrada" on a stand-in ERP database of
// 1,000,000 item lines, with a period of 73 days (about a fifth of the generated year):
//  - time from the click on the run button to the first painted rows of the grid, and to
//    the totals shown under it,
//  - beside them, the time the sqlite3 shell takes to run the single statement that gave
//    rows and totals together before they were split, to completion on the same files (the
//    ERP extension and the engine's function pack loaded, the parameters written in as
//    literals, the rows written to /dev/null),
//  - the process's peak memory after the first paint and after scrolling to the end,
//  - scrolling the grid to its last row once its first rows are painted, beside the engine
//    alone reading every row after the first of the same statement (its opening timed
//    apart),
//  - the floors beside them: the shell running the rows' statement alone (beside the engine
//    reading every row) and the totals' aggregate alone (beside the totals shown),
//  - the export to Excel and Ctrl+End with their progress window: the longest stretch the
//    screen does not answer, the whole time beside the same work without serving events, and
//    the time from Cancelar to the screen answering,
// in turns (at least 3 of each), each ratio as min / median / max.
// On PostgreSQL (--postgres, or --postgres-conninfo), the same screen on a server database of
// the same item lines, beside psql running the statements the engine sends for the rows and
// for the totals (translated, the values written in as literals, the rows to /dev/null) and
// for a cursor's first 100 rows of the rows' statement, the grid read to its end and the engine
// alone reading every row beside psql's rows' statement (in turns), the peak memory up to the
// grid read to its end, and the time `korva-erp init --postgres` takes to build that database when
// the benchmark builds it. Whatever the engine does to read the rows (all at once, a cursor, the
// totals on another session) counts in the screen's times: they run from the click to the
// painted rows and to the totals shown.
// Runs with TZ unset, as an operator's desktop has it. Prints figures, asserts nothing. Build
// it optimised (release preset).
//   bench_consultation [DIR] [--runs N] [--scale ITEMS] [--show-statement]
//                      [--postgres | --postgres-conninfo CONNINFO] [--skip-sqlite]
//                      [--write-statements DIR]
// --postgres starts a throwaway cluster (scripts/pg-cluster.sh) under /tmp, builds the
// database there with korva-erp init --postgres, and stops it at the end; --postgres-conninfo
// names a database built before with korva-erp init --postgres (the user's password, when the
// server asks for one, from KORVA_PASSWORD or the settings, as korva-host takes it).
// --write-statements writes psql's two statements to DIR/rows.sql and DIR/totals.sql, for
// concurrent runs with pgbench (bench/consultation/pgbench-consultation.sh).
// DIR keeps the database for later runs (reused when it holds one, whatever its scale; keep
// it under /tmp); without it a temporary one is built and removed. --scale sets the item
// lines of a new build (a smaller one for profiling). Screen and shell runs alternate; the
// CPU times beside them help to read the figures on a busy machine.

#include "BenchDatabase.h"
#include "BenchFigures.h"
#include "BenchMain.h"
#include "ConsultaMateriaisNotaEntrada.h"
#include "ConsultationStatements.h"
#include "ConsultationTotals.h"
#include "DataModuleLibrary.h"
#include "DateEdit.h"
#include "ErpConnection.h"
#include "Exception.h"
#include "FirstPaintProbe.h"
#include "GridXlsxExport.h"
#include "GuardedBinding.h"
#include "LongWorkProbe.h"
#include "PsqlTiming.h"
#include "Query.h"
#include "QueryTableModel.h"
#include "RecordGrid.h"
#include "ShellTiming.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 defaultScale = 1000000;
constexpr int periodDays = 73;
constexpr int waitMs = 10 * 60 * 1000;

// CPU time (user and system) of this process or of its waited-for children, in ms.
struct CpuTime {
    qint64 user = 0;
    qint64 system = 0;

    static CpuTime of(int who) {
        rusage usage{};
        getrusage(who, &usage);
        const auto ms = [](const timeval& t) {
            return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000;
        };
        return {ms(usage.ru_utime), ms(usage.ru_stime)};
    }
    CpuTime operator-(const CpuTime& other) const {
        return {user - other.user, system - other.system};
    }
};

struct Arguments {
    QString directory;
    int runs = 5;
    qint64 scale = defaultScale;
    bool showStatement = false; // print the shell's statement, to rerun it by hand
    bool postgres = false;      // a throwaway cluster of the benchmark's own
    QString postgresConninfo;   // or a database built before
    bool skipSqlite = false;
    QString statementsDir; // where to write psql's statements, for pgbench
};

Arguments parse(const QStringList& arguments) {
    Arguments parsed;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--runs"_s && i + 1 < arguments.size())
            parsed.runs = std::max(1, arguments[++i].toInt());
        else if (a == u"--show-statement"_s)
            parsed.showStatement = true;
        else if (a == u"--scale"_s && i + 1 < arguments.size())
            parsed.scale = arguments[++i].toLongLong();
        else if (a == u"--postgres"_s)
            parsed.postgres = true;
        else if (a == u"--postgres-conninfo"_s && i + 1 < arguments.size())
            parsed.postgresConninfo = arguments[++i];
        else if (a == u"--skip-sqlite"_s)
            parsed.skipSqlite = true;
        else if (a == u"--write-statements"_s && i + 1 < arguments.size())
            parsed.statementsDir = arguments[++i];
        else
            parsed.directory = a;
    }
    return parsed;
}

// Processes events until the window is exposed, at most `ms`.
void waitExposed(QWidget* window, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Scrolls the grid to the end, again while it grows, until it has painted its last row and
// every row of the result is fetched; milliseconds taken.
qint64 scrollToEnd(ui::RecordGrid* grid) {
    QElapsedTimer clock;
    clock.start();
    const ui::QueryTableModel* model = grid->tableModel();
    const db::Query* query = model->query();
    const auto done = [&] {
        return query->fetchedCount() >= model->rowCount() &&
               (model->expectedRowCount() >= 0 || !model->canFetchMore(QModelIndex()));
    };
    do {
        grid->scrollToBottom();
        QCoreApplication::processEvents();
    } while (!done() && clock.elapsed() < waitMs);
    return clock.elapsed();
}

// The grid's long work with its progress window, the export to Excel and Ctrl+End over the
// period's rows, each after `rerun` ran the screen again (no row read beyond the first
// ones): the longest stretch the screen did not answer, the whole time beside the same work
// run without serving events (as before it had a progress window), and the time from a
// click on Cancelar halfway to the screen answering.
void gridLongWork(TF_Consulta_Materiais_Nota_Entrada& screen, const std::function<void()>& rerun,
                  int runs) {
    const QTemporaryDir folder(QDir(u"/dev/shm"_s).exists()
                                   ? u"/dev/shm/bench_consultation-XXXXXX"_s
                                   : u"/tmp/bench_consultation-XXXXXX"_s);
    const QString workbook = folder.filePath(u"consulta.xlsx"_s);
    struct Operation {
        const char* name;
        std::function<void()> run;
    };
    const Operation operations[] = {
        {"export to Excel",
         [&] {
             ui::exportGridToXlsx(*screen.DBGrid1, workbook);
         }},
        {"Ctrl+End",
         [&] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
             QCoreApplication::sendEvent(screen.DBGrid1, &press);
         }},
    };
    std::printf("long work on the grid with its progress window, %d runs:\n", runs);
    for (const Operation& operation : operations) {
        std::vector<double> stalls;
        std::vector<double> ratios;
        std::vector<double> answers;
        for (int run = 1; run <= runs; ++run) {
            rerun();
            const LongWorkFigures before = measureLongWork(operation.run, -1, false);
            rerun();
            const LongWorkFigures now = measureLongWork(operation.run);
            rerun();
            const int cancelAt = int(now.wholeMs / 2);
            const LongWorkFigures cancelled = measureLongWork(operation.run, cancelAt);
            std::printf("  %s, run %d: without serving events %.0f ms (longest stall %.0f ms); "
                        "with the window %.0f ms (longest stall %.1f ms); Cancelar at %d ms: "
                        "the screen answered %.1f ms after the click\n",
                        operation.name, run, before.wholeMs, before.longestStallMs, now.wholeMs,
                        now.longestStallMs, cancelAt, cancelled.cancelAnswerMs);
            stalls.push_back(now.longestStallMs);
            ratios.push_back(now.wholeMs / std::max(before.wholeMs, 1.0));
            if (cancelled.cancelAnswerMs >= 0)
                answers.push_back(cancelled.cancelAnswerMs);
        }
        std::printf("  %s:\n", operation.name);
        printSpread("    longest stall of the screen, ms", stalls, "target <= 100");
        printSpread("    whole time / without serving events", ratios, "target <= 1.1");
        if (!answers.empty())
            printSpread("    Cancelar to the screen answering, ms", answers, "target <= 150");
        else
            std::printf("    Cancelar: the work ended before its window showed\n");
    }
}

// The consultation's statement as it was before its rows and totals were split: the
// totals on every row, computed over the whole result before the first row comes out.
QStringList singleStatement() {
    QStringList lines = consultation::rowsStatement();
    lines.first().replace(u"SELECT "_s, u"SELECT COUNT(1) OVER() QUANTIDADE_NOTAS,"
                                        "       SUM(NE.VALOR_TOTAL) OVER() VALOR_TOTAL_NOTAS,"
                                        "       SUM(IE.VALOR_TOTAL) OVER() VALOR_TOTAL_ITENS,"_s);
    for (QString& line : lines)
        line.replace(u"NE.VALOR_TOTAL,"_s, u"SUM(NE.VALOR_TOTAL) OVER(PARTITION BY "
                                           "NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL,"_s);
    return lines;
}

struct EngineRun {
    qint64 openMs = 0; // the statement run up to its first row
    qint64 readMs = 0; // every further row read
    int rows = 0;
};

// The engine alone: the screen's statement with its bound values on a query of its own,
// opened and read to the last row.
EngineRun engineRead(db::Query& screenQuery) {
    db::Query engine(screenQuery.databaseName());
    engine.setSql(screenQuery.sql());
    db::ParamList& params = screenQuery.params();
    for (qsizetype i = 0; i < params.count(); ++i)
        engine.paramByName(params[i].name()).setValue(params[i].value());
    EngineRun run;
    QElapsedTimer clock;
    clock.start();
    engine.open();
    run.openMs = clock.restart();
    run.rows = engine.recordCount();
    run.readMs = clock.elapsed();
    return run;
}

// The totals' aggregate as the engine runs it for the screen's bound filter, its values
// written in as literals.
QString totalsStatementFor(db::Query& rows, db::Backend backend) {
    db::Query totals(rows.databaseName());
    totals.setSql(ConsultationTotals::statement());
    for (const QString& name : totals.params().names())
        totals.paramByName(name).setValue(rows.paramByName(name).value());
    return ShellTiming::literalStatement(totals, backend);
}

// Prints a ratio's spread against its target.
void printRatio(const char* what, const std::vector<double>& ratios, double target) {
    const Spread spread = Spread::of(ratios);
    std::printf("ratio %s: min %.3f, median %.3f, max %.3f (target <= %.2f)\n", what, spread.min,
                spread.median, spread.max, target);
}

// A PostgreSQL database for the benchmark: a throwaway cluster with the database built now
// (its build timed), or the one the arguments name. Stops the cluster it started.
class PostgresDatabase {
public:
    explicit PostgresDatabase(const Arguments& arguments) {
        if (!arguments.postgresConninfo.isEmpty()) {
            m_conninfo = arguments.postgresConninfo;
            return;
        }
        // Short: the server's socket lives in the folder.
        m_cluster = u"/tmp/bcpg-%1"_s.arg(QCoreApplication::applicationPid());
        m_conninfo = script({u"start"_s, m_cluster}).trimmed();
        std::printf("PostgreSQL: throwaway cluster in %s; building %lld item lines with korva-erp "
                    "init --postgres ...\n",
                    qPrintable(m_cluster), static_cast<long long>(arguments.scale));
        QProcess init;
        init.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without it the tool would store a new role password in the user's settings.
        environment.insert(u"KORVA_ROLE_PASSWORD"_s, u"bench"_s);
        init.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        init.start(QStringLiteral(BENCH_ERP_TOOL),
                   {u"init"_s, u"--postgres"_s, m_conninfo, u"--scale"_s,
                    QString::number(arguments.scale), u"--seed"_s,
                    QString::number(BenchDatabase::seed)});
        if (!init.waitForFinished(-1) || init.exitStatus() != QProcess::NormalExit ||
            init.exitCode() != 0)
            throw Exception(u"korva-erp init --postgres failed"_s);
        m_initMs = clock.elapsed();
    }
    ~PostgresDatabase() {
        if (!m_cluster.isEmpty()) {
            try {
                script({u"stop"_s, m_cluster});
            } catch (const Exception& failure) {
                std::fprintf(stderr, "bench_consultation: %s\n", qPrintable(failure.message()));
            }
        }
    }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    const QString& conninfo() const { return m_conninfo; }
    qint64 initMs() const { return m_initMs; } // -1: built before

private:
    static QString script(const QStringList& arguments) {
        QProcess cluster;
        cluster.setProcessChannelMode(QProcess::SeparateChannels);
        cluster.start(QStringLiteral(BENCH_PG_CLUSTER_SCRIPT), arguments);
        if (!cluster.waitForFinished(180000) || cluster.exitStatus() != QProcess::NormalExit ||
            cluster.exitCode() != 0)
            throw Exception(u"pg-cluster.sh %1 failed: %2"_s.arg(
                arguments.join(u' '), QString::fromUtf8(cluster.readAllStandardError())));
        return QString::fromUtf8(cluster.readAllStandardOutput());
    }

    QString m_conninfo;
    QString m_cluster;
    qint64 m_initMs = -1;
};

// The screen on the PostgreSQL database beside psql running the engine's statements.
int runPostgres(const Arguments& arguments) {
    const PostgresDatabase server(arguments);
    QSqlDatabase host = QSqlDatabase::addDatabase(u"QPSQL"_s, u"bench_pg_host"_s);
    const auto removeHost = qScopeGuard([&host] {
        host.close();
        host = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"bench_pg_host"_s);
    });
    const QString password = erp::erpLoginPassword();
    erp::openErpServerDatabase(host, server.conninfo(), u"COMPRADOR"_s, password);
    QDate referenceDay;
    qint64 itemLines = 0;
    {
        QSqlQuery build(host);
        if (!build.exec(u"SELECT data_referencia, escala FROM public.erp_build"_s) || !build.next())
            throw Exception(u"No build record in the PostgreSQL database"_s);
        referenceDay = build.value(0).toDate();
        itemLines = build.value(1).toLongLong();
    }
    const QDate first = referenceDay.addDays(-periodDays);
    const QDate last = referenceDay.addDays(-1);
    std::printf("PostgreSQL database: %lld item lines, reference day %s, period %s .. %s\n",
                static_cast<long long>(itemLines), qPrintable(referenceDay.toString(Qt::ISODate)),
                qPrintable(first.toString(Qt::ISODate)), qPrintable(last.toString(Qt::ISODate)));
    if (server.initMs() >= 0)
        std::printf("korva-erp init --postgres, %lld item lines: %.1f s (target < 120 s)\n",
                    static_cast<long long>(itemLines), double(server.initMs()) / 1000.0);

    TDataModule_Library dataModule(QCoreApplication::applicationDirPath());
    dataModule.Database1.setHandle(&host);
    const auto release = qScopeGuard([&dataModule] { dataModule.Database1.setHandle(nullptr); });
    QStringList failures;
    ui::setExceptionHandler([&failures](const Exception& e) { failures << e.message(); });
    std::unique_ptr<TF_Consulta_Materiais_Nota_Entrada> screen(
        TF_Global_Form::create<TF_Consulta_Materiais_Nota_Entrada>());
    screen->show();
    waitExposed(screen.get(), 10000);
    screen->TarvikDateTimeEdit1->setDate(first);
    screen->TarvikDateTimeEdit2->setDate(last);
    QCoreApplication::processEvents();

    FirstPaintProbe probe(screen->DBGrid1);
    struct Click {
        qint64 paintedMs = -1;
        qint64 totalsMs = -1;
    };
    const auto click = [&] {
        Click result;
        result.paintedMs = probe.clickAndWait(screen->SpeedButton3, waitMs).paintedMs;
        while (screen->Q_Totais.isPending() && probe.sinceClick() < waitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents(); // the panel's paint
        if (screen->totals())
            result.totalsMs = probe.sinceClick();
        return result;
    };
    resetPeakMemory();
    const double memoryBefore = peakMemoryMiB();
    const Click warmUp = click();
    const double memoryFirstPaint = peakMemoryMiB();
    if (!failures.isEmpty() || warmUp.paintedMs < 0 || warmUp.totalsMs < 0) {
        std::fprintf(stderr,
                     "bench_consultation: the screen did not show rows and totals on "
                     "PostgreSQL: %s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }
    const qint64 selected = screen->totals()->lines;

    // psql: the rows' and the totals' statements as the engine translates them for the server,
    // as the host's user.
    const QString rowsStatement =
        ShellTiming::literalStatement(screen->Q_Consulta_Material, db::Backend::PostgreSQL);
    const QString totalsStatement =
        totalsStatementFor(screen->Q_Consulta_Material, db::Backend::PostgreSQL);
    if (arguments.showStatement)
        std::printf("statements run by psql:\n%s;\n%s;\n", qPrintable(rowsStatement),
                    qPrintable(totalsStatement));
    if (!arguments.statementsDir.isEmpty()) {
        for (const auto& [name, sql] : {std::pair(u"rows.sql"_s, rowsStatement),
                                        std::pair(u"totals.sql"_s, totalsStatement)}) {
            QFile file(QDir(arguments.statementsDir).filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(sql.toUtf8() + ";\n") < 0)
                throw Exception(u"Cannot write %1"_s.arg(file.fileName()));
        }
    }
    const PsqlTiming psql(server.conninfo() + u" user=comprador"_s, password);
    const QString psqlCount =
        psql.firstLine(u"SELECT COUNT(*) FROM ("_s + rowsStatement + u") AS rows_statement"_s);
    const qint64 startup = psql.run(u"SELECT 1"_s);
    psql.run(rowsStatement); // warm-up
    // psql's first rows as the engine asks for them: a cursor's first batch.
    const QString firstBatch = u"BEGIN; DECLARE bench_rows NO SCROLL CURSOR FOR "_s +
                               rowsStatement + u"; FETCH 100 FROM bench_rows; COMMIT"_s;

    struct Run {
        Click screen;
        qint64 psqlRowsMs = 0;
        qint64 psqlTotalsMs = 0;
        qint64 psqlFirstBatchMs = 0;
    };
    std::vector<Run> runs;
    for (int run = 0; run < std::max(3, arguments.runs); ++run) {
        Run r;
        r.screen = click();
        r.psqlRowsMs = psql.run(rowsStatement);
        r.psqlTotalsMs = psql.run(totalsStatement);
        r.psqlFirstBatchMs = psql.run(firstBatch);
        runs.push_back(r);
    }
    if (!failures.isEmpty() || std::any_of(runs.begin(), runs.end(), [](const Run& r) {
            return r.screen.paintedMs < 0 || r.screen.totalsMs < 0;
        })) {
        std::fprintf(stderr,
                     "bench_consultation: a PostgreSQL run did not show rows and totals: "
                     "%s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }
    std::printf("PostgreSQL selected lines: %lld (psql count %s)\n",
                static_cast<long long>(selected), qPrintable(psqlCount));
    std::vector<double> paintRatios;
    std::vector<double> totalsRatios;
    std::vector<double> totalsAloneRatios;
    std::vector<double> firstBatchRatios;
    std::vector<double> paints;
    std::vector<double> shown;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        paints.push_back(double(r.screen.paintedMs));
        shown.push_back(double(r.screen.totalsMs));
        paintRatios.push_back(double(r.screen.paintedMs) /
                              double(std::max<qint64>(r.psqlRowsMs, 1)));
        totalsRatios.push_back(double(r.screen.totalsMs) /
                               double(std::max<qint64>(r.psqlRowsMs + r.psqlTotalsMs, 1)));
        totalsAloneRatios.push_back(double(r.screen.totalsMs) /
                                    double(std::max<qint64>(r.psqlTotalsMs, 1)));
        firstBatchRatios.push_back(double(r.screen.paintedMs) /
                                   double(std::max<qint64>(r.psqlFirstBatchMs, 1)));
        std::printf("  run %zu: first rows painted %lld ms, totals shown %lld ms; psql rows' "
                    "statement %lld ms, totals' statement %lld ms, a cursor's first 100 rows "
                    "%lld ms\n",
                    i + 1, static_cast<long long>(r.screen.paintedMs),
                    static_cast<long long>(r.screen.totalsMs), static_cast<long long>(r.psqlRowsMs),
                    static_cast<long long>(r.psqlTotalsMs),
                    static_cast<long long>(r.psqlFirstBatchMs));
    }
    std::printf("  psql start, login and exit alone (SELECT 1): %lld ms\n",
                static_cast<long long>(startup));
    const Spread paint = Spread::of(paints);
    const Spread total = Spread::of(shown);
    std::printf("PostgreSQL first rows painted (min/median/max): %.0f / %.0f / %.0f ms\n",
                paint.min, paint.median, paint.max);
    std::printf("PostgreSQL totals shown (min/median/max):       %.0f / %.0f / %.0f ms\n",
                total.min, total.median, total.max);
    const Spread paintRatio = Spread::of(paintRatios);
    const Spread totalsRatio = Spread::of(totalsRatios);
    std::printf("ratio first rows painted / psql rows' statement: min %.3f, median %.3f, max "
                "%.3f (target <= 1.20)\n",
                paintRatio.min, paintRatio.median, paintRatio.max);
    std::printf("ratio totals shown / psql rows' and totals' statements: min %.3f, median %.3f, "
                "max %.3f\n",
                totalsRatio.min, totalsRatio.median, totalsRatio.max);
    printRatio("totals shown / psql totals' aggregate alone", totalsAloneRatios, 1.1);
    const Spread firstBatchRatio = Spread::of(firstBatchRatios);
    std::printf("ratio first rows painted / psql cursor's first 100 rows: min %.3f, median %.3f, "
                "max %.3f\n",
                firstBatchRatio.min, firstBatchRatio.median, firstBatchRatio.max);
    const double memoryRuns = peakMemoryMiB();
    // The grid read to its end (every batch of the cursor fetched), the engine alone reading
    // the same rows and psql's whole rows' statement, in turns.
    std::vector<double> scrollRatios;
    std::vector<double> engineRatios;
    int fetched = 0;
    for (int run = 0; run < std::max(3, arguments.runs); ++run) {
        click();
        const qint64 scrollMs = scrollToEnd(screen->DBGrid1);
        fetched = screen->Q_Consulta_Material.fetchedCount();
        screen->Q_Consulta_Material.close();
        const EngineRun engine = engineRead(screen->Q_Consulta_Material);
        const qint64 psqlRowsMs = std::max<qint64>(psql.run(rowsStatement), 1);
        std::printf("  scroll run %d: grid to its last row (%d rows) %lld ms; engine alone "
                    "%lld ms; psql rows' statement %lld ms\n",
                    run + 1, fetched, static_cast<long long>(scrollMs),
                    static_cast<long long>(engine.openMs + engine.readMs),
                    static_cast<long long>(psqlRowsMs));
        scrollRatios.push_back(double(scrollMs) / double(psqlRowsMs));
        engineRatios.push_back(double(engine.openMs + engine.readMs) / double(psqlRowsMs));
    }
    printRatio("PostgreSQL grid to its last row / psql rows' statement", scrollRatios, 1.2);
    printRatio("PostgreSQL engine reading every row / psql rows' statement", engineRatios, 1.3);
    std::printf("PostgreSQL peak memory (VmHWM): %.0f MiB before the first run, %.0f MiB after "
                "the first paint, %.0f MiB after every run, %.0f MiB after scrolling to the end\n",
                memoryBefore, memoryFirstPaint, memoryRuns, peakMemoryMiB());
    screen.reset();
    return 0;
}

int runBenchmark(const Arguments& arguments) {
    std::optional<QTemporaryDir> temporary;
    if (arguments.directory.isEmpty())
        temporary.emplace(u"/tmp/bench_consultation-XXXXXX"_s);
    const QString directory = temporary ? temporary->path() : arguments.directory;
    const BenchDatabase database = BenchDatabase::ensure(directory, arguments.scale);
    const QDate first = database.referenceDay.addDays(-periodDays);
    const QDate last = database.referenceDay.addDays(-1);
    std::printf("database: %s (%s), %lld item lines, reference day %s\n", qPrintable(directory),
                database.built ? "built now" : "reused", static_cast<long long>(database.scale),
                qPrintable(database.referenceDay.toString(Qt::ISODate)));
    std::printf("period: %s .. %s (%d days)\n", qPrintable(first.toString(Qt::ISODate)),
                qPrintable(last.toString(Qt::ISODate)), periodDays);

    QSqlDatabase host = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_host"_s);
    erp::openErpDatabase(host, directory, u"COMPRADOR"_s);
    erp::mapErpFilesIntoMemory(host); // as the demo host opens it
    TDataModule_Library dataModule(QCoreApplication::applicationDirPath());
    dataModule.Database1.setHandle(&host);
    QStringList failures;
    ui::setExceptionHandler([&failures](const Exception& e) { failures << e.message(); });

    std::unique_ptr<TF_Consulta_Materiais_Nota_Entrada> screen(
        TF_Global_Form::create<TF_Consulta_Materiais_Nota_Entrada>());
    screen->show();
    waitExposed(screen.get(), 10000);
    screen->TarvikDateTimeEdit1->setDate(first);
    screen->TarvikDateTimeEdit2->setDate(last);
    QCoreApplication::processEvents();
    const double memoryBefore = peakMemoryMiB();
    const double anonymousBefore = anonymousMemoryMiB();

    // A first click warms the caches up and gives the memory after the first paint and the
    // parameters as the screen binds them.
    FirstPaintProbe probe(screen->DBGrid1);
    struct Click {
        FirstPaintProbe::Timing timing;
        qint64 totalsMs = -1; // the totals panel got its figures
        CpuTime cpu;
    };
    const auto click = [&] {
        const CpuTime before = CpuTime::of(RUSAGE_SELF);
        Click result;
        result.timing = probe.clickAndWait(screen->SpeedButton3, waitMs);
        while (screen->Q_Totais.isPending() && probe.sinceClick() < waitMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents(); // the panel's paint
        if (screen->totals())
            result.totalsMs = probe.sinceClick();
        result.cpu = CpuTime::of(RUSAGE_SELF) - before;
        return result;
    };
    const Click warmUp = click();
    const double memoryFirstPaint = peakMemoryMiB();
    if (!failures.isEmpty() || warmUp.timing.paintedMs < 0 || warmUp.totalsMs < 0 ||
        screen->Q_Consulta_Material.isEmpty()) {
        std::fprintf(stderr, "bench_consultation: the screen did not show rows and totals: %s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }
    const qint64 selected = screen->totals()->lines;

    // The shell: the same statement, its parameters as the screen bound them.
    const ShellTiming shell(
        u"/usr/bin/sqlite3"_s, directory,
        {erp::erpExtensionPath() + u" sqlite3_korvaerp_init"_s,
         QStringLiteral(BENCH_ORAFUNCTIONS_PATH) + u" sqlite3_orafunctions_init"_s});
    db::Query single(u"Data_Base"_s);
    single.setSql(singleStatement());
    for (const QString& name : screen->Q_Consulta_Material.params().names())
        single.paramByName(name).setValue(screen->Q_Consulta_Material.paramByName(name).value());
    const QString statement = ShellTiming::literalStatement(single);
    if (arguments.showStatement)
        std::printf("statement run by the shell:\n%s;\n", qPrintable(statement));
    const QString shellCount = shell.firstLine(u"SELECT COUNT(*) FROM ("_s + statement + u")"_s);
    const qint64 startup = shell.run(u"SELECT 1;\n"_s);
    const QString shellScript = ShellTiming::discardingRows(statement);
    shell.run(shellScript); // warm-up
    // The floors: the rows' statement alone and the totals' aggregate alone.
    const QString rowsScript =
        ShellTiming::discardingRows(ShellTiming::literalStatement(screen->Q_Consulta_Material));
    const QString totalsScript = ShellTiming::discardingRows(
        totalsStatementFor(screen->Q_Consulta_Material, db::Backend::SQLite));
    const auto runShell = [&] {
        const CpuTime before = CpuTime::of(RUSAGE_CHILDREN);
        const qint64 elapsed = shell.run(shellScript);
        return std::pair(elapsed, CpuTime::of(RUSAGE_CHILDREN) - before);
    };

    // Screen and shell in turn, so that a change in the machine's load hits both alike.
    std::vector<Click> clicks;
    std::vector<std::pair<qint64, CpuTime>> shellRuns;
    std::vector<qint64> shellTotalsRuns;
    for (int run = 0; run < arguments.runs; ++run) {
        clicks.push_back(click());
        shellRuns.push_back(runShell());
        shellTotalsRuns.push_back(std::max<qint64>(shell.run(totalsScript), 1));
    }
    if (!failures.isEmpty() || std::any_of(clicks.begin(), clicks.end(), [](const Click& c) {
            return c.timing.paintedMs < 0 || c.totalsMs < 0;
        })) {
        std::fprintf(stderr, "bench_consultation: a run did not show rows and totals: %s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }

    // Scrolling to the end and the engine alone, in turns. The memory is taken after the
    // first scroll, before an engine run holds a second copy of the rows; the screen's result
    // is closed before each engine run for the same reason.
    struct ScrollRun {
        qint64 scrollMs = 0;
        EngineRun engine;
        qint64 shellRowsMs = 1;
    };
    std::vector<ScrollRun> scrollRuns;
    double memoryEnd = -1;
    double anonymousEnd = -1;
    int fetched = 0;
    for (int run = 0; run < std::max(3, arguments.runs); ++run) {
        ScrollRun timing;
        if (click().timing.paintedMs < 0)
            break;
        timing.scrollMs = scrollToEnd(screen->DBGrid1);
        if (run == 0) {
            memoryEnd = peakMemoryMiB();
            anonymousEnd = anonymousMemoryMiB();
            fetched = screen->Q_Consulta_Material.fetchedCount();
        }
        screen->Q_Consulta_Material.close();
        timing.engine = engineRead(screen->Q_Consulta_Material);
        timing.shellRowsMs = std::max<qint64>(shell.run(rowsScript), 1);
        scrollRuns.push_back(timing);
    }
    if (!failures.isEmpty() || scrollRuns.size() < 3) {
        std::fprintf(stderr, "bench_consultation: a scroll run failed: %s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }

    std::printf("selected lines: %lld (shell count %s, grid rows after scrolling %d)\n",
                static_cast<long long>(selected), qPrintable(shellCount), fetched);
    std::vector<double> paintRatios;
    std::vector<double> totalsRatios;
    std::vector<double> totalsAloneRatios;
    for (size_t i = 0; i < clicks.size(); ++i) {
        const Click& c = clicks[i];
        const auto& [shellMs, shellCpu] = shellRuns[i];
        const double shellTime = double(std::max<qint64>(shellMs, 1));
        paintRatios.push_back(double(c.timing.paintedMs) / shellTime);
        totalsRatios.push_back(double(c.totalsMs) / shellTime);
        totalsAloneRatios.push_back(double(c.totalsMs) / double(shellTotalsRuns[i]));
        std::printf("  run %zu: screen query open %lld ms, first rows painted %lld ms, totals "
                    "shown %lld ms (cpu user %lld, system %lld); shell %lld ms (cpu user %lld, "
                    "system %lld), its totals' aggregate alone %lld ms\n",
                    i + 1, static_cast<long long>(c.timing.handlerMs),
                    static_cast<long long>(c.timing.paintedMs), static_cast<long long>(c.totalsMs),
                    static_cast<long long>(c.cpu.user), static_cast<long long>(c.cpu.system),
                    static_cast<long long>(shellMs), static_cast<long long>(shellCpu.user),
                    static_cast<long long>(shellCpu.system),
                    static_cast<long long>(shellTotalsRuns[i]));
    }
    std::printf("  shell start, extensions and exit alone (SELECT 1): %lld ms\n",
                static_cast<long long>(startup));
    const auto printRatios = [](const char* what, const std::vector<double>& ratios,
                                double target) {
        const Spread spread = Spread::of(ratios);
        std::printf("ratio %s / shell's single statement: min %.3f, median %.3f, max %.3f "
                    "(target <= %.2f)\n",
                    what, spread.min, spread.median, spread.max, target);
    };
    printRatios("first rows painted", paintRatios, 0.2);
    printRatios("totals shown", totalsRatios, 1.0);
    printRatio("totals shown / shell's totals aggregate alone", totalsAloneRatios, 1.1);
    // The peak counts the database's pages mapped into memory as the host maps them; the
    // grid's own memory is anonymous.
    std::printf("peak memory (VmHWM, with the mapped database pages): %.1f MiB with the screen "
                "open, %.1f MiB after the first paint, %.1f MiB after scrolling to the end of %d "
                "rows\n",
                memoryBefore, memoryFirstPaint, memoryEnd, fetched);
    const double perRow = (anonymousEnd - anonymousBefore) * 1024 * 1024 / std::max(fetched, 1);
    std::printf("anonymous memory (RssAnon): %.1f MiB with the screen open, %.1f MiB scrolled to "
                "the end; per row %.0f bytes; a scrolled result of 200,000 rows: %.1f MiB "
                "(target < 100)\n",
                anonymousBefore, anonymousEnd, perRow,
                anonymousBefore + perRow * 200000 / (1024 * 1024));
    std::vector<double> scrollMs;
    std::vector<double> engineMs;
    std::vector<double> ratios;
    std::vector<double> engineShellRatios;
    for (size_t i = 0; i < scrollRuns.size(); ++i) {
        const ScrollRun& r = scrollRuns[i];
        std::printf(
            "  scroll run %zu: grid to its last row %lld ms; engine alone: opening %lld ms, "
            "reading the %d rows %lld ms; shell rows' statement alone %lld ms\n",
            i + 1, static_cast<long long>(r.scrollMs), static_cast<long long>(r.engine.openMs),
            r.engine.rows, static_cast<long long>(r.engine.readMs),
            static_cast<long long>(r.shellRowsMs));
        scrollMs.push_back(double(r.scrollMs));
        engineMs.push_back(double(r.engine.readMs));
        ratios.push_back(double(r.scrollMs) / double(std::max<qint64>(r.engine.readMs, 1)));
        engineShellRatios.push_back(double(r.engine.openMs + r.engine.readMs) /
                                    double(r.shellRowsMs));
    }
    printRatio("engine reading every row / shell's rows' statement alone", engineShellRatios, 1.3);
    const Spread scroll = Spread::of(scrollMs);
    const Spread engine = Spread::of(engineMs);
    const Spread ratio = Spread::of(ratios);
    std::printf("scroll to the end (min/median/max of %zu): %.0f / %.0f / %.0f ms\n",
                scrollRuns.size(), scroll.min, scroll.median, scroll.max);
    std::printf("engine alone reading the rows:        %.0f / %.0f / %.0f ms\n", engine.min,
                engine.median, engine.max);
    std::printf("ratio scroll / engine: %.2f / %.2f / %.2f (target <= 2.00)\n", ratio.min,
                ratio.median, ratio.max);
    gridLongWork(
        *screen, [&] { click(); }, arguments.runs);
    if (!failures.isEmpty()) {
        std::fprintf(stderr, "bench_consultation: the grid's long work failed: %s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }
    screen.reset();
    dataModule.Database1.setHandle(nullptr);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_consultation", [](const QStringList& list) {
        const Arguments arguments = parse(list);
        int code = arguments.skipSqlite ? 0 : runBenchmark(arguments);
        if (code == 0 && (arguments.postgres || !arguments.postgresConninfo.isEmpty()))
            code = runPostgres(arguments);
        return code;
    });
}
