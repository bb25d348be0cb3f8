// The consultation screen "Consulta Materiais Nota Entrada" on a stand-in ERP database of
// 1,000,000 item lines, with a period of 73 days (about a fifth of the generated year):
//  - time from the click on the run button to the first painted rows of the grid,
//  - beside it, the time the sqlite3 shell takes to run the same translated statement to
//    completion on the same files (the ERP extension and the engine's function pack loaded,
//    the parameters written in as literals, the rows written to /dev/null), best of runs,
//  - the process's peak memory after the first paint and after scrolling to the end.
// Prints figures, asserts nothing. Build it optimised.
//   bench_consultation [DIR] [--runs N] [--scale ITEMS] [--show-statement]
// DIR keeps the database for later runs (reused when it holds one, whatever its scale; keep
// it under /tmp); without it a temporary one is built and removed. --scale sets the item
// lines of a new build (a smaller one for profiling). Screen and shell runs alternate; the
// CPU times beside them help to read the figures on a busy machine.

#include "BenchDatabase.h"
#include "BenchFigures.h"
#include "BenchMain.h"
#include "ConsultaMateriaisNotaEntrada.h"
#include "DataModuleLibrary.h"
#include "DateEdit.h"
#include "ErpConnection.h"
#include "Exception.h"
#include "FirstPaintProbe.h"
#include "GuardedBinding.h"
#include "QueryTableModel.h"
#include "RecordGrid.h"
#include "ShellTiming.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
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

// Scrolls the grid down until it has every row; milliseconds taken.
qint64 scrollToEnd(ui::RecordGrid* grid) {
    QElapsedTimer clock;
    clock.start();
    const ui::QueryTableModel* model = grid->tableModel();
    while (model->canFetchMore(QModelIndex()) && clock.elapsed() < waitMs) {
        grid->scrollToBottom();
        QCoreApplication::processEvents();
    }
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    return clock.elapsed();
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

    // A first click warms the caches up and gives the memory after the first paint and the
    // parameters as the screen binds them.
    FirstPaintProbe probe(screen->DBGrid1);
    const auto click = [&] {
        const CpuTime before = CpuTime::of(RUSAGE_SELF);
        const FirstPaintProbe::Timing timing = probe.clickAndWait(screen->SpeedButton3, waitMs);
        return std::pair(timing, CpuTime::of(RUSAGE_SELF) - before);
    };
    const FirstPaintProbe::Timing warmUp = click().first;
    const double memoryFirstPaint = peakMemoryMiB();
    if (!failures.isEmpty() || warmUp.paintedMs < 0 || screen->Q_Consulta_Material.isEmpty()) {
        std::fprintf(stderr, "bench_consultation: the screen did not paint rows: %s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }
    const qint64 selected =
        screen->Q_Consulta_Material.fieldByName(u"QUANTIDADE_NOTAS"_s).asInteger();

    // The shell: the same statement, its parameters as the screen bound them.
    const ShellTiming shell(
        u"/usr/bin/sqlite3"_s, directory,
        {erp::erpExtensionPath() + u" sqlite3_korvaerp_init"_s,
         QStringLiteral(BENCH_ORAFUNCTIONS_PATH) + u" sqlite3_orafunctions_init"_s});
    const QString statement = ShellTiming::literalStatement(screen->Q_Consulta_Material);
    if (arguments.showStatement)
        std::printf("statement run by the shell:\n%s;\n", qPrintable(statement));
    const QString shellCount = shell.firstLine(u"SELECT COUNT(*) FROM ("_s + statement + u")"_s);
    const qint64 startup = shell.run(u"SELECT 1;\n"_s);
    const QString shellScript = ShellTiming::discardingRows(statement);
    shell.run(shellScript); // warm-up
    const auto runShell = [&] {
        const CpuTime before = CpuTime::of(RUSAGE_CHILDREN);
        const qint64 elapsed = shell.run(shellScript);
        return std::pair(elapsed, CpuTime::of(RUSAGE_CHILDREN) - before);
    };

    // Screen and shell in turn, so that a change in the machine's load hits both alike.
    std::vector<std::pair<FirstPaintProbe::Timing, CpuTime>> clicks;
    std::vector<std::pair<qint64, CpuTime>> shellRuns;
    for (int run = 0; run < arguments.runs; ++run) {
        clicks.push_back(click());
        shellRuns.push_back(runShell());
    }
    if (!failures.isEmpty() || std::any_of(clicks.begin(), clicks.end(),
                                           [](const auto& c) { return c.first.paintedMs < 0; })) {
        std::fprintf(stderr, "bench_consultation: a run did not paint rows: %s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }

    // Everything fetched through the grid.
    const qint64 scrolled = scrollToEnd(screen->DBGrid1);
    const double memoryEnd = peakMemoryMiB();
    const int fetched = screen->Q_Consulta_Material.fetchedCount();

    const qint64 bestPaint =
        std::min_element(clicks.begin(), clicks.end(), [](const auto& a, const auto& b) {
            return a.first.paintedMs < b.first.paintedMs;
        })->first.paintedMs;
    const qint64 bestShell =
        std::min_element(shellRuns.begin(), shellRuns.end(), [](const auto& a, const auto& b) {
            return a.first < b.first;
        })->first;

    std::printf("selected lines: %lld (shell count %s, grid rows after scrolling %d)\n",
                static_cast<long long>(selected), qPrintable(shellCount), fetched);
    for (size_t i = 0; i < clicks.size(); ++i) {
        const auto& [timing, cpu] = clicks[i];
        const auto& [shellMs, shellCpu] = shellRuns[i];
        std::printf("  run %zu: screen query open %lld ms, paint event %lld ms, painted %lld ms "
                    "(cpu user %lld, system %lld); shell %lld ms (cpu user %lld, system %lld)\n",
                    i + 1, static_cast<long long>(timing.handlerMs),
                    static_cast<long long>(timing.paintStartMs),
                    static_cast<long long>(timing.paintedMs), static_cast<long long>(cpu.user),
                    static_cast<long long>(cpu.system), static_cast<long long>(shellMs),
                    static_cast<long long>(shellCpu.user), static_cast<long long>(shellCpu.system));
    }
    std::printf("  shell start, extensions and exit alone (SELECT 1): %lld ms\n",
                static_cast<long long>(startup));
    std::printf("first paint (best of %d):  %7lld ms\n", arguments.runs,
                static_cast<long long>(bestPaint));
    std::printf("sqlite3 shell (best of %d): %7lld ms\n", arguments.runs,
                static_cast<long long>(bestShell));
    std::printf("ratio first paint / shell: %.2f (target <= 1.20)\n",
                double(bestPaint) / double(std::max<qint64>(bestShell, 1)));
    std::printf("peak memory (VmHWM): %.1f MiB with the screen open, %.1f MiB after the first "
                "paint, %.1f MiB after scrolling to the end (%lld ms)\n",
                memoryBefore, memoryFirstPaint, memoryEnd, static_cast<long long>(scrolled));
    screen.reset();
    dataModule.Database1.setHandle(nullptr);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_consultation",
                     [](const QStringList& arguments) { return runBenchmark(parse(arguments)); });
}
