// The consultation screen "Consulta Materiais Nota Entrada" on a stand-in ERP database of
// 1,000,000 item lines, with a period of 73 days (about a fifth of the generated year):
//  - time from the click on the run button to the first painted rows of the grid,
//  - beside it, the time the sqlite3 shell takes to run the same translated statement to
//    completion on the same files (the ERP extension and the engine's function pack loaded,
//    the parameters written in as literals, the rows written to /dev/null), best of runs,
//  - the process's peak memory after the first paint and after scrolling to the end.
// Prints figures, asserts nothing. Build it optimised.
//   bench_consultation [DIR] [--runs N] [--scale ITEMS]
// DIR keeps the database for later runs (reused when it holds one; keep it under /tmp);
// without it a temporary one is built and removed.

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

struct Arguments {
    QString directory;
    int runs = 3;
    qint64 scale = defaultScale;
};

Arguments parse(const QStringList& arguments) {
    Arguments parsed;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--runs"_s && i + 1 < arguments.size())
            parsed.runs = std::max(1, arguments[++i].toInt());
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
    QTemporaryDir temporary(u"/tmp/bench_consultation-XXXXXX"_s);
    const QString directory =
        arguments.directory.isEmpty() ? temporary.path() : arguments.directory;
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

    // The screen: click, first painted rows.
    FirstPaintProbe probe(screen->DBGrid1);
    std::vector<FirstPaintProbe::Timing> clicks;
    double memoryFirstPaint = 0;
    qint64 selected = -1;
    for (int run = 0; run < arguments.runs; ++run) {
        clicks.push_back(probe.clickAndWait(screen->SpeedButton3, waitMs));
        if (run == 0) {
            memoryFirstPaint = peakMemoryMiB();
            if (screen->Q_Consulta_Material.isActive() && !screen->Q_Consulta_Material.isEmpty())
                selected =
                    screen->Q_Consulta_Material.fieldByName(u"QUANTIDADE_NOTAS"_s).asInteger();
        }
    }
    if (!failures.isEmpty() || clicks.front().paintedMs < 0) {
        std::fprintf(stderr, "bench_consultation: the screen did not paint rows: %s\n",
                     qPrintable(failures.join(u" | "_s)));
        return 1;
    }

    // The shell: the same statement, its parameters as the screen bound them.
    const ShellTiming shell(
        u"/usr/bin/sqlite3"_s, directory,
        {erp::erpExtensionPath() + u" sqlite3_korvaerp_init"_s,
         QStringLiteral(BENCH_ORAFUNCTIONS_PATH) + u" sqlite3_orafunctions_init"_s});
    const QString statement = ShellTiming::literalStatement(screen->Q_Consulta_Material);
    const QString shellCount = shell.firstLine(u"SELECT COUNT(*) FROM ("_s + statement + u")"_s);
    const qint64 startup = shell.run(u"SELECT 1;\n"_s);
    shell.run(ShellTiming::discardingRows(statement)); // warm-up
    std::vector<qint64> shellRuns;
    for (int run = 0; run < arguments.runs; ++run)
        shellRuns.push_back(shell.run(ShellTiming::discardingRows(statement)));

    // Everything fetched through the grid.
    const qint64 scrolled = scrollToEnd(screen->DBGrid1);
    const double memoryEnd = peakMemoryMiB();
    const int fetched = screen->Q_Consulta_Material.fetchedCount();

    const auto bestPaint =
        std::min_element(clicks.begin(), clicks.end(),
                         [](const auto& a, const auto& b) { return a.paintedMs < b.paintedMs; });
    const qint64 bestShell = *std::min_element(shellRuns.begin(), shellRuns.end());

    std::printf("selected lines: %lld (shell count %s, grid rows after scrolling %d)\n",
                static_cast<long long>(selected), qPrintable(shellCount), fetched);
    for (size_t i = 0; i < clicks.size(); ++i)
        std::printf("  screen run %zu: query open %lld ms, paint event %lld ms, painted %lld ms\n",
                    i + 1, static_cast<long long>(clicks[i].handlerMs),
                    static_cast<long long>(clicks[i].paintStartMs),
                    static_cast<long long>(clicks[i].paintedMs));
    for (size_t i = 0; i < shellRuns.size(); ++i)
        std::printf("  shell run %zu: %lld ms\n", i + 1, static_cast<long long>(shellRuns[i]));
    std::printf("  shell start, extensions and exit alone (SELECT 1): %lld ms\n",
                static_cast<long long>(startup));
    std::printf("first paint (best of %d):  %7lld ms\n", arguments.runs,
                static_cast<long long>(bestPaint->paintedMs));
    std::printf("sqlite3 shell (best of %d): %7lld ms\n", arguments.runs,
                static_cast<long long>(bestShell));
    std::printf("ratio first paint / shell: %.2f (target <= 1.20)\n",
                double(bestPaint->paintedMs) / double(std::max<qint64>(bestShell, 1)));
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
