// The consultation screen "Consulta Materiais Nota Entrada" on a stand-in ERP database of
// 1,000,000 item lines, with a period of 73 days (about a fifth of the generated year):
//  - time from the click on the run button to the first painted rows of the grid, and to
//    the totals shown under it,
//  - beside them, the time the sqlite3 shell takes to run the single statement that gave
//    rows and totals together before they were split, to completion on the same files (the
//    ERP extension and the engine's function pack loaded, the parameters written in as
//    literals, the rows written to /dev/null); each run's ratios, as min/median/max,
//  - the process's peak memory after the first paint and after scrolling to the end.
// Prints figures, asserts nothing. Build it optimised.
//   bench_consultation [DIR] [--runs N] [--scale ITEMS] [--show-statement]
// DIR keeps the database for later runs (reused when it holds one, whatever its scale; keep
// it under /tmp); without it a temporary one is built and removed. --scale sets the item
// lines of a new build (a smaller one for profiling). Screen and shell runs alternate; the
// CPU times beside them help to read the figures on a busy machine.

#include "BenchDatabase.h"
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
#include <QFile>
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

// Peak resident memory of this process so far, in MiB.
double peakMemoryMiB() {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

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

// The consultation's statement as it was before its rows and totals were split: the
// totals on every row, computed over the whole result before the first row comes out.
QStringList singleStatement() {
    QStringList lines = TF_Consulta_Materiais_Nota_Entrada::consultationStatement();
    lines.first().replace(u"SELECT "_s, u"SELECT COUNT(1) OVER() QUANTIDADE_NOTAS,"
                                        "       SUM(NE.VALOR_TOTAL) OVER() VALOR_TOTAL_NOTAS,"
                                        "       SUM(IE.VALOR_TOTAL) OVER() VALOR_TOTAL_ITENS,"_s);
    for (QString& line : lines)
        line.replace(u"NE.VALOR_TOTAL,"_s, u"SUM(NE.VALOR_TOTAL) OVER(PARTITION BY "
                                           "NE.SEQUENCIAL_NOTA_ENTRADA) VALOR_TOTAL,"_s);
    return lines;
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
    const auto runShell = [&] {
        const CpuTime before = CpuTime::of(RUSAGE_CHILDREN);
        const qint64 elapsed = shell.run(shellScript);
        return std::pair(elapsed, CpuTime::of(RUSAGE_CHILDREN) - before);
    };

    // Screen and shell in turn, so that a change in the machine's load hits both alike.
    std::vector<Click> clicks;
    std::vector<std::pair<qint64, CpuTime>> shellRuns;
    for (int run = 0; run < arguments.runs; ++run) {
        clicks.push_back(click());
        shellRuns.push_back(runShell());
    }
    if (!failures.isEmpty() || std::any_of(clicks.begin(), clicks.end(), [](const Click& c) {
            return c.timing.paintedMs < 0 || c.totalsMs < 0;
        })) {
        std::fprintf(stderr, "bench_consultation: a run did not show rows and totals: %s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }

    // Everything fetched through the grid.
    const qint64 scrolled = scrollToEnd(screen->DBGrid1);
    const double memoryEnd = peakMemoryMiB();
    const int fetched = screen->Q_Consulta_Material.fetchedCount();

    std::printf("selected lines: %lld (shell count %s, grid rows after scrolling %d)\n",
                static_cast<long long>(selected), qPrintable(shellCount), fetched);
    std::vector<double> paintRatios;
    std::vector<double> totalsRatios;
    for (size_t i = 0; i < clicks.size(); ++i) {
        const Click& c = clicks[i];
        const auto& [shellMs, shellCpu] = shellRuns[i];
        const double shellTime = double(std::max<qint64>(shellMs, 1));
        paintRatios.push_back(double(c.timing.paintedMs) / shellTime);
        totalsRatios.push_back(double(c.totalsMs) / shellTime);
        std::printf("  run %zu: screen query open %lld ms, first rows painted %lld ms, totals "
                    "shown %lld ms (cpu user %lld, system %lld); shell %lld ms (cpu user %lld, "
                    "system %lld)\n",
                    i + 1, static_cast<long long>(c.timing.handlerMs),
                    static_cast<long long>(c.timing.paintedMs), static_cast<long long>(c.totalsMs),
                    static_cast<long long>(c.cpu.user), static_cast<long long>(c.cpu.system),
                    static_cast<long long>(shellMs), static_cast<long long>(shellCpu.user),
                    static_cast<long long>(shellCpu.system));
    }
    std::printf("  shell start, extensions and exit alone (SELECT 1): %lld ms\n",
                static_cast<long long>(startup));
    const auto printRatios = [](const char* what, std::vector<double> ratios, double target) {
        std::sort(ratios.begin(), ratios.end());
        std::printf("ratio %s / shell's single statement: min %.3f, median %.3f, max %.3f "
                    "(target <= %.2f)\n",
                    what, ratios.front(), ratios[ratios.size() / 2], ratios.back(), target);
    };
    printRatios("first rows painted", paintRatios, 0.2);
    printRatios("totals shown", totalsRatios, 1.0);
    std::printf("peak memory (VmHWM): %.1f MiB with the screen open, %.1f MiB after the first "
                "paint, %.1f MiB after scrolling to the end (%lld ms)\n",
                memoryBefore, memoryFirstPaint, memoryEnd, static_cast<long long>(scrolled));
    screen.reset();
    dataModule.Database1.setHandle(nullptr);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && qstrcmp(argv[1], "--build") == 0) {
        QCoreApplication app(argc, argv);
        try {
            BenchDatabase::build(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
        } catch (const Exception& failure) {
            std::fprintf(stderr, "bench_consultation: %s\n", qPrintable(failure.message()));
            return 1;
        }
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return runBenchmark(parse(QCoreApplication::arguments()));
    } catch (const Exception& failure) {
        std::fprintf(stderr, "bench_consultation: %s\n", qPrintable(failure.message()));
        return 1;
    }
}
