// The consultation's listing "Materiais Nota Entrada" on a stand-in ERP database of 1,000,000
// item lines, as the operator waits for it on the consultation screen:
//  1. a period of 73 days (about 200,000 item lines), run on the screen first: from the click
//     on b_imprime to the first paint of page 1 in the preview window and to the last page
//     produced there, and the listing written to PDF (the query opened, every page produced
//     and written); beside them the sqlite3 shell running the listing's statement to
//     completion (the parameters written in as literals, the rows written to /dev/null) and
//     the engine's PDF floor, PdfExporter writing the already-produced document again; the
//     process's peak memory during the preview and during the PDF, above the memory the
//     screen holds with its own result, per page;
//  2. a listing of about 100,000 item lines beside one of about 1,000 (a warehouse over a few
//     days): the time from the preview window's opening to the first paint of page 1, with the
//     data loading (the click to the listing's query opened) beside it;
//  3. the listing of part 1 saved as PDF with its progress window, its query open as in the
//     preview: the longest stretch the screen does not answer, the whole time beside the same
//     work run without serving events (as before it had a progress window), and the time from
//     a click on Cancelar halfway to the screen answering.
// The sides take turns run after run; each ratio is given as min/median/max over the runs.
// Prints figures, asserts nothing. Build it optimised, run it with TZ unset:
//   bench_listing [DIR] [--runs N] [--scale ITEMS] [--part 1|2|3]
// DIR (default /tmp/korva-bench-1m) keeps the database for later runs: one already there is
// reused whatever its scale; --scale (default 1,000,000) applies to a new build. The PDFs go
// to /dev/shm where there is one.

#include "BenchDatabase.h"
#include "BenchFigures.h"
#include "BenchMain.h"
#include "ConsultaMateriaisNotaEntrada.h"
#include "CurrencyEdit.h"
#include "DataModuleLibrary.h"
#include "DateEdit.h"
#include "Document.h"
#include "ErpConnection.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "LongWorkProbe.h"
#include "PdfExporter.h"
#include "PreviewProbe.h"
#include "ShellTiming.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using Screen = TF_Consulta_Materiais_Nota_Entrada;

namespace {

constexpr int longPeriodDays = 73;
constexpr int waitMs = 30 * 60 * 1000;
// The warehouse of the small listing of part 2.
constexpr int smallWarehouse = 1;

struct Arguments {
    QString directory = u"/tmp/korva-bench-1m"_s;
    qint64 scale = 1000000;
    int runs = 3;
    int part = 0; // 1, 2 or 3 alone; 0 all
};

Arguments parse(const QStringList& arguments) {
    Arguments parsed;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == u"--runs"_s && hasValue)
            parsed.runs = std::max(1, arguments[++i].toInt());
        else if (a == u"--scale"_s && hasValue)
            parsed.scale = arguments[++i].toLongLong();
        else if (a == u"--part"_s && hasValue)
            parsed.part = arguments[++i].toInt();
        else
            parsed.directory = a;
    }
    return parsed;
}

// A filter of the screen: the period and the warehouse (0: every one).
struct Filter {
    QDate first;
    QDate last;
    int warehouse = 0;
};

// The shortest period ending on `last` whose item lines (of `warehouse`, 0: all) reach `rows`.
Filter periodReaching(const QSqlDatabase& db, const QDate& last, qint64 rows, int warehouse) {
    QSqlQuery days(db);
    days.setForwardOnly(true);
    const QString sql = u"SELECT SUBSTR(NE.DATA_EMISSAO, 1, 10) DAY, COUNT(*)"
                        u"  FROM KORVA_MAT.NOTA_ENTRADA NE"
                        u"  JOIN KORVA_MAT.ITEM_ENTRADA IE"
                        u"    ON IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"
                        u" WHERE NE.DATA_EMISSAO <= '%1 23:59:59' AND %2 IN (0, "
                        u"IE.CODIGO_ALMOXARIFADO)"
                        u" GROUP BY DAY ORDER BY DAY DESC"_s.arg(last.toString(Qt::ISODate))
                            .arg(warehouse);
    if (!days.exec(sql))
        throw Exception(days.lastError().text());
    qint64 total = 0;
    QDate first = last;
    while (total < rows && days.next()) {
        total += days.value(1).toLongLong();
        first = QDate::fromString(days.value(0).toString(), Qt::ISODate);
    }
    return {first, last, warehouse};
}

// Processes events until the window is exposed, at most `ms`.
void waitExposed(QWidget* window, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

class Benchmark {
public:
    explicit Benchmark(const Arguments& arguments);
    ~Benchmark();

    int run();

private:
    // The screen's query run for `filter`, as the run button does; the item lines selected.
    qint64 runScreen(const Filter& filter);
    void requireNoFailure(const char* what);

    struct PreviewTiming {
        PreviewProbe::Timing probe;
        double openedMs = -1; // the listing's query opened (data loaded), from the click
        double peakMiB = 0;
    };
    // A click on b_imprime with the preview timed until every page is produced.
    PreviewTiming preview();

    struct PdfTiming {
        qint64 engineMs = 0; // the query opened, every page produced and written
        qint64 floorMs = 0;  // the produced document written again
        double peakMiB = 0;  // during the engine's run
        int pages = 0;
        double pageKiB = 0; // per page, by the cached pages' own count
    };
    PdfTiming pdf();

    void longPeriod();
    void firstPageBySize();
    void pdfWithProgress();

    Arguments m_arguments;
    BenchDatabase m_database;
    QSqlDatabase m_host;
    TDataModule_Library m_dataModule;
    std::unique_ptr<Screen> m_screen;
    std::unique_ptr<ShellTiming> m_shell;
    QTemporaryDir m_pdfs{QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/bench_listing-XXXXXX"_s
                                                      : u"/tmp/bench_listing-XXXXXX"_s};
    PreviewProbe m_probe;
    QStringList m_failures;
};

Benchmark::Benchmark(const Arguments& arguments)
    : m_arguments(arguments)
    , m_database(BenchDatabase::ensure(arguments.directory, arguments.scale))
    , m_dataModule(QCoreApplication::applicationDirPath()) {
    m_host = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_listing"_s);
    erp::openErpDatabase(m_host, m_database.directory, u"COMPRADOR"_s);
    m_dataModule.Database1.setHandle(&m_host);
    ui::setExceptionHandler([this](const Exception& e) { m_failures << e.message(); });
    m_shell = std::make_unique<ShellTiming>(
        u"/usr/bin/sqlite3"_s, m_database.directory,
        QStringList{erp::erpExtensionPath() + u" sqlite3_korvaerp_init"_s,
                    QStringLiteral(BENCH_ORAFUNCTIONS_PATH) + u" sqlite3_orafunctions_init"_s});
    m_screen.reset(TF_Global_Form::create<Screen>());
    m_screen->show();
    waitExposed(m_screen.get(), 10000);
}

Benchmark::~Benchmark() {
    m_screen.reset();
    ui::setExceptionHandler({});
    m_dataModule.Database1.setHandle(nullptr);
}

void Benchmark::requireNoFailure(const char* what) {
    if (!m_failures.isEmpty())
        throw Exception(u"%1: %2"_s.arg(QLatin1StringView(what), m_failures.join(u" | "_s)));
}

qint64 Benchmark::runScreen(const Filter& filter) {
    m_screen->TarvikDateTimeEdit1->setDate(filter.first);
    m_screen->TarvikDateTimeEdit2->setDate(filter.last);
    m_screen->Edit2->setValue(filter.warehouse);
    m_screen->SpeedButton3->click();
    // The number of lines comes with the totals, from a session of their own.
    QElapsedTimer waited;
    waited.start();
    while (m_screen->Q_Totais.isPending() && waited.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    requireNoFailure("the screen's query");
    if (m_screen->Q_Totais.isPending())
        throw Exception(u"the screen's totals did not come"_s);
    return m_screen->totals() ? m_screen->totals()->lines : 0; // none on an empty result
}

Benchmark::PreviewTiming Benchmark::preview() {
    PreviewTiming timing;
    db::Query& listing = m_screen->listing.Q_Relatorio_Materias;
    const int listener = listing.addListener([&](db::QueryChange change, int) {
        if (change == db::QueryChange::Opened)
            timing.openedMs = m_probe.elapsedMs();
    });
    resetPeakMemory();
    m_probe.start(waitMs);
    m_screen->b_imprime->click();
    timing.probe = m_probe.finish();
    timing.peakMiB = peakMemoryMiB();
    listing.removeListener(listener);
    requireNoFailure("the listing's preview");
    if (timing.probe.completeMs < 0)
        throw Exception(u"The preview did not show the whole listing"_s);
    return timing;
}

Benchmark::PdfTiming Benchmark::pdf() {
    PdfTiming timing;
    resetPeakMemory();
    QElapsedTimer clock;
    clock.start();
    // As the screen writes the listing (writePdf): the query opened for the filter of the
    // screen's last run, every page produced, the PDF written.
    m_screen->listing.open(m_screen->lastRun());
    {
        report::Document document(m_screen->listing.ppReport1);
        timing.pages = document.produceAll();
        report::PdfExporter::write(document, m_pdfs.filePath(u"engine.pdf"_s));
        timing.engineMs = clock.elapsed();
        timing.peakMiB = peakMemoryMiB();
        timing.pageKiB = double(document.memoryUsage()) / 1024.0 / std::max(timing.pages, 1);
        // The floor: the pages already produced, written again.
        clock.restart();
        report::PdfExporter::write(document, m_pdfs.filePath(u"floor.pdf"_s));
        timing.floorMs = clock.elapsed();
    }
    m_screen->listing.close();
    requireNoFailure("the listing to PDF");
    return timing;
}

void Benchmark::longPeriod() {
    const Filter filter{m_database.referenceDay.addDays(-longPeriodDays),
                        m_database.referenceDay.addDays(-1), 0};
    std::printf("\n1. The listing of %s .. %s, every warehouse, from the click, %d runs\n",
                qPrintable(filter.first.toString(Qt::ISODate)),
                qPrintable(filter.last.toString(Qt::ISODate)), m_arguments.runs);
    const qint64 lines = runScreen(filter);
    const double screenMiB = currentMemoryMiB();
    // A first listing warms fonts, statements and pages up and binds the statement the shell
    // runs.
    const PreviewTiming warmUp = preview();
    const QString statement = ShellTiming::literalStatement(m_screen->listing.Q_Relatorio_Materias);
    const QString script = ShellTiming::discardingRows(statement);
    std::printf("  %lld item lines (shell count %s), %d pages; memory with the screen's result "
                "%.1f MiB\n",
                static_cast<long long>(lines),
                qPrintable(m_shell->firstLine(u"SELECT COUNT(*) FROM ("_s + statement + u")"_s)),
                warmUp.probe.pages, screenMiB);
    std::printf("  shell start, extensions and exit alone (SELECT 1): %lld ms\n",
                static_cast<long long>(m_shell->run(u"SELECT 1;\n"_s)));
    m_shell->run(script); // warm-up

    std::vector<double> firstPage;
    std::vector<double> wholePreview;
    std::vector<double> wholePdf;
    std::vector<double> pdfToShell;
    std::vector<double> previewKiBPerPage;
    std::vector<double> pdfKiBPerPage;
    for (int run = 1; run <= m_arguments.runs; ++run) {
        const PreviewTiming shown = preview();
        const qint64 shellShown = m_shell->run(script);
        const PdfTiming written = pdf();
        const qint64 shellWritten = m_shell->run(script);
        const double previewExtra = shown.peakMiB - screenMiB;
        const double pdfExtra = written.peakMiB - screenMiB;
        std::printf("  run %d: preview query open %.0f ms, first page painted %.0f ms (paint "
                    "event %.0f), whole %.0f ms, %d pages, peak %.1f MiB; shell %lld ms\n",
                    run, shown.openedMs, shown.probe.paintedMs, shown.probe.paintStartMs,
                    shown.probe.completeMs, shown.probe.pages, shown.peakMiB,
                    static_cast<long long>(shellShown));
        std::printf("         PDF %lld ms, %d pages (%.1f KiB each by their own count), peak %.1f "
                    "MiB, PDF floor %lld ms; shell %lld ms\n",
                    static_cast<long long>(written.engineMs), written.pages, written.pageKiB,
                    written.peakMiB, static_cast<long long>(written.floorMs),
                    static_cast<long long>(shellWritten));
        firstPage.push_back(shown.probe.paintedMs / double(std::max<qint64>(shellShown, 1)));
        wholePreview.push_back(shown.probe.completeMs / double(std::max<qint64>(shellShown, 1)));
        wholePdf.push_back(double(written.engineMs) /
                           double(std::max<qint64>(shellWritten + written.floorMs, 1)));
        pdfToShell.push_back(double(written.engineMs) / double(std::max<qint64>(shellWritten, 1)));
        previewKiBPerPage.push_back(previewExtra * 1024.0 / std::max(shown.probe.pages, 1));
        pdfKiBPerPage.push_back(pdfExtra * 1024.0 / std::max(written.pages, 1));
    }
    printSpread("first page painted / shell", firstPage, "target <= 1.2");
    printSpread("whole preview / shell", wholePreview, "no target");
    printSpread("whole PDF / (shell + PDF floor)", wholePdf, "target <= 1.5");
    printSpread("whole PDF / shell", pdfToShell, "no target");
    printSpread("preview: peak above the screen, KiB per page", previewKiBPerPage, "target <= 20");
    printSpread("PDF: peak above the screen, KiB per page", pdfKiBPerPage, "target <= 20");
}

void Benchmark::firstPageBySize() {
    const QDate last = m_database.referenceDay.addDays(-1);
    const Filter large = periodReaching(m_host, last, 100000, 0);
    const Filter small = periodReaching(m_host, last, 1000, smallWarehouse);
    std::printf("\n2. The first page of a long listing beside a short one, from the preview's "
                "opening (the data loaded) to the paint, %d runs\n",
                m_arguments.runs);
    struct Side {
        const char* name;
        Filter filter;
        qint64 lines = 0;
    };
    Side sides[] = {{"long", large}, {"short", small}};
    for (Side& side : sides) {
        side.lines = runScreen(side.filter);
        std::printf("  %s: %s .. %s, warehouse %d: %lld item lines\n", side.name,
                    qPrintable(side.filter.first.toString(Qt::ISODate)),
                    qPrintable(side.filter.last.toString(Qt::ISODate)), side.filter.warehouse,
                    static_cast<long long>(side.lines));
        preview(); // warm-up
    }
    std::vector<double> fromOpening;
    std::vector<double> fromClick;
    for (int run = 1; run <= m_arguments.runs; ++run) {
        double painted[2] = {};
        double clicked[2] = {};
        for (int s = 0; s < 2; ++s) {
            runScreen(sides[s].filter);
            const PreviewTiming t = preview();
            painted[s] = t.probe.paintedMs - t.openedMs;
            clicked[s] = t.probe.paintedMs;
            std::printf("  run %d, %s: data loaded %.1f ms, first page painted %.1f ms after it "
                        "(%.1f ms from the click), %d pages\n",
                        run, sides[s].name, t.openedMs, painted[s], clicked[s], t.probe.pages);
        }
        fromOpening.push_back(painted[0] / painted[1]);
        fromClick.push_back(clicked[0] / clicked[1]);
    }
    printSpread("first page, long / short, data loaded to paint", fromOpening, "target <= 1.2");
    printSpread("first page, long / short, from the click", fromClick, "no target");
}

void Benchmark::pdfWithProgress() {
    const Filter filter{m_database.referenceDay.addDays(-longPeriodDays),
                        m_database.referenceDay.addDays(-1), 0};
    std::printf("\n3. The listing of %s .. %s saved as PDF with its progress window, %d runs\n",
                qPrintable(filter.first.toString(Qt::ISODate)),
                qPrintable(filter.last.toString(Qt::ISODate)), m_arguments.runs);
    runScreen(filter);
    const QString file = m_pdfs.filePath(u"progress.pdf"_s);
    // As Ctrl+S in the preview: the listing's query open, its pages made and written.
    const auto save = [&] {
        report::Document document(m_screen->listing.ppReport1);
        report::PdfExporter::write(document, file);
    };
    const auto measured = [&](int cancelAfterMs, bool servingEvents) {
        m_screen->listing.open(m_screen->lastRun());
        const LongWorkFigures figures = measureLongWork(save, cancelAfterMs, servingEvents);
        m_screen->listing.close();
        requireNoFailure("the listing saved as PDF");
        return figures;
    };
    std::vector<double> stalls;
    std::vector<double> ratios;
    std::vector<double> answers;
    for (int run = 1; run <= m_arguments.runs; ++run) {
        const LongWorkFigures before = measured(-1, false);
        const LongWorkFigures now = measured(-1, true);
        const int cancelAt = int(now.wholeMs / 2);
        const LongWorkFigures cancelled = measured(cancelAt, true);
        std::printf("  run %d: without serving events %.0f ms (longest stall %.0f ms); with the "
                    "window %.0f ms (longest stall %.1f ms); Cancelar at %d ms: the screen "
                    "answered %.1f ms after the click\n",
                    run, before.wholeMs, before.longestStallMs, now.wholeMs, now.longestStallMs,
                    cancelAt, cancelled.cancelAnswerMs);
        stalls.push_back(now.longestStallMs);
        ratios.push_back(now.wholeMs / std::max(before.wholeMs, 1.0));
        if (cancelled.cancelAnswerMs >= 0)
            answers.push_back(cancelled.cancelAnswerMs);
    }
    printSpread("longest stall of the screen, ms", stalls, "target <= 100");
    printSpread("whole time / without serving events", ratios, "target <= 1.1");
    if (!answers.empty())
        printSpread("Cancelar to the screen answering, ms", answers, "target <= 150");
    else
        std::printf("  Cancelar: the work ended before its window showed\n");
}

int Benchmark::run() {
    std::printf("bench_listing: TZ %s\n",
                qEnvironmentVariableIsSet("TZ")
                    ? qPrintable(u"set to \""_s + qEnvironmentVariable("TZ") + u'"')
                    : "unset");
    std::printf("database: %s (%s), %lld item lines, reference day %s\n",
                qPrintable(m_database.directory), m_database.built ? "built now" : "reused",
                static_cast<long long>(m_database.scale),
                qPrintable(m_database.referenceDay.toString(Qt::ISODate)));
    if (m_arguments.part == 0 || m_arguments.part == 1)
        longPeriod();
    if (m_arguments.part == 0 || m_arguments.part == 2)
        firstPageBySize();
    if (m_arguments.part == 0 || m_arguments.part == 3)
        pdfWithProgress();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_listing", [](const QStringList& arguments) {
        return Benchmark(parse(arguments)).run();
    });
}
