// The consultation's two printouts on a demo ERP database: the listing "Materiais Nota
// Entrada" of the result on the screen (pages read back from the preview's document), the
// check report of the one selected row, failures that release everything, both written to
// PDF, and the demo host's flags that write them without a display.

#include "ConsultaMateriaisNotaEntrada.h"
#include "ConsultationTotals.h"
#include "CurrencyEdit.h"
#include "DataModuleLibrary.h"
#include "DateEdit.h"
#include "DemoDatabaseBuilder.h"
#include "Document.h"
#include "ErpTestDatabase.h"
#include "GuardedBinding.h"
#include "Label.h"
#include "ModalDriver.h"
#include "Page.h"
#include "PdfExporter.h"
#include "Preview.h"
#include "PrintedPage.h"
#include "PrintoutCheck.h"
#include "RecordGrid.h"
#include "RelatorioConferenciaNotaEntrada.h"
#include "ReportViewer.h"
#include "ScreenTestSession.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace Qt::StringLiterals;

namespace {

// A detail line of the listing shows the supplier as its code in eight digits, " - ", name.
bool isDetailSupplier(const QString& text) {
    // The pattern needs exactly eight digits right before the dash, with at most one space in
    // front: "00000123 - Name" counts as a detail line, while a caption or a warehouse code such
    // as "2" does not. The expression is static, so it is compiled once, although the page scans
    // call this for text after text.
    static const QRegularExpression supplier(u"^ ?\\d{8} - "_s);
    return supplier.match(text).hasMatch();
}

} // namespace

// The tests set the consultation's filter through run(), read what they expect from the result on
// the screen, then press a printout button and compare the printed texts with it. The preview is
// modal, so its handler is registered before the click, and whatever it must hand back is copied
// out before it closes the window. Screen, database connections, folder and collected error
// messages are shared members; init() and cleanup() give each test a new screen and put company 1
// back.
class tst_ConsultationPrintouts : public QObject {
    Q_OBJECT

private slots:
    // start() answers with an error text, and an empty text means success. Company 1 is the state
    // cleanup() also returns to, so a test that needs another company has to set it itself.
    void initTestCase() {
        const QString failure = session.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        setCompany(1);
    }
    void cleanupTestCase() { session.stop(); }
    // Runs before each test function and each of its data rows, so filters, selection and replaced
    // SQL never carry over to the next one. Messages are cleared before the screen is built, so
    // errors raised while it opens count against the test.
    void init() {
        reported.clear();
        screen.reset(TF_Global_Form::create<TF_Consulta_Materiais_Nota_Entrada>());
        screen->show();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    void cleanup() {
        // The screen goes first, so that errors raised while it closes are still among those
        // compared below. The company is put back before the comparisons because a failing
        // QCOMPARE returns at once. A test that provokes an error must clear `reported` itself, or
        // it fails here.
        screen.reset();
        setCompany(1);
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
        QCOMPARE(reported, QStringList());
    }

    // The listing

    void listingShowsWhatTheScreenShows_data() {
        QTest::addColumn<int>("firstDay"); // days after the reference day
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<double>("warehouse");
        QTest::addColumn<double>("material");
        QTest::addColumn<QString>("warehouseLine");
        // About twenty years before the reference day nothing was issued, so this row expects an
        // empty result that still prints a page with header and totals caption, but no detail line
        // and no material header.
        QTest::newRow("no row") << -7300 << -7300 << 0.0 << 0.0 << u"< Todos >"_s;
        QTest::newRow("the reference day, warehouse 0") << 0 << 0 << 0.0 << 0.0 << u"< Todos >"_s;
        QTest::newRow("a month, warehouse 2") << -30 << 0 << 2.0 << 0.0 << warehouseName(2);
        QTest::newRow("a month, material 10") << -30 << 0 << 0.0 << 10.0 << u"< Todos >"_s;
        QTest::newRow("negative codes mean all, as on the screen")
            << -30 << 0 << -2.0 << -10.0 << u"< Todos >"_s;
    }
    void listingShowsWhatTheScreenShows() {
        QFETCH(int, firstDay);
        QFETCH(int, lastDay);
        QFETCH(double, warehouse);
        QFETCH(double, material);
        QFETCH(QString, warehouseLine);
        const QDate day = ErpTestDatabase::referenceDay();
        run(day.addDays(firstDay), day.addDays(lastDay), warehouse, material);
        // Both expectations are taken from the screen before printing, so the listing is measured
        // against the result shown and not against a second query.
        const int lines = screen->Q_Consulta_Material.recordCount();
        const std::set<int> materials = screenMaterials();

        const QList<PrintedPage> pages = printListing();
        QVERIFY(!pages.isEmpty());
        const PrintedPage& first = pages.first();
        QVERIFY(first.has(u"Materiais Nota Entrada"_s));
        // The value is looked up by its position: the left edge of its column and the top of its
        // caption. With the reference day 14/03/2025 and offsets -30 and 0, the text must be
        // "12/02/2025 até 14/03/2025".
        QCOMPARE(first.at(143.9, first.top(u"Período "_s)),
                 day.addDays(firstDay).toString(u"dd/MM/yyyy") + u" até "_s +
                     day.addDays(lastDay).toString(u"dd/MM/yyyy"));
        QCOMPARE(warehouseLineOf(first), warehouseLine);
        QCOMPARE(detailLines(pages), lines);
        // Headers are counted as printed and materials as distinct codes, so a header printed
        // twice for one material makes the counts differ.
        QCOMPARE(materialHeaders(pages).size(), materials.size());
        const PrintedPage& last = pages.last();
        QCOMPARE(last.count(u"Quantidade Notas"_s), 1);
        // Each invoice counted once, as the screen's totals count them.
        QVERIFY(QTest::qWaitFor([this] { return !screen->Q_Totais.isPending(); }, 30000));
        // The value is printed 0.3 lower than its caption, hence the offset. The number itself is
        // compared only when the result has rows; the empty case checks just that the caption is
        // there once.
        if (lines > 0)
            QCOMPARE(last.at(178.3, last.top(u"Quantidade Notas"_s) + 0.3),
                     QString::number(screen->totals()->invoices));
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(pages[i].has(u"KORVA - Sistemas Corporativos"_s));
            // Printed page numbers start at 1 while the list starts at 0, so pages[0] must show
            // "1".
            QCOMPARE(pages[i].at(189.4, pages[i].top(u"Página"_s)), QString::number(i + 1));
        }
        // Printing opens a query of its own; once the preview is closed it must not stay open.
        QVERIFY(!screen->listing.Q_Relatorio_Materias.isActive());
    }

    void manyMaterialsEachUnderItsHeaderWithTotalsOnceAtTheEnd() {
        const QDate day = ErpTestDatabase::referenceDay();
        run(day.addDays(-60), day, 0, 0);
        const int lines = screen->Q_Consulta_Material.recordCount();
        const std::set<int> materials = screenMaterials();
        // This and the page count below are preconditions: without many groups spread over several
        // pages, the checks on order and on totals printed once would prove little.
        QVERIFY2(materials.size() > 30, "the period lists many materials");
        const QList<PrintedPage> pages = printListing();
        QVERIFY2(pages.size() > 2, qPrintable(QString::number(pages.size())));

        const QList<int> headers = materialHeaders(pages);
        QCOMPARE(std::set<int>(headers.begin(), headers.end()), materials);
        // The set comparison above ignores order and repetition, so order is checked apart. Equal
        // neighbours pass is_sorted; listingShowsWhatTheScreenShows is the test that compares the
        // number of headers.
        QVERIFY2(std::is_sorted(headers.begin(), headers.end()), "materials in code order");
        QCOMPARE(detailLines(pages), lines);
        int totals = 0;
        for (const PrintedPage& page : pages) {
            // Each header: the material on its shaded line, then the column captions.
            for (const report::PageItem& item : page.texts) {
                if (item.text != u"Material:"_s)
                    continue;
                // The captions are found relative to their own header, so the check holds wherever
                // on the page a group begins. For a header at 40.0 the captions are looked up at
                // 45.1.
                const double captions = item.rect.top() + 5.1; // 7.7 - 2.6
                QCOMPARE(page.at(1.3, captions), u"Emissão"_s);
                QCOMPARE(page.at(45.5, captions), u"Fornecedor"_s);
                QCOMPARE(page.at(149.6, captions), u"Unitário"_s);
            }
            totals += page.count(u"Total Itens"_s);
        }
        // Summed over the pages, this fails both when the totals are missing and when they are
        // repeated at the foot of a page or a group.
        QCOMPARE(totals, 1);
        const PrintedPage& last = pages.last();
        // The last assignment wins, so this relies on the texts being in top-down order, as
        // printListing() asks for. It stays 0 when the last page carries totals but no detail
        // line.
        double lastDetail = 0;
        for (const report::PageItem& item : last.texts)
            if (isDetailSupplier(item.text))
                lastDetail = item.rect.top();
        QVERIFY(last.top(u"Total Itens"_s) > lastDetail);
        QVERIFY(pages.first().images == 1); // the logo of company 1
    }

    // The listing of the demo's whole period as it lands on paper, with the year's totals:
    // no text cut, none off the page, none running into another.
    void wholePeriodNeitherCutNorColliding_data() {
        QTest::addColumn<bool>("longestWarehouse"); // else every warehouse
        QTest::addColumn<QString>("file");
        QTest::newRow("every warehouse") << false << u"materiais-periodo.pdf"_s;
        QTest::newRow("the warehouse of the longest name")
            << true << u"materiais-periodo-almoxarifado.pdf"_s;
    }
    void wholePeriodNeitherCutNorColliding() {
        QFETCH(bool, longestWarehouse);
        QFETCH(QString, file);
        // The bounds come from the data itself, so the test keeps covering the whole table if the
        // demo's period changes.
        QSqlQuery period(host);
        QVERIFY(period.exec(u"SELECT MIN(DATA_EMISSAO), MAX(DATA_EMISSAO)"
                            " FROM KORVA_MAT.NOTA_ENTRADA"_s));
        QVERIFY(period.next());
        const auto dayOf = [&](int column) {
            // Only the first ten characters are parsed, since the value may carry a time:
            // "2025-03-14T08:00:00" becomes "2025-03-14".
            return QDate::fromString(period.value(column).toString().left(10), Qt::ISODate);
        };
        double warehouse = 0;
        if (longestWarehouse) {
            QSqlQuery longest(host);
            // The second sort key settles ties in length, so the same warehouse is chosen on each
            // run and on either database.
            QVERIFY(longest.exec(u"SELECT CODIGO_ALMOXARIFADO FROM KORVA_MAT.ALMOXARIFADO"
                                 " ORDER BY LENGTH(NOME) DESC, CODIGO_ALMOXARIFADO"_s));
            QVERIFY(longest.next());
            warehouse = longest.value(0).toDouble();
        }
        run(dayOf(0), dayOf(1), warehouse, 0);
        // Filled in by the handler below. The click returns only after the preview is closed, so
        // both are ready to compare by then; if the handler gives up early, `pages` stays 0 and
        // the check after the click fails.
        QString faults;
        int pages = 0;
        const QString pdf = emptyFolder.filePath(file);
        modal::whenShown([&](QWidget* window) {
            auto* preview = qobject_cast<TF_Preview*>(window);
            QVERIFY(preview);
            // Waiting for completion matters because pageCount() and the check need the finished
            // document. The limit is twice that of printListing(), as this listing covers the
            // whole period.
            QVERIFY(
                QTest::qWaitFor([preview] { return preview->ppViewer1->isComplete(); }, 120000));
            report::Document& document = *preview->ppViewer1->document();
            pages = document.pageCount();
            faults = reporttest::PrintoutCheck(document).unexpected();
            // The file is wanted only when a folder for pictures is set. It has to be written
            // here, while the preview still holds the document.
            if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOT_DIR"))
                report::PdfExporter::write(document, pdf);
            window->close();
        });
        screen->b_imprime->click();
        QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOT_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("KORVA_SCREENSHOT_DIR") + u'/' + file);
    }

    void warehouseLineNamesTheBoundCode_data() {
        QTest::addColumn<double>("runWarehouse");
        QTest::addColumn<double>("typedWarehouse"); // typed after the run, not run
        QTest::addColumn<int>("cursorWarehouse");   // the cursor rests on a row of it
        QTest::addColumn<bool>("resultClosed");
        QTest::newRow("every warehouse, the cursor on a row of warehouse 1")
            << 0.0 << 0.0 << 1 << false;
        // Warehouse 1 is only typed, never run, so the header must still name warehouse 2.
        QTest::newRow("warehouse 2 run, warehouse 1 typed since") << 2.0 << 1.0 << 2 << false;
        QTest::newRow("warehouse 2 run, the screen's result closed") << 2.0 << 2.0 << 2 << true;
    }
    void warehouseLineNamesTheBoundCode() {
        QFETCH(double, runWarehouse);
        QFETCH(double, typedWarehouse);
        QFETCH(int, cursorWarehouse);
        QFETCH(bool, resultClosed);
        const QDate day = ErpTestDatabase::referenceDay();
        run(day.addDays(-30), day, runWarehouse, 0);
        db::Query& result = screen->Q_Consulta_Material;
        // Kept before the result may be closed below, since the printed lines are compared with it
        // afterwards.
        const int lines = result.recordCount();
        // Leaves the cursor on the first row of the wanted warehouse. Reaching the end means there
        // is no such row, and the check after the loop then stops the test, because the case would
        // not exercise the cursor at all.
        for (result.first(); !result.eof(); result.next())
            if (result.fieldByName(u"CODIGO_ALMOXARIFADO"_s).asInteger() == cursorWarehouse)
                break;
        QVERIFY(!result.eof());
        if (resultClosed)
            result.close();
        screen->Edit2->setValue(typedWarehouse);
        const QList<PrintedPage> pages = printListing();
        QVERIFY(!pages.isEmpty());
        const PrintedPage& first = pages.first();
        QCOMPARE(warehouseLineOf(first),
                 runWarehouse == 0 ? u"< Todos >"_s : warehouseName(int(runWarehouse)));
        QCOMPARE(detailLines(pages), lines);
        for (const PrintedPage& page : pages)
            for (const report::PageItem& item : page.texts) {
                // 95.8 is the left edge of the warehouse column measured from the page margin. The
                // tolerance of 0.05 absorbs rounding in the layout without reaching a neighbouring
                // column.
                if (qAbs(item.rect.left() - PrintedPage::margin - 95.8) >= 0.05)
                    continue;
                QVERIFY2(!isDetailSupplier(item.text), "a supplier in the warehouse column");
                // The column's own caption "Almox." shares this left edge, so it is let through.
                // For a run of warehouse 2 the remaining texts must be "2", since
                // QString::number(2.0) prints no decimals.
                if (runWarehouse != 0 && item.text != u"Almox."_s)
                    QCOMPARE(item.text.trimmed(), QString::number(runWarehouse));
            }
    }

    // The listing prints the result on the screen: a filter changed since the last run,
    // and not run, changes neither its rows nor its header.
    void filterChangedAfterTheLastRunListsTheResultShown_data() {
        QTest::addColumn<int>("firstDay"); // the date edits afterwards, days after the reference
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<double>("material");
        QTest::newRow("dates of another period") << -400 << -380 << 0.0;
        // The start is set to 14/03/2025 and the end to 13/03/2025. As the edits are not run, they
        // must not be validated either; a message box would reach the handler in printListing()
        // and fail its check for a preview.
        QTest::newRow("reversed dates, no message") << 0 << -1 << 0.0;
        QTest::newRow("a material typed") << -30 << 0 << 10.0;
    }
    void filterChangedAfterTheLastRunListsTheResultShown() {
        QFETCH(int, firstDay);
        QFETCH(int, lastDay);
        QFETCH(double, material);
        const QDate day = ErpTestDatabase::referenceDay();
        run(day.addDays(-30), day, 0, 0);
        const int lines = screen->Q_Consulta_Material.recordCount();
        const std::set<int> materials = screenMaterials();
        QVERIFY(lines > 0);
        // From here on only the edits change. SpeedButton3 is not pressed again, so the result and
        // the values it was run with stay as they were.
        screen->TarvikDateTimeEdit1->setDate(day.addDays(firstDay));
        screen->TarvikDateTimeEdit2->setDate(day.addDays(lastDay));
        screen->Edit1->setValue(material);

        const QList<PrintedPage> pages = printListing(); // only the preview may show
        const PrintedPage& first = pages.first();
        // The period expected is that of run(), 12/02/2025 to 14/03/2025, whichever dates the
        // edits show now.
        QCOMPARE(first.at(143.9, first.top(u"Período "_s)),
                 day.addDays(-30).toString(u"dd/MM/yyyy") + u" até "_s +
                     day.toString(u"dd/MM/yyyy"));
        QCOMPARE(detailLines(pages), lines);
        const QList<int> headers = materialHeaders(pages);
        QCOMPARE(std::set<int>(headers.begin(), headers.end()), materials);
    }

    void logoOfTheSessionCompany_data() {
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("images");
        QTest::newRow("a company with a logo") << 1 << 1;
        QTest::newRow("a company without one") << 3 << 0;
    }
    void logoOfTheSessionCompany() {
        QFETCH(int, company);
        QFETCH(int, images);
        // The screen already exists, opened under company 1, so this also shows that the logo
        // follows the company of the session when the listing is printed.
        setCompany(company);
        const QDate day = ErpTestDatabase::referenceDay();
        run(day.addDays(-60), day, 0, 0);
        const QList<PrintedPage> pages = printListing();
        // More than one page is needed to show that the logo comes back in the header of later
        // pages, or is absent from them too.
        QVERIFY(pages.size() > 1);
        for (const PrintedPage& page : pages) {
            QCOMPARE(page.images, images);
            QVERIFY(page.has(u"Materiais Nota Entrada"_s));
        }
    }

    // The logo is read once per listing: one stored after a listing shows on the next.
    void logoAddedLaterShowsOnTheNextListing() {
        setCompany(3);
        // Clears the logo even when a comparison below returns early. Otherwise company 3 would
        // keep a logo, and later tests that expect none would fail.
        const auto withoutLogo = qScopeGuard([this] { setLogo(3, QByteArray()); });
        const QDate day = ErpTestDatabase::referenceDay();
        run(day, day, 0, 0);
        // Three listings from the same screen and the same result: 0 images, then 1, then 0 again.
        // An image kept from one listing to the next would break the second or the third
        // comparison.
        QCOMPARE(printListing().first().images, 0);
        setLogo(3, logoOf(1));
        QCOMPARE(printListing().first().images, 1);
        setLogo(3, QByteArray());
        QCOMPARE(printListing().first().images, 0);
    }

    // The check report of the chosen row

    void checkReportWantsExactlyOneSelectedRow_data() {
        QTest::addColumn<QList<int>>("clicks"); // rows clicked, all but the first with Ctrl
        QTest::newRow("no row selected after a run") << QList<int>{};
        QTest::newRow("two rows selected") << QList<int>{0, 2};
    }
    void checkReportWantsExactlyOneSelectedRow() {
        QFETCH(QList<int>, clicks);
        const QDate day = ErpTestDatabase::referenceDay();
        run(day.addDays(-5), day, 0, 0);
        // The first click is plain and starts the selection; later ones hold Ctrl and add to it.
        // {0, 2} therefore leaves two rows selected, and an empty list leaves the state right
        // after a run.
        for (int i = 0; i < clicks.size(); ++i)
            clickRow(clicks[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        QString shown;
        modal::whenShown([&](QWidget* window) {
            shown = modal::messageText(window);
            window->close();
        });
        screen->SpeedButton4->click();
        QCOMPARE(shown, u"Selecione um registro"_s);
        // The refusal must come without leaving a report form behind, not even a hidden one.
        QVERIFY(liveWindows<TF_Relatorio_Conferencia_Nota_Entrada>() == 0);
    }

    void checkReportOfTheSelectedRowOverItsEntryDay_data() {
        QTest::addColumn<bool>("besideTheCursor");
        QTest::newRow("a plain click") << false;
        QTest::newRow("a Ctrl+click with the cursor on another row") << true;
    }
    void checkReportOfTheSelectedRowOverItsEntryDay() {
        QFETCH(bool, besideTheCursor);
        const QDate day = ErpTestDatabase::referenceDay();
        // Over a year of issue dates: rows entered long before the end of the period.
        run(day.addDays(-365), day, 0, 0);
        const int row = pastRow();
        // pastRow() answers -1 when nothing fits and never 0, which leaves row 0 free to hold the
        // cursor in the second case.
        QVERIFY(row > 0);
        if (besideTheCursor) {
            // After the first click row 0 is selected, after the second both rows are, and after
            // the third only `row` is, while the cursor is back on row 0. Selection and cursor now
            // disagree, so a report built from the cursor's record would show the wrong invoice.
            clickRow(0);
            clickRow(row, Qt::ControlModifier);
            clickRow(0, Qt::ControlModifier); // deselects row 0, the cursor stays on it
            QCOMPARE(screen->DBGrid1->selectedRows(), QList<int>{row});
            // recNo() counts from 1 and grid rows from 0, so record 1 is row 0.
            QCOMPARE(screen->Q_Consulta_Material.recNo(), 1);
        } else {
            clickRow(row);
        }
        db::Query& result = screen->Q_Consulta_Material;
        const auto cell = [&](const QString& field) {
            // Reads by row number, so the expected values come from the selected row wherever the
            // cursor stands.
            return result.valueAt(row, result.fieldByName(field).index());
        };
        const QString entry = cell(u"DATA_ENTRADA"_s).toDateTime().date().toString(u"dd/MM/yyyy");
        const QString invoice = QString::number(cell(u"NOTA_ENTRADA"_s).toInt());

        QString period;
        QStringList texts;
        modal::whenShown([&](QWidget* window) {
            auto* preview = qobject_cast<TF_Preview*>(window);
            QVERIFY(preview);
            QVERIFY(QTest::qWaitFor([preview] { return preview->ppViewer1->isComplete(); }, 30000));
            // The caption and the page texts are copied into local variables while the preview is
            // open, because they are compared only after it has closed.
            period = preview->ppViewer1->report()->find<report::Label>(u"ppLabel6")->caption();
            for (const PrintedPage& page :
                 printedPages(*preview->ppViewer1->document(), TextOrder::TopDown))
                texts << page.strings();
            modal::savePicture(preview, u"consultation-check-report"_s);
            window->close();
        });
        screen->SpeedButton4->click();
        // Both ends are the entry day of the selected row. For a row entered on 05/06/2024 the
        // report reads "05/06/2024 a 05/06/2024", not the year that was consulted.
        QCOMPARE(period, entry + u" a "_s + entry);
        QVERIFY2(texts.contains(invoice), qPrintable(invoice + u" in "_s + texts.join(u'|')));
        QVERIFY(texts.contains(entry));
        QCOMPARE(texts.count(u"Nota Entrada"_s), 1); // that one invoice
        QCOMPARE(liveWindows<TF_Relatorio_Conferencia_Nota_Entrada>(), 0);
        QCOMPARE(liveWindows<TF_Preview>(), 0);
    }

    // Failures

    void databaseErrorReleasesEverything_data() {
        QTest::addColumn<QString>("table"); // renamed away while the printout runs
        QTest::addColumn<bool>("listing");
        QTest::newRow("the listing's query") << u"KORVA_MAT.MATERIAL"_s << true;
        QTest::newRow("the check report's company list") << u"KORVA_FIS.EMPRESA"_s << false;
        QTest::newRow("the check report's query") << u"KORVA_GER.EMPENHO"_s << false;
    }
    void databaseErrorReleasesEverything() {
        QFETCH(QString, table);
        QFETCH(bool, listing);
        const QDate day = ErpTestDatabase::referenceDay();
        run(day, day, 0, 0);
        clickRow(0);
        // Takes the bare table name from the qualified one: "KORVA_MAT.MATERIAL" gives "MATERIAL".
        // The new name in a RENAME is written without its schema, so the table becomes
        // MATERIAL_FORA in the same schema.
        const QString name = table.section(u'.', 1);
        QSqlQuery rename(admin);
        QVERIFY_SQL(rename, rename.exec(u"ALTER TABLE %1 RENAME TO %2_FORA"_s.arg(table, name)));
        (listing ? screen->b_imprime : screen->SpeedButton4)->click();
        // The table gets its name back before any check on the printout. A failing check returns
        // from the test, and a table still renamed would break the tests that follow.
        QVERIFY_SQL(rename, rename.exec(u"ALTER TABLE %1_FORA RENAME TO %2"_s.arg(
                                table.section(u'.', 0, 0) + u'.' + name, name)));
        // One failure must give one message, and it must name the missing table. Case is ignored
        // because databases differ in how they write identifiers in their errors.
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().contains(name, Qt::CaseInsensitive),
                 qPrintable(reported.first()));
        // This error was expected, so it is removed before cleanup() insists on an empty list.
        reported.clear();
        QCOMPARE(liveWindows<TF_Preview>(), 0);
        QCOMPARE(liveWindows<TF_Relatorio_Conferencia_Nota_Entrada>(), 0);
        QVERIFY(!screen->listing.Q_Relatorio_Materias.isActive());
        // Only the printout's own objects are released; the result the operator was looking at
        // stays open.
        QVERIFY(screen->Q_Consulta_Material.isActive());
    }

    // PDF

    void bothPrintoutsWrittenToPdfReadBack() {
        const QDate day = ErpTestDatabase::referenceDay();
        run(day, day, 0, 0);
        const QString listing = emptyFolder.filePath(u"listagem.pdf"_s);
        const QString check = emptyFolder.filePath(u"conferencia.pdf"_s);
        // writePdf() returns an error text, empty on success. No row is clicked here, so unlike
        // the button SpeedButton4 this way to the check report works without a selection.
        QCOMPARE(screen->writePdf(u"listing"_s, listing), QString());
        QCOMPARE(screen->writePdf(u"check-report"_s, check), QString());
        const QString listingText = pdfText(listing);
        // The dates are written out, so these texts depend on the test database's reference day
        // being 14/03/2025 and must change together with it.
        for (const QString& expected : {u"Materiais Nota Entrada"_s, u"14/03/2025 até 14/03/2025"_s,
                                        u"< Todos >"_s, u"Material:"_s, u"Total Itens"_s,
                                        u"Quantidade Notas"_s, u"KORVA - Sistemas Corporativos"_s})
            QVERIFY2(listingText.contains(expected), qPrintable(expected));
        const QString checkText = pdfText(check);
        for (const QString& expected :
             {u"Conferência Notas Entrada"_s, u"14/03/2025 a 14/03/2025"_s, u"TORVENNA Software"_s})
            QVERIFY2(checkText.contains(expected), qPrintable(expected));
        QVERIFY(!screen->listing.Q_Relatorio_Materias.isActive());
        QCOMPARE(liveWindows<TF_Relatorio_Conferencia_Nota_Entrada>(), 0);
        if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOT_DIR")) {
            const QString dir = qEnvironmentVariable("KORVA_SCREENSHOT_DIR");
            QFile::copy(listing, dir + u"/materiais-nota-entrada.pdf"_s);
            QFile::copy(check, dir + u"/consultation-check-report.pdf"_s);
        }
    }

    void pdfThatCannotBeMadeLeavesNoFile_data() {
        QTest::addColumn<QString>("printout");
        QTest::addColumn<bool>("emptyResult");
        QTest::addColumn<QString>("folder");
        QTest::newRow("listing into a missing folder") << u"listing"_s << false << u"missing/"_s;
        QTest::newRow("check report into a missing folder")
            << u"check-report"_s << false << u"missing/"_s;
        // This row has no folder part, so the target folder exists and the failure can come only
        // from the result having no rows.
        QTest::newRow("check report of an empty result") << u"check-report"_s << true << QString();
    }
    void pdfThatCannotBeMadeLeavesNoFile() {
        QFETCH(QString, printout);
        QFETCH(bool, emptyResult);
        QFETCH(QString, folder);
        // With emptyResult the day moves 7300 days back, where the demo has no invoices; otherwise
        // it is the reference day, and the missing folder is what makes the export fail.
        const QDate day = ErpTestDatabase::referenceDay().addDays(emptyResult ? -7300 : 0);
        run(day, day, 0, 0);
        const QString file = emptyFolder.filePath(folder + u"nada.pdf"_s);
        QVERIFY(!screen->writePdf(printout, file).isEmpty());
        QVERIFY(!QFile::exists(file));
        QCOMPARE(liveWindows<TF_Relatorio_Conferencia_Nota_Entrada>(), 0);
        QVERIFY(!screen->listing.Q_Relatorio_Materias.isActive());
    }

    // The listing's totals run beside its pages: their failure reaches the operator once, in
    // the database's words, and leaves no file and nothing open.
    void listingTotalsThatFailLeaveNoFile() {
        QStringList broken = ConsultationTotals::statement();
        // Starts from the real statement, so only the counted column is wrong. This depends on the
        // first line containing COUNT(1); if that text changes, nothing is replaced and the totals
        // succeed.
        broken.first().replace(u"COUNT(1)"_s, u"COUNT(NO_SUCH_COLUMN)"_s);
        // Only the listing's totals query is replaced, not the screen's Q_Totais, so run() below
        // works normally. The change ends with this test's screen.
        screen->listing.Q_Totais.setSql(broken);
        const QDate day = ErpTestDatabase::referenceDay();
        run(day, day, 0, 0);
        const QString file = emptyFolder.filePath(u"sem-totais.pdf"_s);
        QVERIFY(!screen->writePdf(u"listing"_s, file).isEmpty());
        // The exact list is compared, so a second message would fail too. PostgreSQL folds
        // unquoted names to lower case while SQLite repeats them as written, hence the two
        // spellings.
        QCOMPARE(reported, QStringList{ErpTestDatabase::onPostgres()
                                           ? u"column \"no_such_column\" does not exist"_s
                                           : u"no such column: NO_SUCH_COLUMN"_s});
        reported.clear();
        QVERIFY(!QFile::exists(file));
        QVERIFY(!screen->listing.Q_Relatorio_Materias.isActive());
        QVERIFY(!screen->listing.Q_Totais.isPending());
    }

    // The demo host

    void hostWritesBothPrintoutsWithoutADisplay() {
        // The host gets a database of its own, because the shared one is built around a fixed
        // reference day, and today's date would find nothing there.
        QTemporaryDir folder;
        erp::DemoOptions options;
        options.directory = folder.path();
        options.scale = erp::DemoDatabaseBuilder::minimumScale();
        options.referenceDay = QDate::currentDate(); // the screen opens on today
        options.userName = ErpTestDatabase::userName();
        options.rolePassword = ErpTestDatabase::rolePassword();
        erp::DemoDatabaseBuilder::build(options);
        const QString listing = folder.filePath(u"listagem.pdf"_s);
        const QString check = folder.filePath(u"conferencia.pdf"_s);

        // Both flags go into a single run, which shows that the host writes the two printouts one
        // after the other and still exits with 0.
        const auto [code, output] =
            runHost(folder.path(), {u"--listing-pdf"_s, listing, u"--check-report-pdf"_s, check});
        QVERIFY2(code == 0, qPrintable(output));
        const QString today = QDate::currentDate().toString(u"dd/MM/yyyy");
        QVERIFY2(pdfText(listing).contains(today + u" até "_s + today),
                 qPrintable(pdfText(listing)));
        QVERIFY(pdfText(check).contains(u"Conferência Notas Entrada"_s));
        // The host enters the demo's company 1, whose logo both printouts carry.
        QVERIFY2(pdfImageCount(listing) >= 1, "no logo on the listing");
        QVERIFY2(pdfImageCount(check) >= 1, "no logo on the check report");
        if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOT_DIR")) {
            const QString dir = qEnvironmentVariable("KORVA_SCREENSHOT_DIR");
            QFile::copy(listing, dir + u"/host-listing.pdf"_s);
            QFile::copy(check, dir + u"/host-check-report.pdf"_s);
        }

        const QString withoutLogo = folder.filePath(u"sem-logotipo.pdf"_s);
        // Same database, but entered as company 3, which has no logo. Zero images here also shows
        // that the images counted above are the logo and not some other picture in the layout.
        const auto [company3, said] =
            runHost(folder.path(), {u"--company"_s, u"3"_s, u"--listing-pdf"_s, withoutLogo});
        QVERIFY2(company3 == 0, qPrintable(said));
        QCOMPARE(pdfImageCount(withoutLogo), 0);

        const QString nowhere = folder.filePath(u"missing/listagem.pdf"_s);
        const auto [failed, message] = runHost(folder.path(), {u"--listing-pdf"_s, nowhere});
        QVERIFY2(failed != 0, qPrintable(message));
        // A non-zero code alone could also mean a crash or a timeout, since runHost() gives -1 for
        // both. The message with the path shows that the host itself noticed the failed write.
        QVERIFY2(message.contains(u"listing not written to "_s + nowhere), qPrintable(message));
        QVERIFY(!QFile::exists(nowhere));
    }

private:
    // Sets all four filter values before running, so nothing from an earlier run remains in
    // effect. A failing QVERIFY here leaves only this helper but still marks the test as failed.
    // Pending events are processed at the end so that the grid has caught up before a test clicks
    // on it.
    void run(const QDate& first, const QDate& last, double warehouse, double material) {
        screen->TarvikDateTimeEdit1->setDate(first);
        screen->TarvikDateTimeEdit2->setDate(last);
        screen->Edit2->setValue(warehouse);
        screen->Edit1->setValue(material);
        screen->SpeedButton3->click();
        QVERIFY(screen->Q_Consulta_Material.isActive());
        QApplication::processEvents();
    }

    // Clicks a row of the grid, as the operator does.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ui::RecordGrid* grid = screen->DBGrid1;
        const QModelIndex index = grid->model()->index(row, 2);
        // A row outside the visible part has a rectangle outside the viewport, and a click at its
        // centre would miss it, so the row is scrolled into view first.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->visualRect(index).center());
    }

    // A row of the result whose invoice was entered a month or more before the period's
    // last day and belongs in the check report (a purchase, not a transfer or a return).
    int pastRow() {
        db::Query& result = screen->Q_Consulta_Material;
        const auto column = [&](const QString& field) {
            return result.fieldByName(field).index();
        };
        const int count = result.recordCount();
        QSqlQuery checked(host);
        // Prepared once and run per candidate row. The placeholders are positional, so the two
        // values must be bound in this order: invoice number, then supplier. Both are needed
        // because suppliers may use the same invoice number.
        checked.prepare(u"SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA NE"
                        "  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C"
                        "    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA"
                        " WHERE NE.NOTA_ENTRADA = ? AND NE.CODIGO_FORNECEDOR = ?"
                        "   AND NE.ORIGEM IN ('M', 'D') AND C.DEVOLUCAO = 0"_s);
        // Starts at 1 because row 0 is kept for the cursor. With the reference day 14/03/2025 the
        // limit is 12/02/2025: a row entered on that day is skipped, and one entered on 11/02/2025
        // goes on to the query.
        for (int row = 1; row < count; ++row) {
            if (result.valueAt(row, column(u"DATA_ENTRADA"_s)).toDate() >=
                ErpTestDatabase::referenceDay().addDays(-30))
                continue;
            checked.addBindValue(result.valueAt(row, column(u"NOTA_ENTRADA"_s)));
            checked.addBindValue(result.valueAt(row, column(u"CODIGO_FORNECEDOR"_s)));
            if (checked.exec() && checked.next())
                return row;
        }
        // Reached when no row is old enough and of the right kind, or when the query fails for all
        // the candidates; the caller has to check for it.
        return -1;
    }

    // The listing as b_imprime shows it in its preview window.
    QList<PrintedPage> printListing() {
        QList<PrintedPage> pages;
        modal::whenShown([&](QWidget* window) {
            auto* preview = qobject_cast<TF_Preview*>(window);
            QVERIFY(preview);
            QVERIFY(QTest::qWaitFor([preview] { return preview->ppViewer1->isComplete(); }, 60000));
            pages = printedPages(*preview->ppViewer1->document(), TextOrder::TopDown);
            if (pages.size() > 1)
                modal::savePicture(preview, u"consultation-listing"_s);
            window->close();
        });
        screen->b_imprime->click();
        // A helper that returns a value cannot use QVERIFY, which expands to a plain return, so a
        // leftover window is only reported as a warning.
        if (liveWindows<TF_Preview>() != 0)
            qWarning("a preview window was left behind");
        return pages;
    }

    // The set drops repeated codes and keeps them in ascending order, which is what the header
    // counts and comparisons need. Materials with many invoices still count once.
    std::set<int> screenMaterials() {
        std::set<int> materials;
        db::Query& result = screen->Q_Consulta_Material;
        const int column = result.fieldByName(u"CODIGO_MATERIAL"_s).index();
        const int count = result.recordCount();
        for (int row = 0; row < count; ++row)
            materials.insert(result.valueAt(row, column).toInt());
        return materials;
    }

    // The material codes of the group headers, in print order.
    static QList<int> materialHeaders(const QList<PrintedPage>& pages) {
        // The code is a separate text on the same line as its caption, so it is looked up at 19.6
        // across and at the caption's own top. Repeated headers are kept, so callers can detect
        // them.
        QList<int> codes;
        for (const PrintedPage& page : pages)
            for (const report::PageItem& item : page.texts)
                if (item.text == u"Material:"_s)
                    codes << page.at(19.6, item.rect.top()).toInt();
        return codes;
    }

    // The warehouse of the header, over the lines it wraps to.
    static QString warehouseLineOf(const PrintedPage& page) {
        // The caption's top anchors a band from 0.5 above to 8 below it. With the caption at 20.0,
        // texts at 150.8 from the margin with tops between 19.5 and 28.0 are taken, which covers a
        // long name wrapped over lines. They are joined in page order, so the pages must have been
        // read top-down.
        const double top = page.top(u"Almoxarifado "_s);
        QStringList lines;
        for (const report::PageItem& item : page.texts)
            if (qAbs(item.rect.left() - PrintedPage::margin - 150.8) < 0.05 &&
                item.rect.top() > top - 0.5 && item.rect.top() < top + 8)
                lines << item.text;
        return lines.join(u' ');
    }

    static int detailLines(const QList<PrintedPage>& pages) {
        // A row is counted by its supplier text, whose code appears once at the start. The
        // continuation of a wrapped name has no such code and adds nothing.
        int lines = 0;
        for (const PrintedPage& page : pages)
            for (const report::PageItem& item : page.texts)
                lines += isDetailSupplier(item.text) ? 1 : 0;
        return lines;
    }

    template <typename Window> static int liveWindows() {
        int count = 0;
        // allWidgets() also includes hidden widgets, so a form that was closed but never destroyed
        // is still counted.
        for (QWidget* widget : QApplication::allWidgets())
            count += qobject_cast<Window*>(widget) ? 1 : 0;
        return count;
    }

    static QString warehouseName(int code) {
        // Being static, this cannot use the `host` member and fetches the connection by its name;
        // `false` keeps Qt from opening it if it is closed. An unknown code gives "(none)", which
        // makes a comparison fail visibly instead of matching an empty header.
        QSqlQuery q(QSqlDatabase::database(u"host"_s, false));
        q.prepare(u"select NOME from KORVA_MAT.ALMOXARIFADO where CODIGO_ALMOXARIFADO = ?"_s);
        q.addBindValue(code);
        return q.exec() && q.next() ? q.value(0).toString() : u"(none)"_s;
    }

    QByteArray logoOf(int company) {
        QSqlQuery q(host);
        q.prepare(u"SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = ?"_s);
        q.addBindValue(company);
        // Without this logo the calling test would have nothing to store, so the whole run stops
        // here rather than going on with empty bytes.
        if (!q.exec() || !q.next())
            qFatal("cannot read the logo of company %d", company);
        return q.value(0).toByteArray();
    }

    // Stores `bytes` as the company's logo; none when empty.
    void setLogo(int company, const QByteArray& bytes) {
        QSqlQuery q(admin);
        q.prepare(u"UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = ?"_s);
        // An empty array is bound as an invalid QVariant, which is stored as NULL, so a removed
        // logo is the same as one never set and not a value of zero length.
        q.addBindValue(bytes.isEmpty() ? QVariant() : QVariant(bytes));
        q.addBindValue(company);
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }

    void setCompany(int code) {
        // The company belongs to the database session, so it is set on `host`, the connection on
        // which these tests run their reads, and stays in force until the next call.
        QSqlQuery q(host);
        if (!q.exec(u"SELECT KORVA__PKG_KORVA__SET_EMPRESA(%1)"_s.arg(code)))
            qFatal("%s", qPrintable(q.lastError().text()));
    }

    // Runs the built demo host on the database in `dir`; its exit code and its messages.
    std::pair<int, QString> runHost(const QString& dir, const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"QT_QPA_PLATFORM"_s); // the PDF flags need no display
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        // The password travels in the environment and not among the arguments. The two directories
        // below point into the test's folder, so settings of the user running the tests neither
        // influence the host nor get changed by it.
        environment.insert(u"KORVA_ROLE_PASSWORD"_s, ErpTestDatabase::rolePassword());
        environment.insert(u"XDG_CONFIG_HOME"_s, emptyFolder.path());
        environment.insert(u"XDG_DATA_HOME"_s, emptyFolder.path());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KORVA_HOST),
                      QStringList{u"--db"_s, u"sqlite:"_s + dir} + arguments);
        // A host that hangs is killed after two minutes, and the short second wait lets the
        // process end before its QProcess is destroyed. The answer is then -1 with a message of
        // its own.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished(5000);
            return {-1, u"korva-host did not finish"_s};
        }
        // exitCode() means something only after a normal exit, so a crash is turned into -1 and
        // can never pass for success. Only the standard error output is returned, where the host's
        // messages are expected.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Declared before the references below, which bind to its members. As members are destroyed in
    // reverse order, `screen` at the end goes before the session and its connections.
    ScreenTestSession session{20000};
    QSqlDatabase& host = session.host;
    QSqlDatabase& admin = session.admin;
    QTemporaryDir& emptyFolder = session.folder;
    QStringList& reported = session.reported;
    std::unique_ptr<TF_Consulta_Materiais_Nota_Entrada> screen;
};

// Supplies main() with a QApplication for the widgets. The include after it is needed because the
// Q_OBJECT class is defined in a source file, so its generated code has to be compiled here.
QTEST_MAIN(tst_ConsultationPrintouts)
#include "tst_consultationprintouts.moc"
