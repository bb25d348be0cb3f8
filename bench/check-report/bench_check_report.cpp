// The check report "Conferência Notas Entrada" on a stand-in ERP database of 1,000,000 item
// lines beside the same on one of 3,000:
//  1. one long invoice (the one with the most item lines, the smallest key among equals),
//     chosen by supplier, number and company over the 30 days up to its entry: the time from
//     the run (the caller binding and opening the report's query) to the first paint of page 1
//     in the preview window's viewer, and to the last page produced there;
//  2. the invoices entered in the 30 days before the reference day, every supplier, category
//     and company, generated to PDF; beside it the sqlite3 shell running a script of the same
//     statements with the same values (the main one, then the tax, distribution and cost ones
//     as the report opened them for its invoices and item lines: recorded from a first run of
//     the report, as translated for the values bound), plus the engine's PDF floor measured in
//     the same run: PdfExporter writing the already-produced document again. The PDFs go to
//     /dev/shm where there is one.
// The sides take turns run after run; each ratio is given as min/median/max over the runs,
// with the process's peak memory during the runs on the large database.
// Prints figures, asserts nothing. Build it optimised, run it with TZ unset:
//   bench_check_report [LARGE_DIR [SMALL_DIR]] [--runs N] [--large-scale ITEMS]
//                      [--small-scale ITEMS] [--part 1|2] [--keep-scripts]
// The directories (default /tmp/korva-bench-1m and /tmp/korva-bench-3k) keep the databases
// for later runs: a directory that holds one is reused whatever its scale; the scales (default
// 1,000,000 and 3,000 item lines) apply to new builds (a smaller large one for profiling).
// --part runs one of the two alone; --keep-scripts leaves the shell's scripts in /tmp.

#include "BenchDatabase.h"
#include "BenchFigures.h"
#include "BenchMain.h"
#include "DBLookupComboBox.h"
#include "DataModuleLibrary.h"
#include "Document.h"
#include "ErpConnection.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "Label.h"
#include "PdfExporter.h"
#include "Period.h"
#include "PreviewProbe.h"
#include "RelatorioConferenciaNotaEntrada.h"
#include "ShellTiming.h"
#include "StatementRecorder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using Form = TF_Relatorio_Conferencia_Nota_Entrada;

namespace {

constexpr int periodDays = 30;
constexpr int waitMs = 30 * 60 * 1000;

struct Arguments {
    QString largeDirectory = u"/tmp/korva-bench-1m"_s;
    QString smallDirectory = u"/tmp/korva-bench-3k"_s;
    qint64 largeScale = 1000000;
    qint64 smallScale = 3000;
    int runs = 3;
    bool keepScripts = false; // leave the shell's scripts for running them by hand
    int part = 0;             // 1 or 2 alone; 0 both
};

Arguments parse(const QStringList& arguments) {
    Arguments parsed;
    int positional = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == u"--runs"_s && hasValue)
            parsed.runs = std::max(1, arguments[++i].toInt());
        else if (a == u"--large-scale"_s && hasValue)
            parsed.largeScale = arguments[++i].toLongLong();
        else if (a == u"--small-scale"_s && hasValue)
            parsed.smallScale = arguments[++i].toLongLong();
        else if (a == u"--part"_s && hasValue)
            parsed.part = arguments[++i].toInt();
        else if (a == u"--keep-scripts"_s)
            parsed.keepScripts = true;
        else if (positional++ == 0)
            parsed.largeDirectory = a;
        else
            parsed.smallDirectory = a;
    }
    return parsed;
}

// The report's filters: what the parameter screen's controls give Q_Relatorio.
struct Filters {
    QDate first;
    QDate last;
    qint64 supplier = 0;
    double invoice = 0;
    qint64 category = 0;
    int company = 0;
};

// One of the two databases with its connection, the shell on its files and what the runs
// read from it.
struct Side {
    explicit Side(const char* n)
        : name(n) {}

    const char* name;
    BenchDatabase database;
    QSqlDatabase host;
    std::unique_ptr<ShellTiming> shell;
    Filters longInvoice;
    qint64 longInvoiceKey = 0;
    qint64 longInvoiceLines = 0;
    Filters month;
    QString monthScript; // the shell's statements for the month
};

QSqlQuery exec(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw Exception(query.lastError().text());
    return query;
}

// The invoice with the most item lines, and the filters that choose it alone.
void chooseLongInvoice(Side& side) {
    QSqlQuery longest = exec(side.host, u"SELECT SEQUENCIAL_NOTA_ENTRADA, COUNT(*) LINES"
                                        u"  FROM KORVA_MAT.ITEM_ENTRADA"
                                        u" GROUP BY SEQUENCIAL_NOTA_ENTRADA"
                                        u" ORDER BY LINES DESC, SEQUENCIAL_NOTA_ENTRADA LIMIT 1"_s);
    if (!longest.next())
        throw Exception(u"No item lines in "_s + side.database.directory);
    side.longInvoiceKey = longest.value(0).toLongLong();
    side.longInvoiceLines = longest.value(1).toLongLong();
    QSqlQuery invoice =
        exec(side.host, u"SELECT NOTA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_EMPRESA, DATA_ENTRADA"
                        u"  FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1"_s.arg(
                            side.longInvoiceKey));
    if (!invoice.next())
        throw Exception(u"Invoice %1 not found"_s.arg(side.longInvoiceKey));
    const QDate entry = QDate::fromString(invoice.value(3).toString().left(10), Qt::ISODate);
    side.longInvoice = {entry.addDays(1 - periodDays), entry, invoice.value(1).toLongLong(),
                        invoice.value(0).toDouble(),   0,     invoice.value(2).toInt()};
}

// The run as a caller without the screen makes it: the six parameters, the query opened,
// the header's values.
void openReport(Form& form, const Filters& filters) {
    form.PrepararRelatorio(false);
    db::Query& q = form.Q_Relatorio;
    q.paramByName(u"data_inicial"_s).setAsDateTime(filters.first.startOfDay());
    q.paramByName(u"data_final"_s).setAsDateTime(period::lastMomentOf(filters.last));
    q.paramByName(u"fornecedor"_s).setAsInteger(filters.supplier);
    q.paramByName(u"nota"_s).setAsFloat(filters.invoice);
    q.paramByName(u"categoria"_s).setAsInteger(filters.category);
    q.paramByName(u"codigo_empresa"_s).setAsFloat(filters.company);
    q.open();
    form.ppLabel2->setCaption(form.DBLookupComboBox1->text());
    form.ppLabel3->setCaption(filters.supplier ? QString::number(filters.supplier)
                                               : u"< Todos >"_s);
    form.ppLabel4->setCaption(u"< Todas >"_s);
    form.ppLabel5->setCaption(filters.invoice ? QString() : u"< Todas >"_s);
    form.ppLabel6->setCaption(filters.first.toString(u"dd/MM/yyyy"_s) + u" a "_s +
                              filters.last.toString(u"dd/MM/yyyy"_s));
}

class Benchmark {
public:
    explicit Benchmark(const Arguments& arguments)
        : m_arguments(arguments)
        , m_dataModule(QCoreApplication::applicationDirPath()) {
        ui::setExceptionHandler([this](const Exception& e) { m_failures << e.message(); });
    }
    ~Benchmark() {
        ui::setExceptionHandler({});
        m_dataModule.Database1.setHandle(nullptr);
    }

    int run();

private:
    void prepare(Side& side, const QString& directory, qint64 scale);
    std::unique_ptr<Form> newForm(Side& side, int company);
    void requireNoFailure(const char* what);

    PreviewProbe::Timing preview(Side& side);
    struct PdfTiming {
        qint64 openMs = 0;     // the report's query opened
        qint64 producedMs = 0; // and every page produced
        qint64 engineMs = 0;   // and the PDF written
        qint64 floorMs = 0;    // the produced document written again
        int pages = 0;
        int rows = 0;
    };
    PdfTiming pdf(Side& side, StatementRecorder* recorder = nullptr);
    void recordMonthScript(Side& side);

    void longInvoice();
    void month();

    Arguments m_arguments;
    TDataModule_Library m_dataModule;
    QTemporaryDir m_work{u"/tmp/bench_check_report-XXXXXX"_s}; // the shell's scripts
    // The PDFs, in memory where the machine has it: the disk's write-back, which other work
    // on the machine shares, would weigh on the engine and the floor by chance.
    QTemporaryDir m_pdfs{QDir(u"/dev/shm"_s).exists() ? u"/dev/shm/bench_check_report-XXXXXX"_s
                                                      : u"/tmp/bench_check_report-XXXXXX"_s};
    Side m_large{"large"};
    Side m_small{"small"};
    PreviewProbe m_probe;
    QStringList m_failures;
};

void Benchmark::prepare(Side& side, const QString& directory, qint64 scale) {
    side.database = BenchDatabase::ensure(directory, scale);
    side.host = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench_"_s + QLatin1StringView(side.name));
    erp::openErpDatabase(side.host, directory, u"COMPRADOR"_s);
    side.shell = std::make_unique<ShellTiming>(
        u"/usr/bin/sqlite3"_s, directory,
        QStringList{erp::erpExtensionPath() + u" sqlite3_korvaerp_init"_s,
                    QStringLiteral(BENCH_ORAFUNCTIONS_PATH) + u" sqlite3_orafunctions_init"_s});
    chooseLongInvoice(side);
    const QDate day = side.database.referenceDay;
    side.month = {day.addDays(-periodDays), day.addDays(-1), 0, 0, 0, 0};
    std::printf("%s database: %s (%s), %lld item lines, reference day %s\n", side.name,
                qPrintable(directory), side.database.built ? "built now" : "reused",
                static_cast<long long>(side.database.scale), qPrintable(day.toString(Qt::ISODate)));
    const Filters& f = side.longInvoice;
    std::printf(
        "  long invoice: key %lld, %lld item lines; number %.0f, supplier %lld, company "
        "%d, period %s .. %s\n",
        static_cast<long long>(side.longInvoiceKey), static_cast<long long>(side.longInvoiceLines),
        f.invoice, static_cast<long long>(f.supplier), f.company,
        qPrintable(f.first.toString(Qt::ISODate)), qPrintable(f.last.toString(Qt::ISODate)));
}

// A screen as a caller makes it, on the side's database, its company chosen.
std::unique_ptr<Form> Benchmark::newForm(Side& side, int company) {
    m_dataModule.Database1.setHandle(&side.host);
    std::unique_ptr<Form> form(TF_Print_Form::create<Form>());
    form->SelecionarEmpresa(company);
    return form;
}

void Benchmark::requireNoFailure(const char* what) {
    if (!m_failures.isEmpty())
        throw Exception(u"%1: %2"_s.arg(QLatin1StringView(what), m_failures.join(u" | "_s)));
}

PreviewProbe::Timing Benchmark::preview(Side& side) {
    const std::unique_ptr<Form> form = newForm(side, side.longInvoice.company);
    m_probe.start(waitMs);
    try {
        openReport(*form, side.longInvoice);
        form->Executar(Form::DeviceType::Screen);
    } catch (const EAbort&) {
        m_failures << u"the report found no rows"_s;
    }
    const PreviewProbe::Timing timing = m_probe.finish();
    requireNoFailure("the preview of the long invoice");
    if (timing.completeMs < 0)
        throw Exception(u"The preview did not show the whole report"_s);
    return timing;
}

Benchmark::PdfTiming Benchmark::pdf(Side& side, StatementRecorder* recorder) {
    const std::unique_ptr<Form> form = newForm(side, side.month.company);
    if (recorder) {
        recorder->watch(form->Q_Tributacao, u"tax"_s);
        recorder->watch(form->Q_Resumo_Distribuicao, u"distribution"_s);
        recorder->watch(form->Q_Objeto_Custo_Empenho, u"cost"_s);
    }
    const QString engineFile = m_pdfs.filePath(u"engine.pdf"_s);
    const QString floorFile = m_pdfs.filePath(u"floor.pdf"_s);
    PdfTiming timing;
    QElapsedTimer clock;
    clock.start();
    openReport(*form, side.month);
    if (recorder)
        recorder->record(form->Q_Relatorio, u"main"_s);
    timing.openMs = clock.elapsed();
    {
        report::Document document(form->ppRelatorio);
        // PdfExporter produces every page first too; done here, the time is told apart.
        document.produceAll();
        timing.producedMs = clock.elapsed();
        report::PdfExporter::write(document, engineFile);
        timing.engineMs = clock.elapsed();
        clock.restart();
        report::PdfExporter::write(document, floorFile);
        timing.floorMs = clock.elapsed();
        timing.pages = document.pageCount();
    }
    timing.rows = form->Q_Relatorio.recordCount();
    form->Q_Relatorio.close();
    requireNoFailure("the month to PDF");
    return timing;
}

void Benchmark::recordMonthScript(Side& side) {
    side.monthScript = m_work.filePath(u"month-%1.sql"_s.arg(QLatin1StringView(side.name)));
    StatementRecorder recorder(side.monthScript);
    const PdfTiming timing = pdf(side, &recorder);
    recorder.finish();
    QStringList counts;
    for (const auto& [label, count] : recorder.counts())
        counts << u"%1 %2"_s.arg(count).arg(label);
    std::printf("  %s: %d report rows, %d pages; the shell's script (%s, %.1f MiB): %s\n",
                side.name, timing.rows, timing.pages, qPrintable(side.monthScript),
                double(QFileInfo(side.monthScript).size()) / (1024.0 * 1024.0),
                qPrintable(counts.join(u", "_s)));
}

void Benchmark::longInvoice() {
    std::printf("\n1. One long invoice in the preview window (first paint of page 1, whole "
                "report), %d runs\n",
                m_arguments.runs);
    // A first showing on each side loads fonts, statements and pages.
    preview(m_large);
    preview(m_small);
    std::vector<double> firstRatio;
    std::vector<double> wholeRatio;
    double peak = 0;
    for (int run = 1; run <= m_arguments.runs; ++run) {
        resetPeakMemory();
        const PreviewProbe::Timing large = preview(m_large);
        peak = std::max(peak, peakMemoryMiB());
        const PreviewProbe::Timing small = preview(m_small);
        std::printf("  run %d: large first page %.1f ms (paint event %.1f), whole %.1f ms, %d "
                    "pages; small first page %.1f ms (paint event %.1f), whole %.1f ms, %d pages\n",
                    run, large.paintedMs, large.paintStartMs, large.completeMs, large.pages,
                    small.paintedMs, small.paintStartMs, small.completeMs, small.pages);
        firstRatio.push_back(large.paintedMs / small.paintedMs);
        wholeRatio.push_back(large.completeMs / small.completeMs);
    }
    printSpread("first page, large / small", firstRatio, "target <= 1.5");
    printSpread("whole report, large / small", wholeRatio, "no target");
    std::printf("  peak memory (VmHWM) during the runs on the large database: %.1f MiB\n", peak);
}

void Benchmark::month() {
    std::printf("\n2. A month of invoices to PDF beside the sqlite3 shell and the PDF floor, %d "
                "runs\n",
                m_arguments.runs);
    for (Side* side : {&m_large, &m_small})
        std::printf("  %s: entry dates %s .. %s, every supplier, category and company\n",
                    side->name, qPrintable(side->month.first.toString(Qt::ISODate)),
                    qPrintable(side->month.last.toString(Qt::ISODate)));
    // The first run of each side records the statements it opens (and warms up).
    recordMonthScript(m_large);
    recordMonthScript(m_small);
    for (Side* side : {&m_large, &m_small}) {
        std::printf("  %s: shell start, extensions and exit alone (SELECT 1): %lld ms\n",
                    side->name, static_cast<long long>(side->shell->run(u"SELECT 1;\n"_s)));
        side->shell->run(u".read "_s + side->monthScript + u"\n"_s); // warm-up
    }
    struct Ratios {
        std::vector<double> engineToShellAndFloor;
        std::vector<double> engineToShell;
        double peak = 0;
    };
    Ratios ratios[2];
    for (int run = 1; run <= m_arguments.runs; ++run) {
        int index = 0;
        for (Side* side : {&m_large, &m_small}) {
            resetPeakMemory();
            const PdfTiming engine = pdf(*side);
            Ratios& r = ratios[index++];
            r.peak = std::max(r.peak, peakMemoryMiB());
            const qint64 shell = side->shell->run(u".read "_s + side->monthScript + u"\n"_s);
            std::printf(
                "  run %d, %s: engine %lld ms (query open %lld, pages produced %lld, PDF "
                "written %lld; %d pages), PDF floor %lld ms, shell %lld ms; engine / (shell "
                "+ floor) %.2f\n",
                run, side->name, static_cast<long long>(engine.engineMs),
                static_cast<long long>(engine.openMs),
                static_cast<long long>(engine.producedMs - engine.openMs),
                static_cast<long long>(engine.engineMs - engine.producedMs), engine.pages,
                static_cast<long long>(engine.floorMs), static_cast<long long>(shell),
                double(engine.engineMs) / double(std::max<qint64>(shell + engine.floorMs, 1)));
            r.engineToShellAndFloor.push_back(double(engine.engineMs) /
                                              double(std::max<qint64>(shell + engine.floorMs, 1)));
            r.engineToShell.push_back(double(engine.engineMs) / double(std::max<qint64>(shell, 1)));
        }
    }
    printSpread("large: engine / (shell + PDF floor)", ratios[0].engineToShellAndFloor,
                "target <= 1.5");
    printSpread("large: engine / shell", ratios[0].engineToShell, "no target");
    printSpread("small: engine / (shell + PDF floor)", ratios[1].engineToShellAndFloor,
                "target <= 1.5");
    printSpread("small: engine / shell", ratios[1].engineToShell, "no target");
    std::printf("  peak memory (VmHWM) during the engine's runs: large %.1f MiB, small %.1f MiB\n",
                ratios[0].peak, ratios[1].peak);
}

int Benchmark::run() {
    std::printf("bench_check_report: TZ %s\n",
                qEnvironmentVariableIsSet("TZ")
                    ? qPrintable(u"set to \""_s + qEnvironmentVariable("TZ") + u'"')
                    : "unset");
    prepare(m_large, m_arguments.largeDirectory, m_arguments.largeScale);
    prepare(m_small, m_arguments.smallDirectory, m_arguments.smallScale);
    if (m_arguments.part != 2)
        longInvoice();
    if (m_arguments.part != 1)
        month();
    if (m_arguments.keepScripts)
        m_work.setAutoRemove(false);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_check_report", [](const QStringList& arguments) {
        return Benchmark(parse(arguments)).run();
    });
}
