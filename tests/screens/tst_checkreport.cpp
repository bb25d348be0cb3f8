// The check report "Conferência Notas Entrada" on a demo ERP database: the parameter
// screen's checks and guard, the report of the demo's scenario invoices (sections, sub-
// reports, regions that move, totals), the contract of a caller that runs it without the
// screen, and its output as PDF.

#include "CurrencyEdit.h"
#include "DBLookupComboBox.h"
#include "DataModuleLibrary.h"
#include "DatabaseRoutines.h"
#include "DateEdit.h"
#include "DemoScenarios.h"
#include "Document.h"
#include "ErpTestDatabase.h"
#include "GuardedBinding.h"
#include "Label.h"
#include "ModalDriver.h"
#include "OutlineEntry.h"
#include "Page.h"
#include "PdfExporter.h"
#include "PesquisaGlobal.h"
#include "Preview.h"
#include "PrintedPage.h"
#include "PrintoutCheck.h"
#include "RelatorioConferenciaNotaEntrada.h"
#include "ReportViewer.h"
#include "ScreenTestSession.h"
#include "SpeedButton.h"
#include "SubReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Form = TF_Relatorio_Conferencia_Nota_Entrada;
namespace scenario = erp::demo::scenario;

namespace {

// The filters of one run of the report, the company "<Todas>".
struct Run {
    int firstDay = 0; // days after the reference day
    int lastDay = 0;
    bool withoutItems = false;
    // Zero in this and the next two fields leaves that filter open: a default Run selects all six
    // invoices of the reference day.
    qint64 supplier = 0;
    qint64 category = 0;
    double invoice = 0;
};

} // namespace

// The tests reach the report by two roads. Some show the form, fill it and click a button, with a
// modal::whenShown callback registered beforehand to handle the window the click opens. The others
// set the query's parameters through open and lay the pages out with a report::Document, or hand
// the open query to Executar. Each test gets a fresh form from init, and cleanup fails it when a
// failure is left over.
class tst_CheckReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QString failure = session.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Created once for the whole run behind a global pointer; cleanupTestCase deletes it and
        // nulls the pointer before the session lets the data module go.
        F_PesquisaGlobal = new TF_PesquisaGlobal;
        QSqlQuery configuration(host);
        QVERIFY(configuration.exec(u"SELECT UTILIZA_OBJETO_CUSTO_ENTRADA, DATA_SISTEMA_CUSTO_NE"
                                   " FROM KORVA.CONFIG_KORVA"_s));
        QVERIFY(configuration.next());
        // Kept so that cleanup can write the same two values back after each test, whatever
        // setConfiguration stored in between.
        demoConfiguration = {configuration.value(0), configuration.value(1)};
    }
    void cleanupTestCase() {
        delete F_PesquisaGlobal;
        F_PesquisaGlobal = nullptr;
        session.stop();
    }
    void init() {
        // Emptied before the form is built, so that a failure while building it counts against
        // this test.
        reported.clear();
        form.reset(TF_Print_Form::create<Form>());
    }
    // The form goes first, so failures raised while it is destroyed still reach the two
    // comparisons. The configuration is restored before them because a failing QCOMPARE returns at
    // once and would leave the changed values to the next test.
    void cleanup() {
        form.reset();
        setConfiguration(demoConfiguration.first, demoConfiguration.second);
        QCOMPARE(modal::takeFailures().join(u" | "_s), QString());
        QCOMPARE(reported.join(u" | "_s), QString());
    }

    // The screen

    void showingChoosesTheSessionCompany() {
        showForm();
        QCOMPARE(form->DBLookupComboBox1->keyValue(), GetEmpresa());
        QVERIFY(form->B_Visualiza->isEnabled());
        QVERIFY(form->B_Imprime->isEnabled());
        QCOMPARE(form->Label3->text(), u"< Todos >"_s);
        QCOMPARE(form->Label5->text(), u"< Todas >"_s);
        modal::savePicture(form.get(), u"check-report-screen"_s);
    }

    void runChecks_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("supplier");
        QTest::addColumn<double>("invoice");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus"); // the control that gets the focus
        // The reference day is 14 March 2025, so the row "start after end" asks for 14 March to 13
        // March.
        const QDate day = ErpTestDatabase::referenceDay();
        QTest::newRow("no period") << QDate() << QDate() << 0 << 0.0 << 0
                                   << u"Período inicial e/ou final inválido"_s << u"DateEdit1"_s;
        QTest::newRow("no last date") << day << QDate() << 0 << 0.0 << 0
                                      << u"Período inicial e/ou final inválido"_s << u"DateEdit1"_s;
        QTest::newRow("start after end")
            << day << day.addDays(-1) << 0 << 0.0 << 0
            << u"Período inicial não pode ser maior que o final"_s << u"DateEdit1"_s;
        QTest::newRow("unknown supplier")
            << day << day << 99999 << 0.0 << 0 << u"Fornecedor inexistente !"_s << u"Edit1"_s;
        // Each half is valid by itself: supplier 2 has a name in exitHandlerRunsBeforeTheReport,
        // and invoice 4521 passes with supplier 0. Only the pair is rejected.
        QTest::newRow("invoice of another supplier")
            << day << day << 2 << 4521.0 << 0 << u"Nota inexistente !"_s << u"Edit2"_s;
        QTest::newRow("unknown category")
            << day << day << 0 << 0.0 << 999 << u"Categoria inexistente !"_s << u"Edit3"_s;
        // The dates are in order and no other filter is set, so this row is turned down for its
        // empty result and not for a field.
        QTest::newRow("nothing in the period")
            << day.addYears(-20) << day.addYears(-20) << 0 << 0.0 << 0
            << u"Nenhuma nota de entrada encontrada para os filtros informados."_s
            << u"DateEdit1"_s;
    }
    void runChecks() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, supplier);
        QFETCH(double, invoice);
        QFETCH(int, category);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        showForm();
        fill(first, last, supplier, invoice, category);
        // No row expects the focus on DateEdit2, so a check that leaves the focus where it was
        // fails the test.
        form->DateEdit2->editor()->setFocus();
        QString shown;
        // The message box runs inside click(), which returns only after the box is closed. The
        // callback therefore has to be registered before the click, and `shown` can be compared
        // right after it.
        modal::whenShown([&](QWidget* box) {
            shown = modal::messageText(box);
            box->close();
        });
        form->B_Visualiza->click();
        QCOMPARE(shown, message);
        // Where the screen puts its focus, which the operator gets back with the screen.
        QWidget* focused = form->focusWidget();
        QWidget* expected = form->findChild<QWidget*>(focus);
        QVERIFY(expected);
        // A control made of several widgets may hand its focus to an inner one, so its focus proxy
        // counts as the control itself.
        QVERIFY2(focused == expected || focused == expected->focusProxy(),
                 qPrintable(focused ? focused->objectName() : u"nothing"_s));
        QVERIFY(!form->Q_Relatorio.isActive());
        // The buttons stay usable after a rejected run.
        QVERIFY(form->B_Visualiza->isEnabled());
    }

    void supplierAndInvoiceChecksPassForAnySupplier() {
        // Supplier 0 with an invoice number: any supplier's invoice of that number passes.
        showForm();
        const QDate day = ErpTestDatabase::referenceDay();
        fill(day, day, 0, 4521, 0);
        QStringList pageOne;
        modal::whenShown([&](QWidget* window) {
            auto* preview = qobject_cast<TF_Preview*>(window);
            QVERIFY(preview);
            QVERIFY(QTest::qWaitFor([preview] { return preview->ppViewer1->isComplete(); }));
            window->close();
        });
        form->B_Visualiza->click();
        QVERIFY(!form->Q_Relatorio.isActive());
        // The typed invoice empties its name label, so the header's invoice line is empty.
        QCOMPARE(form->ppLabel5->caption(), QString());
        QCOMPARE(form->ppLabel6->caption(), u"14/03/2025 a 14/03/2025"_s);
    }

    // fill has already run the exit handlers for supplier 0, so the typed 2 leaves Label3 out of
    // date. click() does not move the focus, so Edit1 is not left the usual way and the screen has
    // to run the handler itself. Reading the caption while the window is open shows that this
    // happened before the report appeared.
    void exitHandlerRunsBeforeTheReport() {
        showForm();
        const QDate day = ErpTestDatabase::referenceDay();
        fill(day, day, 0, 0, 0);
        form->Edit1->setFocus();
        QTest::keyClicks(form->Edit1, u"2"_s);
        QString supplierInHeader;
        modal::whenShown([&](QWidget* window) {
            supplierInHeader = form->ppLabel3->caption();
            window->close();
        });
        form->B_Visualiza->click();
        QVERIFY(!supplierInHeader.isEmpty());
        QVERIFY(supplierInHeader != u"< Todos >"_s);
        QCOMPARE(form->Label3->text(), supplierInHeader);
    }

    void secondClickWhileTheReportIsShownDoesNothing() {
        showForm();
        const QDate day = ErpTestDatabase::referenceDay();
        fill(day, day, 0, 0, 0);
        int previews = 0;
        modal::whenShown([&](QWidget* window) {
            // Counts windows, not clicks: the two nested clicks below run while the outer click is
            // still inside its modal window, and the tally has to stay at 1 until the later click
            // makes it 2.
            ++previews;
            form->B_Visualiza->click(); // ignored: the first run is still showing
            form->B_Imprime->click();
            window->close();
        });
        form->B_Visualiza->click();
        QCOMPARE(previews, 1);
        // Afterwards the next click runs again.
        modal::whenShown([&](QWidget* window) {
            ++previews;
            window->close();
        });
        form->B_Visualiza->click();
        QCOMPARE(previews, 2);
    }

    void lastDayOfThePeriodCountsWhole() {
        // An invoice entered in the afternoon of the last day is in the period.
        QSqlQuery entered(admin);
        QVERIFY(
            entered.exec(u"UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = '2025-03-14 15:20:00'"
                         " WHERE NOTA_ENTRADA = 7781"_s));
        showForm();
        const QDate day = ErpTestDatabase::referenceDay();
        fill(day, day, 0, 7781, 0);
        int pages = 0;
        modal::whenShown([&](QWidget* window) {
            auto* preview = qobject_cast<TF_Preview*>(window);
            // A failing QVERIFY2 leaves the lambda at once, so a window that is not the preview is
            // closed before the check; otherwise the click would stay in its modal loop. The text
            // of that window becomes the failure message.
            if (!preview)
                window->close();
            QVERIFY2(preview, qPrintable(modal::messageText(window)));
            QVERIFY(QTest::qWaitFor([preview] { return preview->ppViewer1->isComplete(); }));
            pages = preview->ppViewer1->pageCount();
            window->close();
        });
        form->B_Visualiza->click();
        // Midnight is put back before the comparison for two reasons: generateInvoice has to print
        // the invoice as entered at 00:00, and a failing QCOMPARE returns at once, which would
        // leave 15:20 to the tests that follow.
        QVERIFY(
            entered.exec(u"UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = '2025-03-14 00:00:00'"
                         " WHERE NOTA_ENTRADA = 7781"_s));
        // As many pages as the invoice prints when entered at midnight.
        QCOMPARE(pages, int(generateInvoice(scenario::companyWithoutLogo, false).size()));
    }

    void printButtonGoesToThePrintDialogWithoutAPreview() {
        showForm();
        const QDate day = ErpTestDatabase::referenceDay();
        fill(day, day, 0, 4521, 0);
        QString shown;
        // The class name is stored before the type check, so `shown` tells afterwards whether a
        // window came up at all. The dialog is rejected, so nothing is printed, and the query
        // still has to be closed when the click returns.
        modal::whenShown([&](QWidget* window) {
            shown = QString::fromLatin1(window->metaObject()->className());
            QVERIFY(qobject_cast<QPrintDialog*>(window));
            static_cast<QDialog*>(window)->reject();
        });
        form->B_Imprime->click();
        QVERIFY2(!shown.isEmpty(), "the print dialog was shown");
        QVERIFY(!form->Q_Relatorio.isActive());
        QVERIFY(form->findChildren<TF_Preview*>().isEmpty());
    }

    void invoiceLookupListsItemLinesOfThePeriod_data() {
        QTest::addColumn<bool>("withPeriod");
        QTest::addColumn<int>("supplier");
        QTest::newRow("no period: every date") << false << 1;
        QTest::newRow("the reference day") << true << 1;
        QTest::newRow("the reference day, every supplier") << true << 0;
    }
    void invoiceLookupListsItemLinesOfThePeriod() {
        QFETCH(bool, withPeriod);
        QFETCH(int, supplier);
        showForm();
        // Showing the form selects the session's company. Key 0 widens the lookup to all
        // companies, to match the counting query below, which has no company condition.
        form->DBLookupComboBox1->setKeyValue(0);
        const QDate day = ErpTestDatabase::referenceDay();
        if (withPeriod)
            fill(day, day, supplier, 0, 0);
        else
            fill(QDate(), QDate(), supplier, 0, 0);
        int rows = 0;
        QVariant chosen;
        modal::whenShown([&](QWidget* window) {
            auto* lookup = qobject_cast<TF_PesquisaGlobal*>(window);
            QVERIFY(lookup);
            rows = lookup->Query.recordCount();
            lookup->Query.first();
            chosen = lookup->Query.field(0).value();
            lookup->B_OK->click();
        });
        form->b_nota->click();
        // One row per item line of the purchases and returns the filters select.
        QSqlQuery expected(host);
        // Counts the same lines independently of the lookup. %1 is the supplier and %2 is 1 when
        // there is no period: supplier 1 without a period gives (1 = 0 OR N.CODIGO_FORNECEDOR = 1)
        // AND (1 = 1 OR ...), which leaves only the supplier condition in force. The single
        // midnight value is enough for the date because the period is just the reference day.
        QVERIFY(expected.exec(
            u"SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.NOTA_ENTRADA N"
            " ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
            " JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C"
            " ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
            " WHERE I.CODIGO_ALMOXARIFADO > 0 AND N.ORIGEM IN ('M', 'D') AND C.DEVOLUCAO = 0"
            " AND N.SEQUENCIAL_NOTA_ENTRADA NOT IN (SELECT SEQUENCIAL_NOTA_ENTRADA"
            " FROM KORVA_VEN.DEVOLUCAO_CLIENTE) AND (%1 = 0 OR N.CODIGO_FORNECEDOR = %1)"
            " AND (%2 = 1 OR N.DATA_ENTRADA = '2025-03-14 00:00:00')"_s.arg(supplier)
                .arg(withPeriod ? 0 : 1)));
        QVERIFY(expected.next());
        // The counting query excludes the invoices in DEVOLUCAO_CLIENTE, but the lookup lists them
        // when no supplier is chosen, so their lines are added by hand for that row.
        int returns = 0;
        if (supplier == 0 && withPeriod)
            returns = 2; // the customer return's two lines outside warehouse 0
        QCOMPARE(rows, expected.value(0).toInt() + returns);
        // Accepting the lookup writes column 0 of the chosen row to Edit2 and empties the name
        // label, just as a typed invoice number does.
        QCOMPARE(form->Edit2->value(), chosen.toDouble());
        QCOMPARE(form->Label5->text(), QString());
    }

    void lookupCancelledLeavesTheEditAlone() {
        showForm();
        form->Edit1->setValue(3);
        // Called directly to put a supplier's name in Label3, so that there is a name which the
        // cancelled lookup could wrongly clear.
        form->Edit1Exit(form->Edit1);
        const QString name = form->Label3->text();
        modal::whenShown([](QWidget* window) { window->close(); });
        form->Edit1->setFocus();
        QTest::keyClick(form->Edit1, Qt::Key_F3);
        QCOMPARE(form->Edit1->value(), 3.0);
        QCOMPARE(form->Label3->text(), name);
    }

    // The report

    void invoicesOfTheDayEachOnItsPages() {
        const QList<PrintedPage> pages = generate({0, 0, false});
        // Invoices 1, 2, 3, 4, 6 and 13 have items entered on the reference day.
        QCOMPARE(invoiceHeadersOn(pages), 6);
        QCOMPARE(pages.first().count(u"Nota Entrada"_s), 1);
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(pages[i].has(u"Conferência Notas Entrada"_s));
            QVERIFY(pages[i].has(u"SUP055"_s));
            QVERIFY(pages[i].has(u"Usuário: COMPRADOR"_s));
            // `has` compares whole texts, so page number 2 is not found inside a date or an
            // invoice number; it has to be printed as a text of its own.
            QVERIFY2(pages[i].has(QString::number(i + 1)),
                     "the page number counts across invoices");
            // Every invoice starts a page of its own.
            QVERIFY(pages[i].count(u"Nota Entrada"_s) <= 1);
        }
        QVERIFY(!pages.first().has(u"4600"_s)); // the invoice without items is left out
    }

    void outlineHasOneEntryPerInvoice() {
        form->SelecionarEmpresa(0);
        open({});
        QStringList entries;
        {
            report::Document document(form->ppRelatorio);
            const int count = document.pageCount();
            for (int n = 1; n <= count; ++n)
                for (const report::OutlineEntry& entry : document.outlineEntries(n))
                    entries << u"%1:%2"_s.arg(entry.page).arg(entry.caption);
        }
        form->Q_Relatorio.close();
        QCOMPARE(entries.size(), 6);
        QVERIFY2(entries.first().startsWith(u"1:Nota 4521 - "_s), qPrintable(entries.first()));
        // Invoice 4521 takes pages 1 and 2, so the next invoice, starting a page of its own, is
        // listed on page 3. An invoice that covers several numbers shows its first and last in the
        // caption.
        QVERIFY2(entries.contains(u"3:Nota 88120 a 88122 - FERRAGENS SÃO JORGE LTDA"_s),
                 qPrintable(entries.join(u'|')));
    }

    void longInvoiceRunsOverPagesWithoutItsHeader() {
        // Both bounds lie one day before the reference day, so the period is 13 March 2025 alone.
        Run run{-1, -1};
        run.invoice = 230045;
        const QList<PrintedPage> pages = generate(run);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        QCOMPARE(pages[0].count(u"Nota Entrada"_s), 1);
        for (int i = 1; i < pages.size(); ++i) {
            QCOMPARE(pages[i].count(u"Nota Entrada"_s), 0);
            QVERIFY(pages[i].has(u"Conferência Notas Entrada"_s));
        }
        // Items sorted as text: 20, 21, ... 64, each under its own cost objects.
        QVERIFY(pages[0].top(u"20"_s) < pages[0].top(u"21"_s));
        // The quantity total of the invoice: the sum of 10 + material over 20..64.
        double total = 0;
        // There are 45 lines: the material numbers add up to 45 * 42 = 1890 and the tens to 450,
        // so the last page has to show 2340 with two decimals, written the way the default locale
        // does.
        for (int material = 20; material <= 64; ++material)
            total += 10 + material;
        QVERIFY2(pages.last().has(QLocale().toString(total, 'f', 2)),
                 qPrintable(pages.last().strings().join(u'|')));
    }

    // The texts in both lists are matched against whole printed texts. This is why "14" can be
    // listed as absent although dates such as 14/03/2025 contain it, and why " - " stands for one
    // text that holds nothing but the dash.
    void scenarioDetails_data() {
        QTest::addColumn<qint64>("invoice");
        QTest::addColumn<bool>("withoutItems");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("taxed purchase: bank digits, CFOP once, cost object without description")
            << scenario::todaysPurchase << false
            << QStringList{u"Tributações"_s, u"CFOP 1101"_s,           u"Distribuição Financeira"_s,
                           u" - "_s,         u"SEM OBJETO DE CUSTO"_s, u"Ordem Compra"_s}
            << QStringList{u"Bem"_s, u"Dif. Aliquota"_s};
        QTest::newRow("assets with and without description, rate difference")
            << scenario::assetWithComplement << false
            << QStringList{u"Bem"_s, u"1001 - TORNO CNC ROMI GL 240"_s, u"1004"_s,
                           u"Dif. Aliquota"_s, u"CFOP 2551"_s}
            << QStringList();
        QTest::newRow("tax kinds above the item taxes")
            << scenario::warehouseZeroAndTaxes << false
            << QStringList{u"INSS RETIDO"_s, u"IRRF"_s, u"ISS"_s, u"FUNRURAL"_s} // whole, smaller
            << QStringList{u"14"_s, u"15"_s}; // warehouse 0 lines
        // The same invoice as in the row above. Only the flag differs, and it moves 14 and 15 from
        // the absent list to the present one.
        QTest::newRow("warehouse 0 lines with the all-invoices statement")
            << scenario::warehouseZeroAndTaxes << true << QStringList{u"14"_s, u"15"_s, u"16"_s}
            << QStringList();
        QTest::newRow("customer return: text product codes, no bank, no taxes")
            << scenario::customerReturn << false
            << QStringList{u"KIT-20A"_s, u"PA-1001"_s, u"0,00"_s}
            << QStringList{u"Tributações"_s, u" - "_s, u"Bem"_s};
        // The counterpart of invoiceWithoutItemsIsLeftOutWithoutTheCheckBox: there the same
        // invoice is filtered out by the query, here the flag lets it through with its heading and
        // total.
        QTest::newRow("invoice without items, with the check box")
            << scenario::withoutItems << true
            << QStringList{u"Nota Entrada"_s, u"4600"_s, u"Total"_s}
            << QStringList{u"Tributações"_s};
    }
    void scenarioDetails() {
        QFETCH(qint64, invoice);
        QFETCH(bool, withoutItems);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QList<PrintedPage> pages = generateInvoice(invoice, withoutItems);
        QVERIFY(!pages.isEmpty());
        // Collects the texts of all pages first, because a detail may have moved on to the
        // invoice's second page.
        QStringList all;
        for (const PrintedPage& page : pages)
            all << page.strings();
        for (const QString& text : present)
            QVERIFY2(all.contains(text), qPrintable(text + u" in "_s + all.join(u'|').right(3000)));
        for (const QString& text : absent)
            QVERIFY2(!all.contains(text), qPrintable(text));
        if (invoice == scenario::todaysPurchase)
            QCOMPARE(all.count(u"CFOP 1101"_s), 1); // only on the CFOP's first line
    }

    void invoiceWithoutItemsIsLeftOutWithoutTheCheckBox() {
        Run run;
        run.invoice = 4600;
        form->SelecionarEmpresa(0);
        open(run);
        // The query alone decides this, so no document is laid out: an invoice that is left out
        // gives no row, and the query is at its end as soon as it is open.
        QVERIFY(form->Q_Relatorio.eof());
        form->Q_Relatorio.close();
    }

    void regionsMoveBelowTheTaxSummary() {
        const PrintedPage taxed = generateInvoice(scenario::todaysPurchase, false).first();
        const PrintedPage untaxed = generateInvoice(scenario::customerReturn, false).first();
        // With taxes the orders follow the last tax line; without, they move up under the
        // category line, and the item headings follow them.
        const double lastTaxLine = taxed.top(u"COFINS"_s);
        // top returns -1 for a text that is not there. Without this check a missing COFINS line
        // would let the next comparison pass for any position of the orders.
        QVERIFY(lastTaxLine > 0);
        QVERIFY(taxed.top(u"Ordem Compra"_s) > lastTaxLine);
        QVERIFY(untaxed.top(u"Ordem Compra"_s) < taxed.top(u"Ordem Compra"_s));
        QVERIFY(untaxed.top(u"Ordem Compra"_s) > untaxed.top(u"Categoria:"_s));
        QVERIFY(untaxed.top(u"Material"_s) > untaxed.top(u"Ordem Compra"_s));
        // The long order text of invoice 2 wraps and pushes the headings down.
        const PrintedPage orders = generateInvoice(scenario::assetWithComplement, false).first();
        // Compares the distance from the orders to the item headings rather than their positions,
        // because the tax lines above can differ in number between the two invoices.
        QVERIFY(orders.top(u"Material"_s) - orders.top(u"Ordem Compra"_s) >
                taxed.top(u"Material"_s) - taxed.top(u"Ordem Compra"_s));
    }

    void distributionFollowsTheConfiguration_data() {
        QTest::addColumn<QVariant>("leaveOut");
        QTest::addColumn<QVariant>("invoiceCosts");
        QTest::addColumn<bool>("printed");
        // A null QVariant is stored as SQL NULL. With no date the section is fed from the payable
        // titles; with 2020-01-01, which lies before the 2025 invoice, from the invoice's own
        // rows. Both print the same heading, so only leaveOut = 1 expects it to be missing.
        QTest::newRow("payable titles") << QVariant() << QVariant() << true;
        QTest::newRow("the invoice's own rows")
            << QVariant(0) << QVariant(u"2020-01-01 00:00:00"_s) << true;
        QTest::newRow("left out") << QVariant(1) << QVariant() << false;
    }
    void distributionFollowsTheConfiguration() {
        QFETCH(QVariant, leaveOut);
        QFETCH(QVariant, invoiceCosts);
        QFETCH(bool, printed);
        // Has to come before generateInvoice, since the report reads the configuration from the
        // database; cleanup puts the demo's values back.
        setConfiguration(leaveOut, invoiceCosts);
        QStringList all;
        for (const PrintedPage& page : generateInvoice(scenario::todaysPurchase, false))
            all << page.strings();
        QCOMPARE(all.contains(u"Distribuição Financeira"_s), printed);
        // The per-item cost objects print whatever the configuration says.
        QVERIFY(all.contains(u"Valor da Conta Contábil"_s));
    }

    void emptyResultReadsNoDistribution() {
        // 7300 days before 14 March 2025 is 19 March 2005, a day without invoices.
        Run run{-7300, -7300};
        form->SelecionarEmpresa(0);
        open(run);
        report::Document document(form->ppRelatorio);
        // The count itself is not needed. Asking for it makes the document produce its pages,
        // which is when the distribution query would be opened.
        document.pageCount();
        QVERIFY(!form->Q_Resumo_Distribuicao.isActive());
        form->Q_Relatorio.close();
    }

    // Callers without the screen

    void callerWithoutTheScreenSeesTheReportAndTheQueryClosed() {
        form->SelecionarEmpresa(1);
        QVERIFY(!form->DBLookupComboBox1->text().isEmpty());
        Run run;
        run.invoice = 4521;
        open(run);
        // No button handler runs on this road, so the caller fills the header's company line
        // itself, from the text that SelecionarEmpresa left in the combo box.
        form->ppLabel2->setCaption(form->DBLookupComboBox1->text());
        int pages = 0;
        modal::whenShown([&](QWidget* window) {
            auto* preview = qobject_cast<TF_Preview*>(window);
            QVERIFY(preview);
            QVERIFY(QTest::qWaitFor([preview] { return preview->ppViewer1->isComplete(); }));
            pages = preview->ppViewer1->pageCount();
            modal::savePicture(preview, u"check-report-preview"_s);
            window->close();
        });
        // Executar is given a query that is already open. It returns after the preview is closed,
        // and by then it has closed the query and released the preview.
        form->Executar(Form::DeviceType::Screen);
        QCOMPARE(pages, 2); // the item lines with their cost objects go on to a second page
        QVERIFY(!form->Q_Relatorio.isActive());
        QVERIFY(form->findChildren<TF_Preview*>().isEmpty()); // the preview is released
    }

    void failureWhileGeneratingClosesTheQuery() {
        form->SelecionarEmpresa(0);
        open({});
        // Breaks a query of a sub-report and not the main one, which is already open, so the
        // failure comes up only while pages are generated. The statement keeps its :NOTA
        // parameter, so that the missing table is what fails and not a missing parameter.
        form->Q_Tributacao.setSql({u"SELECT * FROM KORVA_MAT.NO_SUCH_TABLE WHERE X = :NOTA"_s});
        modal::whenShown([](QWidget* window) {
            auto* preview = qobject_cast<TF_Preview*>(window);
            QVERIFY(QTest::qWaitFor([preview] { return preview->ppViewer1->isComplete(); }));
            window->close();
        });
        // The failure may leave Executar as an exception or reach the application-wide handler.
        // Both ways end in `reported`, so the check below does not depend on which one it was.
        try {
            form->Executar(Form::DeviceType::Screen);
        } catch (const Exception& e) {
            reported << e.message();
        }
        QVERIFY(!form->Q_Relatorio.isActive());
        QVERIFY(form->findChildren<TF_Preview*>().isEmpty());
        QVERIFY2(reported.join(u' ').contains(u"NO_SUCH_TABLE"_s, Qt::CaseInsensitive),
                 qPrintable(reported.join(u' ')));
        // The failure was expected; left in the list, it would make cleanup fail the test.
        reported.clear();
    }

    // Every invoice of the demo, as it lands on paper: no text cut, none off the page, none
    // running into another.
    void printoutsNeitherCutNorColliding_data() {
        QTest::addColumn<bool>("withoutItems");
        QTest::newRow("invoices with items") << false;
        QTest::newRow("all invoices") << true;
    }
    void printoutsNeitherCutNorColliding() {
        QFETCH(bool, withoutItems);
        QSqlQuery period(host);
        QVERIFY(period.exec(u"SELECT MIN(DATA_ENTRADA), MAX(DATA_ENTRADA)"
                            " FROM KORVA_MAT.NOTA_ENTRADA"_s));
        QVERIFY(period.next());
        const QDate day = ErpTestDatabase::referenceDay();
        // Turns a date of the query into a Run offset: 2025-03-10 gives -4. The first ten
        // characters are the ISO date whether the driver returns text such as "2025-03-10
        // 00:00:00" or a date and time value, whose text begins "2025-03-10T".
        const auto dayOf = [&](int column) {
            return int(day.daysTo(
                QDate::fromString(period.value(column).toString().left(10), Qt::ISODate)));
        };
        const Run run{dayOf(0), dayOf(1), withoutItems};
        form->SelecionarEmpresa(0);
        open(run);
        QString faults;
        int invoices = 0;
        {
            report::Document document(form->ppRelatorio);
            // Comes before the invoices are counted, because the loop below covers only the pages
            // produced by then.
            faults = reporttest::PrintoutCheck(document).unexpected();
            for (int page = 1; page <= document.producedPageCount(); ++page)
                invoices += int(document.outlineEntries(page).size());
        }
        form->Q_Relatorio.close();
        // A report without pages has no faults either, so the count shows that the check had
        // printouts to look at.
        QVERIFY2(invoices > 10, qPrintable(QString::number(invoices)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // The purchase orders and instalments of an invoice on paper: every one of them, none
    // split over two lines.
    void ordersAndInstalmentsPrintedWhole_data() {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("twelve orders, four instalments")
            << scenario::assetWithComplement << u"conferencia-88120.pdf"_s;
        QTest::newRow("company without logo")
            << scenario::companyWithoutLogo << u"conferencia-7781.pdf"_s;
    }
    void ordersAndInstalmentsPrintedWhole() {
        QFETCH(qint64, key);
        QFETCH(QString, file);
        form->SelecionarEmpresa(0);
        QSqlQuery number(host);
        number.prepare(u"SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA"
                       " WHERE SEQUENCIAL_NOTA_ENTRADA = ?"_s);
        number.addBindValue(key);
        QVERIFY(number.exec() && number.next());
        // The period runs from 9 to 14 March 2025; the invoice number then narrows it to the one
        // invoice.
        Run run{-5, 0};
        run.invoice = number.value(0).toDouble();
        open(run);
        db::Query& q = form->Q_Relatorio;
        // Both fields are read from the current row before the document moves through the query.
        // Skipping empty parts matters for an empty field: it would otherwise give one empty
        // entry, which any line contains, and the search below would prove nothing.
        const QStringList orders =
            q.fieldByName(u"DESC_ORDEM_COMPRA"_s).asString().split(u", "_s, Qt::SkipEmptyParts);
        const QStringList instalments =
            q.fieldByName(u"VENCIMENTO"_s).asString().split(u"; "_s, Qt::SkipEmptyParts);
        const QString pdf = emptyFolder.filePath(file);
        QStringList lines;
        {
            // One document serves both outputs, so the texts searched below come from the same
            // layout as the PDF.
            report::Document document(form->ppRelatorio);
            report::PdfExporter::write(document, pdf);
            for (const PrintedPage& page : printedPages(document))
                lines.append(page.strings());
        }
        form->Q_Relatorio.close();
        const QString printed = lines.join(u'\n');
        // An entry that wrapped would have its halves in two texts, and neither would contain it
        // whole. It may share its line with others, hence `contains` and not a comparison of whole
        // texts.
        for (const QString& entry : orders + instalments)
            QVERIFY2(std::any_of(lines.begin(), lines.end(),
                                 [&](const QString& line) { return line.contains(entry); }),
                     qPrintable(entry + u" not whole in:\n"_s + printed));
        // Without the two sizes the loop above would also pass on empty lists.
        if (key == scenario::assetWithComplement) {
            QCOMPARE(orders.size(), 12);
            QCOMPARE(instalments.size(), 4);
        }
        // Keeps the PDF beyond the run, since the session's temporary folder is deleted with it.
        // QFile::copy does not overwrite, so a file of that name already in the directory stays as
        // it is.
        if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOT_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("KORVA_SCREENSHOT_DIR") + u'/' + file);
    }

    void printedToPdfReadsBack() {
        form->SelecionarEmpresa(0);
        open({});
        // The period line is set by hand, as no screen filled it; the text is looked for in the
        // PDF below.
        form->ppLabel6->setCaption(u"14/03/2025 a 14/03/2025"_s);
        const QString pdf = emptyFolder.filePath(u"conferencia.pdf"_s);
        {
            report::Document document(form->ppRelatorio);
            report::PdfExporter::write(document, pdf);
        }
        form->Q_Relatorio.close();
        const QString content = pdfText(pdf);
        // pdftotext -layout can put several texts of a page on one line, so the expected texts are
        // searched for within the whole output. If the program does not finish, pdfText returns a
        // notice instead and the first search fails.
        for (const QString& expected :
             {u"Conferência Notas Entrada"_s, u"SUP055"_s, u"14/03/2025 a 14/03/2025"_s,
              u"Tributações"_s, u"Distribuição Financeira"_s, u"Valor da Conta Contábil"_s,
              u"TORVENNA Software"_s})
            QVERIFY2(content.contains(expected), qPrintable(expected));
        if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOT_DIR"))
            QFile::copy(pdf, qEnvironmentVariable("KORVA_SCREENSHOT_DIR") +
                                 u"/conferencia-notas-entrada.pdf"_s);
    }

private:
    void showForm() {
        form->show();
        // A failing QVERIFY leaves only this helper; the test that called it goes on, already
        // marked as failed.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // Values set from code bring no change of focus, so the exit handlers are called by hand. They
    // run after all fields are set because the invoice check takes the supplier into account. An
    // invalid QDate stands for an empty date.
    void fill(const QDate& first, const QDate& last, int supplier, double invoice, int category) {
        form->DateEdit1->setDate(first);
        form->DateEdit2->setDate(last);
        form->Edit1->setValue(supplier);
        form->Edit2->setValue(invoice);
        form->Edit3->setValue(category);
        form->Edit1Exit(form->Edit1);
        form->Edit2Exit(form->Edit2);
        form->Edit3Exit(form->Edit3);
    }

    // Plays the part of a caller without the screen and leaves the query open, so the test has to
    // close it or pass it to Executar. The offsets become midnights: Run{-5, 0} asks for 9 March
    // 00:00 to 14 March 00:00.
    void open(const Run& run) {
        const QDate day = ErpTestDatabase::referenceDay();
        form->PrepararRelatorio(run.withoutItems);
        db::Query& q = form->Q_Relatorio;
        q.paramByName(u"data_inicial"_s).setAsDateTime(day.addDays(run.firstDay).startOfDay());
        q.paramByName(u"data_final"_s).setAsDateTime(day.addDays(run.lastDay).startOfDay());
        q.paramByName(u"fornecedor"_s).setAsInteger(run.supplier);
        q.paramByName(u"categoria"_s).setAsInteger(run.category);
        q.paramByName(u"nota"_s).setAsFloat(run.invoice);
        // Stays 0 whatever company SelecionarEmpresa chose, so the query returns the invoices of
        // all companies.
        q.paramByName(u"codigo_empresa"_s).setAsFloat(0);
        q.open();
    }

    QList<PrintedPage> generate(const Run& run) {
        form->SelecionarEmpresa(0);
        open(run);
        QList<PrintedPage> pages;
        {
            // The inner block destroys the document before the query it draws from is closed;
            // `pages` is declared outside and holds copies, so it stays valid.
            report::Document document(form->ppRelatorio);
            pages = printedPages(document);
        }
        form->Q_Relatorio.close();
        return pages;
    }

    // The pages of one invoice of the demo's fixed ones, entered on the reference day or
    // up to a year before.
    QList<PrintedPage> generateInvoice(qint64 key, bool withoutItems) {
        // The report filters by the invoice's number and not by its key, so the key is translated
        // first: scenario::companyWithoutLogo, for one, becomes 7781.
        QSqlQuery number(host);
        number.prepare(u"SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA"
                       " WHERE SEQUENCIAL_NOTA_ENTRADA = ?"_s);
        number.addBindValue(key);
        // Ends the whole run, because QVERIFY returns without a value and cannot be used in a
        // function that has to return pages.
        if (!number.exec() || !number.next())
            qFatal("%s", qPrintable(number.lastError().text()));
        Run run{-5, 0, withoutItems};
        run.invoice = number.value(0).toDouble();
        return generate(run);
    }

    // An invoice prints this heading on its first page only, so one that runs over two pages still
    // adds 1.
    static int invoiceHeadersOn(const QList<PrintedPage>& pages) {
        int headers = 0;
        for (const PrintedPage& page : pages)
            headers += page.count(u"Nota Entrada"_s);
        return headers;
    }

    // Writes through admin, since the database user may not change this table's data on
    // PostgreSQL. There is no WHERE clause, so each row of the table gets the two values.
    void setConfiguration(const QVariant& leaveOut, const QVariant& invoiceCosts) {
        QSqlQuery update(admin);
        update.prepare(u"UPDATE KORVA.CONFIG_KORVA SET UTILIZA_OBJETO_CUSTO_ENTRADA = ?,"
                       " DATA_SISTEMA_CUSTO_NE = ?"_s);
        update.addBindValue(leaveOut);
        update.addBindValue(invoiceCosts);
        if (!update.exec())
            qFatal("%s", qPrintable(update.lastError().text()));
    }

    // Must stay the first member: the references below bind to its parts, and members are
    // destroyed in reverse order, so a form that is still alive goes before the session it works
    // with.
    ScreenTestSession session;
    QSqlDatabase& host = session.host;
    QSqlDatabase& admin = session.admin;
    QTemporaryDir& emptyFolder = session.folder;
    QStringList& reported = session.reported;
    std::unique_ptr<Form> form;
    std::pair<QVariant, QVariant> demoConfiguration;
};

QTEST_MAIN(tst_CheckReport)
#include "tst_checkreport.moc"
