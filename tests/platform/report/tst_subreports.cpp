// Sub-reports: printed inline from their own pipeline, refreshed by the parent's band
// events, hidden when empty, moving the parent's regions, running over pages, with their
// own title, groups, events and running sums.

#include "DBCalc.h"
#include "DBText.h"
#include "Document.h"
#include "Label.h"
#include "Memo.h"
#include "MemoryPipeline.h"
#include "Region.h"
#include "Report.h"
#include "ReportTestSupport.h"
#include "SubReport.h"

#include <QMap>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;
using reporttest::itemsWithText;
using reporttest::onlyItem;
using reporttest::TextAt;
using reporttest::textItems;

namespace {

constexpr double Margin = 10;
constexpr double HeaderHeight = 10;
constexpr double BodyTop = Margin + HeaderHeight;
constexpr double SubTop = 10;       // the sub-report's top in the invoice header
constexpr double SubDesigned = 6;   // its designed height
constexpr double RegionTop = 16;    // the region below it
constexpr double TitleHeight = 5;   // child title band
constexpr double LineHeight = 4;    // child detail band
constexpr double SummaryHeight = 4; // child summary band

// An invoice listing shaped like the check report: one group per invoice, each on a new
// page; its header shows the invoice, a tax sub-report refreshed for the invoice by the
// header's before-print event, and a region that follows the sub-report.
struct Invoices {
    MemoryPipeline items{u"Itens"_s, {u"NOTA"_s, u"ITEM"_s}};
    MemoryPipeline taxes{u"Tributos"_s, {u"CFOP"_s, u"DESCRICAO"_s, u"BASE"_s}};
    QMap<int, QList<QVariantList>> taxesOfInvoice;
    Report report;
    Group* invoice = nullptr;
    SubReport* sub = nullptr;

    Invoices() {
        report.pageSetup().margins = QMarginsF(Margin, Margin, Margin, Margin);
        report.setPipeline(&items);
        report.pageHeader()->setHeight(HeaderHeight);
        report.pageHeader()->addLabel(u"lbCab"_s, u"Conferência"_s, 0, 0);
        invoice = report.addGroup(u"ppGroup1"_s, u"NOTA"_s);
        invoice->setNewPage(true);
        Band* header = invoice->header();
        header->setHeight(30);
        header->setStretch(true);
        header->addDBText(u"dbNota"_s, u"NOTA"_s, 0, 0, 30)->setDisplayFormat(u"'Nota '0"_s);
        sub = header->addSubReport(u"ppSubReport2"_s, 0, SubTop, 190, SubDesigned);
        Region* region = header->addRegion(u"ppRegion1"_s, 0, RegionTop, 190, 5);
        region->setShiftRelativeTo(sub);
        region->addLabel(u"lbOrdem"_s, u"Ordem Compra"_s, 2, RegionTop + 1);
        header->setBeforePrint([this] { refreshTaxes(); });
        report.detail()->setHeight(5);
        report.detail()->addDBText(u"dbItem"_s, u"ITEM"_s, 0, 0, 40);

        Report& child = sub->report();
        child.setPipeline(&taxes);
        child.title()->setHeight(TitleHeight);
        child.title()->addLabel(u"lbTrib"_s, u"Tributações"_s, 1, 0);
        child.detail()->setHeight(LineHeight);
        child.detail()->addDBText(u"dbDesc"_s, u"DESCRICAO"_s, 20, 0, 30);
        child.detail()->addDBText(u"dbBase"_s, u"BASE"_s, 60, 0, 30)->setDisplayFormat(u"#,0.00"_s);
        child.summary()->setHeight(SummaryHeight);
        DBCalc* total = child.summary()->addDBCalc(u"calcBase"_s, u"BASE"_s, 60, 0, 30);
        total->setDisplayFormat(u"'Total '#,0.00"_s);
    }

    void refreshTaxes() {
        taxes.clear();
        for (const QVariantList& row : taxesOfInvoice.value(items.value(u"NOTA"_s).toInt()))
            taxes.addRow(row);
    }

    void addInvoice(int number, int itemCount, QList<QVariantList> taxRows) {
        for (int i = 1; i <= itemCount; ++i)
            items.addRow({number, u"item %1.%2"_s.arg(number).arg(i)});
        taxesOfInvoice.insert(number, taxRows);
    }

    // Height of the printed sub-report with `rows` tax lines.
    static double childHeight(int rows) {
        return rows == 0 ? 0 : TitleHeight + rows * LineHeight + SummaryHeight;
    }
};

} // namespace

class TestSubReports : public QObject {
    Q_OBJECT

private slots:
    void printedInlineAndMovingTheRegion_data();
    void printedInlineAndMovingTheRegion();
    void runningSumRestartsEachPrinting();
    void runsOverPages();
    void keptGroupOfChildMovesWhole();
    void keptBandOfChildMovesWhole_data();
    void keptBandOfChildMovesWhole();
    void childEventsShowLabelOnFirstLineOfGroup();
    void perRowSubReportInDetail();
};

void TestSubReports::printedInlineAndMovingTheRegion_data() {
    QTest::addColumn<int>("taxRows");
    QTest::newRow("three tax lines") << 3;
    QTest::newRow("one tax line") << 1;
    QTest::newRow("no tax lines: hidden, region moves up") << 0;
}

void TestSubReports::printedInlineAndMovingTheRegion() {
    QFETCH(int, taxRows);
    Invoices fixture;
    QList<QVariantList> rows;
    for (int i = 1; i <= taxRows; ++i)
        rows.append({5102, u"Imposto %1"_s.arg(i), 100.0 * i});
    fixture.addInvoice(7, 2, rows);
    Document document(fixture.report);

    const double childTop = BodyTop + SubTop;
    QCOMPARE(itemsWithText(document, u"Tributações"_s).size(), taxRows > 0 ? 1 : 0);
    if (taxRows > 0)
        COMPARE_MM(onlyItem(document, u"Tributações"_s).rect.top(), childTop);
    for (int i = 1; i <= taxRows; ++i) {
        const TextAt line = onlyItem(document, u"Imposto %1"_s.arg(i));
        COMPARE_MM(line.rect.top(), childTop + TitleHeight + (i - 1) * LineHeight);
        // Child positions count from the sub-report's left edge.
        COMPARE_MM(line.rect.left(), Margin + 20);
    }
    const double moved = Invoices::childHeight(taxRows) - SubDesigned;
    COMPARE_MM(onlyItem(document, u"Ordem Compra"_s).rect.top(), BodyTop + RegionTop + 1 + moved);
    // The band follows its contents: it grows or shrinks with the region, keeping the
    // space designed below it.
    const double headerBottom = BodyTop + 30 + moved;
    COMPARE_MM(onlyItem(document, u"item 7.1"_s).rect.top(), headerBottom);
}

void TestSubReports::runningSumRestartsEachPrinting() {
    Invoices fixture;
    fixture.addInvoice(1, 1, {{5102, u"ICMS"_s, 1000.0}, {5102, u"IPI"_s, 250.5}});
    fixture.addInvoice(2, 1, {});
    fixture.addInvoice(3, 1, {{6102, u"ICMS"_s, 10.0}});
    Document document(fixture.report);
    QCOMPARE(document.pageCount(), 3);
    QCOMPARE(onlyItem(document, u"Total 1.250,50"_s).page, 1);
    QCOMPARE(onlyItem(document, u"Total 10,00"_s).page, 3);
    QCOMPARE(onlyItem(document, u"Nota 2"_s).page, 2);
    QCOMPARE(itemsWithText(document, u"Tributações"_s).size(), 2);
    QCOMPARE(onlyItem(document, u"1.000,00"_s).page, 1);
}

void TestSubReports::runsOverPages() {
    Invoices fixture;
    QList<QVariantList> rows;
    for (int i = 1; i <= 100; ++i)
        rows.append({5102, u"Imposto %1"_s.arg(i), 1.0});
    fixture.addInvoice(1, 3, rows);
    Document document(fixture.report);

    // Body 267 mm: the title and 63 lines fit below the sub-report's top on page 1.
    const double bodyBottom = 297 - Margin;
    int page = 1;
    double expected = BodyTop + SubTop + TitleHeight;
    for (int i = 1; i <= 100; ++i) {
        const TextAt line = onlyItem(document, u"Imposto %1"_s.arg(i));
        if (expected + LineHeight > bodyBottom + 1e-6) {
            ++page;
            expected = BodyTop;
        }
        QCOMPARE(line.page, page);
        COMPARE_MM(line.rect.top(), expected);
        expected += LineHeight;
    }
    QCOMPARE(page, 2);
    // The summary, the region and the items continue below on the last page.
    const TextAt total = onlyItem(document, u"Total 100,00"_s);
    QCOMPARE(total.page, 2);
    COMPARE_MM(total.rect.top(), expected);
    const TextAt order = onlyItem(document, u"Ordem Compra"_s);
    QCOMPARE(order.page, 2);
    COMPARE_MM(order.rect.top(), expected + SummaryHeight + 1);
    QCOMPARE(onlyItem(document, u"item 1.1"_s).page, 2);
    QCOMPARE(itemsWithText(document, u"Conferência"_s).size(), 2);
}

void TestSubReports::keptGroupOfChildMovesWhole() {
    Invoices fixture;
    Group* cfop = fixture.sub->report().addGroup(u"ppGroup2"_s, u"CFOP"_s);
    cfop->setKeepTogether(true);
    cfop->header()->setHeight(4);
    cfop->header()->addDBText(u"dbCfop"_s, u"CFOP"_s, 1, 0, 30)->setDisplayFormat(u"'CFOP '0"_s);
    QList<QVariantList> rows;
    for (int i = 1; i <= 58; ++i)
        rows.append({1000, u"Primeiro %1"_s.arg(i), 1.0});
    for (int i = 1; i <= 6; ++i)
        rows.append({2000, u"Segundo %1"_s.arg(i), 1.0});
    fixture.addInvoice(1, 1, rows);
    Document document(fixture.report);

    // After the first group (4 + 58 * 4 mm below the title) 16 mm are left on page 1:
    // too little for the second group's 28 mm, so it starts page 2 whole.
    QCOMPARE(onlyItem(document, u"Primeiro 58"_s).page, 1);
    const TextAt second = onlyItem(document, u"CFOP 2000"_s);
    QCOMPARE(second.page, 2);
    COMPARE_MM(second.rect.top(), BodyTop);
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(onlyItem(document, u"Segundo %1"_s.arg(i)).page, 2);
}

void TestSubReports::keptBandOfChildMovesWhole_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("split without the setting") << false;
    QTest::newRow("kept: moves whole to the next page") << true;
}

void TestSubReports::keptBandOfChildMovesWhole() {
    QFETCH(bool, keep);
    Invoices fixture;
    Band* line = fixture.sub->report().detail();
    line->setStretch(true);
    line->setKeepTogether(keep);
    fixture.sub->report().find<DBText>(u"dbDesc"_s)->setVisible(false);
    Memo* description = line->addDBMemo(u"dbMemo"_s, u"DESCRICAO"_s, 20, 0, 30, LineHeight);
    description->setStretch(true);
    // 60 lines of 4 mm leave 12 mm on page 1, less than the wrapped line's six.
    QList<QVariantList> rows;
    for (int i = 1; i <= 60; ++i)
        rows.append({5102, u"Imposto %1"_s.arg(i), 1.0});
    rows.append({5102, u"parte 1\nparte 2\nparte 3\nparte 4\nparte 5\nparte 6"_s, 1.0});
    fixture.addInvoice(1, 1, rows);
    Document document(fixture.report);

    QCOMPARE(onlyItem(document, u"Imposto 60"_s).page, 1);
    QCOMPARE(onlyItem(document, u"parte 1"_s).page, keep ? 2 : 1);
    QCOMPARE(onlyItem(document, u"parte 6"_s).page, 2);
    if (keep)
        COMPARE_MM(onlyItem(document, u"parte 1"_s).rect.top(), BodyTop);
}

void TestSubReports::childEventsShowLabelOnFirstLineOfGroup() {
    // The tax summary's CFOP label: shown before each CFOP group's header, hidden after
    // each tax line, so only a CFOP's first line carries it.
    Invoices fixture;
    Report& child = fixture.sub->report();
    Group* cfop = child.addGroup(u"ppGroup2"_s, u"CFOP"_s);
    Group* line = child.addGroup(u"ppGroup3"_s, u"DESCRICAO"_s);
    line->header()->setHeight(LineHeight);
    DBText* label = line->header()->addDBText(u"ppDBText33"_s, u"CFOP"_s, 1, 0, 30);
    label->setDisplayFormat(u"'CFOP '0"_s);
    line->header()->addDBText(u"dbDesc2"_s, u"DESCRICAO"_s, 40, 0, 30);
    child.detail()->setHeight(0);
    child.detail()->setVisible(false);
    cfop->header()->setBeforePrint([label] { label->setVisible(true); });
    line->header()->setAfterPrint([label] { label->setVisible(false); });
    fixture.addInvoice(1, 1,
                       {{5102, u"ICMS"_s, 1.0},
                        {5102, u"IPI"_s, 1.0},
                        {5102, u"PIS"_s, 1.0},
                        {6102, u"ICMS ST"_s, 1.0},
                        {6102, u"COFINS"_s, 1.0}});
    Document document(fixture.report);

    const TextAt first = onlyItem(document, u"CFOP 5102"_s);
    const TextAt second = onlyItem(document, u"CFOP 6102"_s);
    COMPARE_MM(first.rect.top(), onlyItem(document, u"ICMS"_s).rect.top());
    COMPARE_MM(second.rect.top(), onlyItem(document, u"ICMS ST"_s).rect.top());
    QCOMPARE(document.page(1)->texts().filter(u"CFOP"_s).size(), 2);
}

void TestSubReports::perRowSubReportInDetail() {
    // The per-item cost objects: a sub-report under each item line, refreshed by the
    // detail's before-print event, with the asset column shown only for some items.
    MemoryPipeline items(u"Itens"_s, {u"ITEM"_s, u"EQUIPAMENTO"_s});
    MemoryPipeline costs(u"Custos"_s, {u"OBJETO"_s, u"BEM"_s});
    items.addRow({u"parafuso"_s, 0});
    items.addRow({u"motor"_s, 1});
    items.addRow({u"porca"_s, 0});
    items.addRow({u"arruela"_s, 0});
    const QMap<QString, QList<QVariantList>> costsOfItem = {
        {u"parafuso"_s, {{u"Obra A"_s, u"-"_s}}},
        {u"motor"_s, {{u"Obra B"_s, u"BEM-77"_s}, {u"Obra C"_s, u"BEM-78"_s}}}};
    Report report;
    report.pageSetup().margins = QMarginsF(Margin, Margin, Margin, Margin);
    report.setPipeline(&items);
    Band* detail = report.detail();
    detail->setHeight(10);
    detail->setStretch(true);
    detail->addDBText(u"dbItem"_s, u"ITEM"_s, 0, 0, 40);
    SubReport* sub = detail->addSubReport(u"ppSubReport3"_s, 0, 4, 190, 6);
    Report& child = sub->report();
    child.setPipeline(&costs);
    child.title()->setHeight(3.7);
    child.title()->addLabel(u"lbObjeto"_s, u"Objeto de Custo"_s, 12, 0);
    Label* assetCaption = child.title()->addLabel(u"ppLabel32"_s, u"Bem"_s, 155, 0);
    child.detail()->setHeight(5.6);
    child.detail()->addDBText(u"dbObjeto"_s, u"OBJETO"_s, 12, 0.3, 60);
    DBText* asset = child.detail()->addDBText(u"ppDBText48"_s, u"BEM"_s, 155, 0.3, 60);
    detail->setBeforePrint([&] {
        costs.clear();
        for (const QVariantList& row : costsOfItem.value(items.value(u"ITEM"_s).toString()))
            costs.addRow(row);
        const bool equipment = items.value(u"EQUIPAMENTO"_s).toInt() == 1;
        assetCaption->setVisible(equipment);
        asset->setVisible(equipment);
    });
    Document document(report);

    QCOMPARE(itemsWithText(document, u"Objeto de Custo"_s).size(), 2);
    QCOMPARE(itemsWithText(document, u"Bem"_s).size(), 1);
    QCOMPARE(itemsWithText(document, u"-"_s).size(), 0);
    QCOMPARE(onlyItem(document, u"BEM-78"_s).page, 1);
    // parafuso: 4 + 3.7 + 5.6 = 13.3 mm; motor: 4 + 3.7 + 2 * 5.6 = 18.9 mm; porca: 10 mm
    COMPARE_MM(onlyItem(document, u"motor"_s).rect.top(), Margin + 13.3);
    COMPARE_MM(onlyItem(document, u"porca"_s).rect.top(), Margin + 13.3 + 18.9);
    // Without cost objects the band shrinks to where the sub-report would have started.
    COMPARE_MM(onlyItem(document, u"arruela"_s).rect.top(), Margin + 13.3 + 18.9 + 4);
    COMPARE_MM(onlyItem(document, u"Obra C"_s).rect.top(), Margin + 13.3 + 4 + 3.7 + 5.6 + 0.3);
}

QTEST_MAIN(TestSubReports)
#include "tst_subreports.moc"
