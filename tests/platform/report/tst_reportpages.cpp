// Page generation: page breaks, groups (new page, keep together, header reprint), outline
// entries, running sums, title and summary, band events, failures, production on demand.

#include "DBCalc.h"
#include "DBText.h"
#include "Document.h"
#include "Label.h"
#include "Memo.h"
#include "MemoryPipeline.h"
#include "Page.h"
#include "PrintoutCheck.h"
#include "Report.h"
#include "ReportTestSupport.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;
using reporttest::itemsWithText;
using reporttest::onlyItem;
using reporttest::TextAt;
using reporttest::textItems;

namespace {

// These numbers fix the expected positions in the tests: a page 297 mm high, less margins, header
// and footer, leaves a body from 30 mm to 277 mm, which is 247 mm.
constexpr double Margin = 10; // all four margins, in mm
constexpr double HeaderHeight = 20;
constexpr double FooterHeight = 10;
constexpr double RowHeight = 5;
constexpr double BodyTop = Margin + HeaderHeight;          // 30 mm
constexpr double BodyBottom = 297 - Margin - FooterHeight; // 277 mm: 49 rows of 5 mm
// 49 rows take 245 mm and the 2 mm left over cannot hold a 50th. A change to any of the heights
// above means recomputing this by hand, since it is not derived from them.
constexpr int RowsPerPage = 49;

// A listing over (GRUPO, NAME, VALOR): page header "Listagem", a 5 mm detail band with
// the name, a page footer with the page number.
struct Listing {
    // Declared before the report because the report is given its address: members are destroyed in
    // reverse order, so the rows outlive the report that reads them.
    MemoryPipeline data{u"Dados"_s, {u"GRUPO"_s, u"NAME"_s, u"VALOR"_s}};
    Report report;
    SystemVariable* pageNumber = nullptr;

    // Builds only the layout. A test adds its rows and changes bands afterwards, then constructs a
    // Document over the report, which generates the pages when they are asked for.
    Listing() {
        report.pageSetup().margins = QMarginsF(Margin, Margin, Margin, Margin);
        report.setPipeline(&data);
        report.pageHeader()->setHeight(HeaderHeight);
        report.pageHeader()->addLabel(u"lbTitulo"_s, u"Listagem"_s, 0, 0);
        report.detail()->setHeight(RowHeight);
        report.detail()->addDBText(u"dbName"_s, u"NAME"_s, 0, 0, 80)->setHeight(4);
        report.pageFooter()->setHeight(FooterHeight);
        // Placed 170 mm from the margin and 20 mm wide, so the box ends at 190 mm, the full width
        // between the margins of a 210 mm page. Its top of 1 mm within the footer is why the tests
        // expect the number at BodyBottom + 1.
        pageNumber = report.pageFooter()->addSystemVariable(
            u"svPagina"_s, SystemVariable::Type::PageNumber, 170, 1, 20);
        pageNumber->setAlignment(HAlign::Right);
    }

    // `count` rows named "<group>-<n>" (n from 1) with values 1..count.
    void addGroup(const QString& group, int count) {
        // Numbering restarts with each call, so the names stay unique only while a group letter is
        // passed once. Tests that look up a single item by its name depend on that.
        for (int n = 1; n <= count; ++n)
            data.addRow({group, u"%1-%2"_s.arg(group).arg(n), double(n)});
    }

    // Breaks the rows where GRUPO changes, so rows of one group must be added consecutively. The
    // header prints the bare group letter, which lets a test count headers by looking for "A"
    // without matching names such as "A-1".
    Group* groupByGrupo(double headerHeight) {
        Group* group = report.addGroup(u"ppGroup1"_s, u"GRUPO"_s);
        group->header()->setHeight(headerHeight);
        group->header()->addDBText(u"dbGrupo"_s, u"GRUPO"_s, 0, 0, 50)->setHeight(4);
        return group;
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per table row and reads its values
// with QFETCH.
class TestReportPages : public QObject {
    Q_OBJECT

private slots:
    void pageBreaks_data();
    void pageBreaks();
    void newPagePerGroupAndPageNumbers();
    void keepTogether_data();
    void keepTogether();
    void bandKeptTogether_data();
    void bandKeptTogether();
    void printoutCheck_data();
    void printoutCheck();
    void groupHeaderReprint_data();
    void groupHeaderReprint();
    void outlineEntries_data();
    void outlineEntries();
    void outlineNestsTheGroupsThatDeclareEntries();
    void runningSumsResetPerGroup();
    void groupFooterPrintsLastRowOfGroup();
    void titleAndSummary();
    void emptyData();
    void bandEventsChangeElements();
    void eventOrder();
    void failingEventStopsGeneration();
    void missingFieldStopsGeneration();
    void pagesProducedOnDemand();
    void stretchingAndStaticBands();
    void pageTextsKeepEveryCharacter_data();
    void pageTextsKeepEveryCharacter();
};

void TestReportPages::pageBreaks_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("a few rows") << 10 << 1;
    // The boundary pair: 49 rows must not open an empty second page, and the 50th must open one.
    QTest::newRow("a full page") << RowsPerPage << 1;
    QTest::newRow("one row over") << RowsPerPage + 1 << 2;
    // Four pages hold 196 rows, so the last 4 of the 200 need a fifth page.
    QTest::newRow("several pages") << 200 << 5;
}

void TestReportPages::pageBreaks() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    Listing listing;
    listing.addGroup(u"A"_s, rows);
    Document document(listing.report);
    // Asking for the count makes the document generate to its end, so the lookups below see the
    // finished pages.
    QCOMPARE(document.pageCount(), pages);

    for (int n = 1; n <= rows; ++n) {
        const TextAt row = onlyItem(document, u"A-%1"_s.arg(n));
        // The index counts from 0 so that division gives the page and the remainder the slot. Row
        // 50 has index 49: 49 / 49 + 1 is page 2, and 49 % 49 is slot 0, at 30 mm.
        const int index = n - 1;
        QCOMPARE(row.page, index / RowsPerPage + 1);
        COMPARE_MM(row.rect.top(), BodyTop + (index % RowsPerPage) * RowHeight);
        COMPARE_MM(row.rect.left(), Margin);
    }
    // Header and footer on every page, the footer at the bottom.
    const QList<TextAt> headers = itemsWithText(document, u"Listagem"_s);
    QCOMPARE(headers.size(), pages);
    for (int page = 1; page <= pages; ++page) {
        // The lookup compares whole texts, so page number "1" is not confused with the row "A-1".
        const TextAt number = onlyItem(document, QString::number(page));
        QCOMPARE(number.page, page);
        COMPARE_MM(number.rect.top(), BodyBottom + 1);
        COMPARE_MM(headers.at(page - 1).rect.top(), Margin);
    }
}

void TestReportPages::newPagePerGroupAndPageNumbers() {
    Listing listing;
    listing.addGroup(u"A"_s, 60);
    listing.addGroup(u"B"_s, 10);
    listing.addGroup(u"C"_s, 5);
    // The 8 mm header leaves 239 mm for rows, hence 47 on the first page of a group. The setting
    // must not push the first group off page 1, which would leave a blank page in front.
    listing.groupByGrupo(8)->setNewPage(true);
    Document document(listing.report);
    // A: header and 47 rows on page 1, 13 rows on page 2; B and C each on a new page.
    QCOMPARE(document.pageCount(), 4);
    const QList<TextAt> a = itemsWithText(document, u"A"_s);
    QCOMPARE(a.size(), 1); // the header is not printed again on page 2
    QCOMPARE(a.first().page, 1);
    QCOMPARE(onlyItem(document, u"A-47"_s).page, 1);
    QCOMPARE(onlyItem(document, u"A-48"_s).page, 2);
    // Without a reprinted header the continued rows start right at the top of the body.
    COMPARE_MM(onlyItem(document, u"A-48"_s).rect.top(), BodyTop);
    // B and C start at 30 mm with their header, and their first row follows at 38 mm. C gets page
    // 4 although B's 58 mm leave plenty of room on page 3.
    for (const auto& [group, page] : {std::pair(u"B"_s, 3), std::pair(u"C"_s, 4)}) {
        const TextAt header = onlyItem(document, group);
        QCOMPARE(header.page, page);
        COMPARE_MM(header.rect.top(), BodyTop);
        COMPARE_MM(onlyItem(document, group + u"-1"_s).rect.top(), BodyTop + 8);
    }
    // The page number counts on across the groups.
    for (int page = 1; page <= 4; ++page)
        QCOMPARE(onlyItem(document, QString::number(page)).page, page);
}

void TestReportPages::keepTogether_data() {
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("secondRows");
    QTest::addColumn<int>("secondHeaderPage");
    QTest::addColumn<double>("secondHeaderTop");
    // A takes 8 + 30 * 5 = 158 mm of the 247 mm body, leaving 89 mm.
    QTest::newRow("kept group moves to the next page") << true << 20 << 2 << BodyTop;
    // B starts at 188 mm on the page. Its header and 16 rows take 88 of the 89 mm left, and the
    // other 4 rows go to page 2.
    QTest::newRow("group not kept is split") << false << 20 << 1 << BodyTop + 158;
    // 8 + 10 * 5 = 58 mm fits in the 89 mm left, so keeping together must not cause a needless
    // page break.
    QTest::newRow("kept group that fits stays") << true << 10 << 1 << BodyTop + 158;
    // 8 + 60 * 5 = 308 mm exceeds even an empty page's 247 mm. Moving the group would not keep it
    // whole, so it starts where it stands.
    QTest::newRow("kept group taller than a page flows on") << true << 60 << 1 << BodyTop + 158;
}

void TestReportPages::keepTogether() {
    QFETCH(bool, keep);
    QFETCH(int, secondRows);
    QFETCH(int, secondHeaderPage);
    QFETCH(double, secondHeaderTop);
    Listing listing;
    listing.addGroup(u"A"_s, 30);
    listing.addGroup(u"B"_s, secondRows);
    // A third group after B shows that generation goes on properly once B has been moved or split.
    listing.addGroup(u"C"_s, 3);
    listing.groupByGrupo(8)->setKeepTogether(keep);
    Document document(listing.report);

    const TextAt header = onlyItem(document, u"B"_s);
    QCOMPARE(header.page, secondHeaderPage);
    COMPARE_MM(header.rect.top(), secondHeaderTop);
    // Rows follow their header without a gap, and every row prints once.
    const TextAt first = onlyItem(document, u"B-1"_s);
    QCOMPARE(first.page, header.page);
    COMPARE_MM(first.rect.top(), header.rect.top() + 8);
    // The last row of B and of C are counted because working out whether a group fits means
    // looking ahead in the data; a wrong return from that would lose or repeat rows.
    QCOMPARE(itemsWithText(document, u"B-%1"_s.arg(secondRows)).size(), 1);
    QCOMPARE(itemsWithText(document, u"C-3"_s).size(), 1);
}

void TestReportPages::bandKeptTogether_data() {
    QTest::addColumn<bool>("keep");
    QTest::addColumn<int>("memoLines");
    QTest::addColumn<bool>("whole"); // all the wrapped row's lines on one page
    QTest::newRow("split without the setting") << false << 6 << false;
    QTest::newRow("kept: moves whole to the next page") << true << 6 << true;
    // At 90 lines the row is taller than the body, so it has to be split even with the setting on;
    // otherwise it could never be placed.
    QTest::newRow("kept but taller than a page: split") << true << 90 << false;
}

void TestReportPages::bandKeptTogether() {
    QFETCH(bool, keep);
    QFETCH(int, memoLines);
    QFETCH(bool, whole);
    // Rows of one line, then a row whose text wraps over several lines where the page ends.
    Listing listing;
    // 47 rows use 235 mm and leave 12 mm: enough to begin the wrapped row on page 1 but not to
    // finish its six lines.
    listing.addGroup(u"A"_s, RowsPerPage - 2);
    QStringList lines;
    for (int i = 1; i <= memoLines; ++i)
        lines.append(u"parte %1"_s.arg(i));
    // The line breaks in the field value give the memo its lines. Each line is printed as an item
    // of its own, which is how the test finds the first and last of them separately.
    listing.data.addRow({u"A"_s, lines.join(u'\n'), 0.0});
    listing.addGroup(u"B"_s, 1);
    Band* detail = listing.report.detail();
    // The band has to stretch as well as the memo, or it would keep its 5 mm and the wrapped row
    // would take no more room than the others.
    detail->setStretch(true);
    detail->setKeepTogether(keep);
    // The name as a memo: one line, or the wrapped row's several.
    listing.report.find<DBText>(u"dbName"_s)->setVisible(false);
    // Takes the place of the hidden name text. With both visible each one-line name would be
    // printed twice and could no longer be looked up as a single item.
    Memo* memo = detail->addDBMemo(u"dbTexto"_s, u"NAME"_s, 0, 0, 60, 4);
    memo->setStretch(true);
    Document document(listing.report);

    const TextAt first = onlyItem(document, u"parte 1"_s);
    const TextAt last = onlyItem(document, u"parte %1"_s.arg(memoLines));
    QCOMPARE(first.page == last.page, whole);
    // Position is checked only where the row moves whole. In the split cases it is enough that the
    // first and last lines are on different pages.
    if (keep && whole) {
        QCOMPARE(first.page, 2);
        COMPARE_MM(first.rect.top(), BodyTop);
        // The page it left ends with the row before it.
        QCOMPARE(onlyItem(document, u"A-%1"_s.arg(RowsPerPage - 2)).page, 1);
    }
    // The next row continues on the page where the wrapped row ends, whether that row was moved or
    // split.
    QCOMPARE(onlyItem(document, u"B-1"_s).page, last.page);
}

void TestReportPages::printoutCheck_data() {
    QTest::addColumn<QString>("caption"); // a second label, beside "Quantidade" (0 to 30 mm)
    QTest::addColumn<double>("left");     // in mm from the margin
    QTest::addColumn<double>("width");    // in mm
    QTest::addColumn<QString>("fault");   // empty: clean
    QTest::newRow("clear of its neighbour") << u"Und."_s << 32.0 << 10.0 << QString();
    // The boxes are 0.1 mm apart and do not overlap, yet this must be reported: texts that close
    // count as colliding. The row above, with 2 mm between them, passes.
    QTest::newRow("touching its neighbour") << u"PAR"_s << 30.1 << 10.0 << u"collides"_s;
    QTest::newRow("overlapping its neighbour") << u"PAR"_s << 25.0 << 10.0 << u"collides"_s;
    // The 20 mm box is too narrow for the caption, so only its beginning gets printed.
    QTest::newRow("cut at its box")
        << u"FERTILIZANTE CLORETO DE POTÁSSIO"_s << 40.0 << 20.0 << u"cut"_s;
    // The text starts 180 mm from the left edge of the page and runs past the right side. With a
    // width of 0 the expected fault is being off the page, not being cut.
    QTest::newRow("beyond the right margin")
        << u"ALMOXARIFADO PORTO ALEGRE"_s << 170.0 << 0.0 << u"off the page"_s;
}

void TestReportPages::printoutCheck() {
    QFETCH(QString, caption);
    QFETCH(double, left);
    QFETCH(double, width);
    QFETCH(QString, fault);
    Listing listing;
    listing.addGroup(u"A"_s, 1);
    Band* detail = listing.report.detail();
    const Font font = Font::arial(8);
    Label* quantity = detail->addLabel(u"lbQtde"_s, u"Quantidade"_s, 0, 0, 30);
    quantity->setFont(font);
    // Right alignment brings the end of the text to the box's edge at 30 mm. The distances in the
    // table are measured from there, so with left alignment the collisions would not come about.
    quantity->setAlignment(HAlign::Right);
    Label* other = detail->addLabel(u"lbOutro"_s, caption, left, 0, width);
    other->setFont(font);
    // The name of the listing's row lies elsewhere on the line.
    listing.report.find<DBText>(u"dbName"_s)->setLeft(100);
    // Moved to 100 mm and narrowed to end at 120 mm. With its original 80 mm the box would reach
    // 180 mm, over the label that one case puts at 170 mm.
    listing.report.find<DBText>(u"dbName"_s)->setWidth(20);
    Document document(listing.report);
    const QString found = reporttest::PrintoutCheck(document).unexpected();
    if (fault.isEmpty()) {
        QVERIFY2(found.isEmpty(), qPrintable(found));
        return;
    }
    QVERIFY2(found.contains(fault), qPrintable(found));
    // Only the first 8 characters are looked for, because a cut caption may be reported as the
    // shortened text that was printed.
    QVERIFY2(found.contains(caption.left(8)), qPrintable(found));
    // A named exception silences it.
    const reporttest::PrintFault::Kind kind = fault == u"cut"_s ? reporttest::PrintFault::Kind::Cut
                                              : fault == u"collides"_s
                                                  ? reporttest::PrintFault::Kind::Overlap
                                                  : reporttest::PrintFault::Kind::OffPage;
    // An exception names the text as printed. For the cut case that is a shorter prefix of the
    // caption, found by searching the document's items.
    QString printed = caption; // or what was left of it after the cut
    for (const TextAt& item : textItems(document)) {
        // Empty items have to be skipped: a string starts with the empty string, so one of them
        // would otherwise count as the printed caption.
        if (!item.text.isEmpty() && caption.startsWith(item.text))
            printed = item.text;
    }
    QCOMPARE(
        reporttest::PrintoutCheck(document).unexpected({{kind, printed, u"kept on purpose"_s}}),
        QString());
}

void TestReportPages::groupHeaderReprint_data() {
    QTest::addColumn<bool>("reprint");
    QTest::newRow("header printed once") << false;
    QTest::newRow("header printed again on following pages") << true;
}

void TestReportPages::groupHeaderReprint() {
    QFETCH(bool, reprint);
    Listing listing;
    // 120 rows need three pages either way: 47 + 49 + 24 without the reprint, 47 + 47 + 26 with
    // it. So with the setting on, three headers are expected.
    listing.addGroup(u"A"_s, 120);
    listing.groupByGrupo(8)->setReprintHeader(reprint);
    Document document(listing.report);
    const QList<TextAt> headers = itemsWithText(document, u"A"_s);
    QCOMPARE(headers.size(), reprint ? document.pageCount() : 1);
    // Page 1: header and 47 rows; page 2 starts with the reprinted header or row 48.
    const TextAt row48 = onlyItem(document, u"A-48"_s);
    // Row 48 is on page 2 in both cases, since the first page carries the header anyway; only its
    // height on that page differs, 30 mm or 38 mm.
    QCOMPARE(row48.page, 2);
    COMPARE_MM(row48.rect.top(), reprint ? BodyTop + 8 : BodyTop);
    if (reprint)
        COMPARE_MM(headers.at(1).rect.top(), BodyTop);
}

namespace {

// The document's outline as "caption@page", with two spaces of indent per level.
QStringList outline(Document& document) {
    QStringList entries;
    // Generates the whole document first, so entries on later pages are not missed. They are then
    // collected page by page, in the order each page holds them.
    const int pages = document.pageCount();
    for (int page = 1; page <= pages; ++page) {
        for (const OutlineEntry& entry : document.outlineEntries(page))
            entries.append(QString(2 * entry.level, u' ') + entry.caption + u'@' +
                           QString::number(page));
    }
    return entries;
}

} // namespace

void TestReportPages::outlineEntries_data() {
    QTest::addColumn<int>("firstRows");       // rows of group A
    QTest::addColumn<double>("headerHeight"); // in mm; 0: the group header prints nothing
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("newPage");
    QTest::addColumn<bool>("callback"); // caption from a callback instead of the field
    QTest::addColumn<QStringList>("expected");
    // A (30 rows) takes 158 mm of the 247 mm body; B (20 rows, 108 mm) does not fit after it.
    QTest::newRow("entry on the page of the group header")
        << 30 << 8.0 << false << false << false << QStringList{u"A@1"_s, u"B@1"_s, u"C@2"_s};
    // Moved to page 2, B takes 108 mm there, which leaves room for C's 23 mm on the same page. An
    // entry recorded before the move would wrongly say page 1 for B.
    QTest::newRow("kept-together group moved to the next page takes that page")
        << 30 << 8.0 << true << false << false << QStringList{u"A@1"_s, u"B@2"_s, u"C@2"_s};
    QTest::newRow("group on a new page")
        << 30 << 8.0 << false << true << false << QStringList{u"A@1"_s, u"B@2"_s, u"C@3"_s};
    // A's 49 rows fill page 1: B opens while page 1 is being filled, its first row is on 2.
    QTest::newRow("without a header band: the page of the group's first row")
        << 49 << 0.0 << false << false << false << QStringList{u"A@1"_s, u"B@2"_s, u"C@2"_s};
    // The caption is read while the group's first row is current, hence "A-1" and not the last row
    // of the group before.
    QTest::newRow("caption from a callback reading the group's first row")
        << 30 << 8.0 << false << false << true
        << QStringList{u"Grupo A-1@1"_s, u"Grupo B-1@1"_s, u"Grupo C-1@2"_s};
}

void TestReportPages::outlineEntries() {
    QFETCH(int, firstRows);
    QFETCH(double, headerHeight);
    QFETCH(bool, keep);
    QFETCH(bool, newPage);
    QFETCH(bool, callback);
    QFETCH(QStringList, expected);
    Listing listing;
    listing.addGroup(u"A"_s, firstRows);
    listing.addGroup(u"B"_s, 20);
    listing.addGroup(u"C"_s, 3);
    // For a height of 0 the group is added directly and its header is left without height or text,
    // so the entry cannot take its page from a printed header.
    Group* group = headerHeight > 0 ? listing.groupByGrupo(headerHeight)
                                    : listing.report.addGroup(u"ppGroup1"_s, u"GRUPO"_s);
    group->setKeepTogether(keep);
    group->setNewPage(newPage);
    if (callback)
        group->setOutlineCaption(
            [&]() -> QString { return u"Grupo "_s + listing.data.value(u"NAME"_s).toString(); });
    else
        group->setOutlineField(u"GRUPO"_s);
    Document document(listing.report);
    // Asked before any page has been requested; the answer does not wait for entries to be
    // produced.
    QVERIFY(document.hasOutline());
    const QStringList actual = outline(document);
    QCOMPARE(actual, expected);
    // Each entry is on the page where its group's first row is.
    const QStringList groups{u"A"_s, u"B"_s, u"C"_s};
    // The entry at index i belongs to group i because there is one outline level and one entry per
    // group. The part after "@" is the page number.
    for (qsizetype i = 0; i < groups.size(); ++i)
        QCOMPARE(actual.at(i).section(u'@', 1).toInt(),
                 onlyItem(document, groups.at(i) + u"-1"_s).page);
}

void TestReportPages::outlineNestsTheGroupsThatDeclareEntries() {
    Listing listing;
    listing.addGroup(u"A"_s, 2);
    listing.addGroup(u"B"_s, 1);
    Group* outer = listing.groupByGrupo(8);
    outer->setOutlineField(u"GRUPO"_s);
    // This level lies between the two that have entries. It must not add to the indent: the inner
    // entries are expected at level 1, two spaces, not at level 2.
    listing.report.addGroup(u"ppGroup2"_s, u"VALOR"_s); // declares none
    // Names are unique, so each row forms a group of its own and gets its own entry under the
    // outer one.
    Group* inner = listing.report.addGroup(u"ppGroup3"_s, u"NAME"_s);
    inner->setOutlineField(u"NAME"_s);
    Document document(listing.report);
    QCOMPARE(outline(document),
             (QStringList{u"A@1"_s, u"  A-1@1"_s, u"  A-2@1"_s, u"B@1"_s, u"  B-1@1"_s}));

    // Groups alone do not make an outline: one without a field or callback for its caption gives
    // no entries.
    Listing plain;
    plain.addGroup(u"A"_s, 2);
    plain.groupByGrupo(8);
    Document withoutEntries(plain.report);
    QVERIFY(!withoutEntries.hasOutline());
    QCOMPARE(outline(withoutEntries), QStringList());
}

void TestReportPages::runningSumsResetPerGroup() {
    Listing listing;
    listing.addGroup(u"A"_s, 3); // values 1, 2, 3
    listing.addGroup(u"B"_s, 4); // values 1, 2, 3, 4
    Group* group = listing.groupByGrupo(5);
    group->footer()->setHeight(5);
    DBCalc* groupSum = group->footer()->addDBCalc(u"calcGrupo"_s, u"VALOR"_s, 100, 0, 30);
    // Clears the sum when the group changes: A's footer shows 1 + 2 + 3 = 6 and B's shows 1 + 2 +
    // 3 + 4 = 10, not 16.
    groupSum->setResetGroup(group);
    // The quoted part is printed literally and tells this sum apart from the other calculated
    // texts. The 0.00 pattern comes out with a decimal comma, as in "6,00".
    groupSum->setDisplayFormat(u"'Soma '0.00"_s);
    // In the detail band the sum includes the row being printed, so it grows line by line: 1, 3, 6
    // for A, then again from 1 for B.
    DBCalc* running = listing.report.detail()->addDBCalc(u"calcAcum"_s, u"VALOR"_s, 100, 0, 30);
    running->setResetGroup(group);
    running->setDisplayFormat(u"'Acum '0"_s);
    listing.report.summary()->setHeight(5);
    // Has no reset group and so runs over both groups: 6 + 10 = 16.
    DBCalc* total = listing.report.summary()->addDBCalc(u"calcTotal"_s, u"VALOR"_s, 100, 0, 30);
    total->setDisplayFormat(u"'Total '0.00"_s);
    DBCalc* count = listing.report.summary()->addDBCalc(u"calcConta"_s, u"NAME"_s, 140, 0, 30);
    // Counts rows rather than adding values, so it can be used on the text field NAME. The 3 + 4
    // rows give 7, a text that cannot be mistaken for a page number here, as all is on page 1.
    count->setFunction(DBCalc::Function::Count);
    Document document(listing.report);

    QCOMPARE(onlyItem(document, u"Soma 6,00"_s).page, 1);
    QCOMPARE(onlyItem(document, u"Soma 10,00"_s).page, 1);
    const QStringList runs = {u"Acum 1"_s, u"Acum 3"_s, u"Acum 6"_s, u"Acum 1"_s,
                              u"Acum 3"_s, u"Acum 6"_s, u"Acum 10"_s};
    QStringList printed;
    for (const TextAt& item : textItems(document)) {
        if (item.text.startsWith(u"Acum"_s))
            printed.append(item.text);
    }
    // Compared as one list, so the order of printing and the restart at B are checked along with
    // the values.
    QCOMPARE(printed, runs);
    QCOMPARE(onlyItem(document, u"Total 16,00"_s).page, 1);
    QCOMPARE(onlyItem(document, u"7"_s).page, 1);
    // The group footer stands right below the group's last row.
    COMPARE_MM(onlyItem(document, u"Soma 6,00"_s).rect.top(),
               onlyItem(document, u"A-3"_s).rect.top() + RowHeight);
}

void TestReportPages::groupFooterPrintsLastRowOfGroup() {
    Listing listing;
    listing.addGroup(u"A"_s, 2);
    listing.addGroup(u"B"_s, 3);
    Group* group = listing.groupByGrupo(5);
    group->footer()->setHeight(5);
    // Placed 100 mm to the right of where the detail prints the same field, so the two can be told
    // apart by their left edge.
    group->footer()->addDBText(u"dbUltimo"_s, u"NAME"_s, 100, 0, 40)->setDisplayFormat({});
    listing.report.summary()->setHeight(5);
    listing.report.summary()->addLabel(u"lbFim"_s, u"Fim"_s, 0, 0);
    listing.report.summary()->addDBText(u"dbUltimoGeral"_s, u"NAME"_s, 100, 0, 40);
    Document document(listing.report);

    // Footer of A shows A's last row, not B's first; the summary shows the last row.
    const QList<TextAt> a2 = itemsWithText(document, u"A-2"_s);
    // One from the detail and one from A's footer. The footer can only be printed after the next
    // row has shown that the group is over, so the values of the row before have to be used for
    // it.
    QCOMPARE(a2.size(), 2);
    COMPARE_MM(a2.at(1).rect.left(), Margin + 100);
    const QList<TextAt> b3 = itemsWithText(document, u"B-3"_s);
    QCOMPARE(b3.size(), 3); // detail, group footer, summary
    // A second "B-1" would mean that A's footer had read the row already current, the first one of
    // B.
    QCOMPARE(itemsWithText(document, u"B-1"_s).size(), 1);
}

void TestReportPages::titleAndSummary() {
    Listing listing;
    // 245 of the 247 mm are taken, and the 6 mm summary does not fit into the 2 mm left.
    listing.addGroup(u"A"_s, 47); // title 10 mm + 47 rows = 245 mm: the summary must move
    listing.report.title()->setHeight(10);
    listing.report.title()->addLabel(u"lbTitulo2"_s, u"Relatório de teste"_s, 0, 2);
    listing.report.summary()->setHeight(6);
    listing.report.summary()->addLabel(u"lbResumo"_s, u"Resumo"_s, 0, 0);
    Document document(listing.report);

    const TextAt title = onlyItem(document, u"Relatório de teste"_s);
    QCOMPARE(title.page, 1);
    COMPARE_MM(title.rect.top(), BodyTop + 2);
    // The title stands between the page header and the first row, so the rows begin 10 mm further
    // down, at 40 mm.
    COMPARE_MM(onlyItem(document, u"A-1"_s).rect.top(), BodyTop + 10);
    const TextAt summary = onlyItem(document, u"Resumo"_s);
    QCOMPARE(summary.page, 2);
    COMPARE_MM(summary.rect.top(), BodyTop);
    QCOMPARE(document.pageCount(), 2);
}

void TestReportPages::emptyData() {
    Listing listing;
    listing.report.title()->setHeight(10);
    listing.report.title()->addLabel(u"lbTitulo2"_s, u"Título"_s, 0, 0);
    listing.report.summary()->setHeight(6);
    listing.report.summary()->addLabel(u"lbResumo"_s, u"Resumo"_s, 0, 0);
    // With no row to read, this field must add no text and raise no error.
    listing.report.summary()->addDBText(u"dbNome"_s, u"NAME"_s, 50, 0, 30);
    listing.groupByGrupo(8);
    Document document(listing.report);

    QCOMPARE(document.pageCount(), 1);
    QStringList texts = document.page(1)->texts();
    // One page is still made, in print order: page header, title, summary, page number. The group
    // header and the detail band do not appear.
    QCOMPARE(texts, (QStringList{u"Listagem"_s, u"Título"_s, u"Resumo"_s, u"1"_s}));
}

void TestReportPages::bandEventsChangeElements() {
    Listing listing;
    listing.addGroup(u"A"_s, 4);
    Label* big = listing.report.detail()->addLabel(u"lbGrande"_s, u"grande"_s, 100, 0);
    Label* line = listing.report.detail()->addLabel(u"lbLinha"_s, u"-"_s, 150, 0);
    // Runs before each detail band is laid out, with that band's row current, so what it changes
    // already shows in the same row. It captures by reference, so the listing and labels must
    // outlive the generation.
    listing.report.detail()->setBeforePrint([&] {
        const double value = listing.data.value(u"VALOR"_s).toDouble();
        big->setVisible(value > 2);
        line->setCaption(u"Linha %1"_s.arg(value));
        // Both cases set a value because elements keep their settings from row to row; the same
        // goes for the visibility above.
        line->setTop(value == 4 ? 1 : 0);
    });
    Document document(listing.report);

    const QList<TextAt> bigs = itemsWithText(document, u"grande"_s);
    QCOMPARE(bigs.size(), 2);
    COMPARE_MM(bigs.at(0).rect.top(), onlyItem(document, u"A-3"_s).rect.top());
    COMPARE_MM(bigs.at(1).rect.top(), onlyItem(document, u"A-4"_s).rect.top());
    COMPARE_MM(onlyItem(document, u"Linha 1"_s).rect.top(), BodyTop);
    // The fourth row starts at 30 + 15 = 45 mm, and the label, moved down by 1 mm, stands at 46
    // mm.
    COMPARE_MM(onlyItem(document, u"Linha 4"_s).rect.top(), BodyTop + 3 * RowHeight + 1);
    // Elements are found by name, without regard to case.
    QCOMPARE(listing.report.find<Label>(u"LBGRANDE"_s), big);
    // The name exists, but the lookup also checks the type and gives null on a mismatch, so
    // callers that are unsure of the type have to test the result.
    QCOMPARE(listing.report.find<Label>(u"dbName"_s), nullptr); // a DBText, not a label
}

void TestReportPages::eventOrder() {
    Listing listing;
    listing.addGroup(u"A"_s, 2);
    listing.addGroup(u"B"_s, 1);
    Group* group = listing.groupByGrupo(5);
    group->footer()->setHeight(1);
    QStringList log;
    auto logged = [&](const QString& what) {
        // The text is captured by copy because the parameter may refer to a temporary that is gone
        // when the handler runs. The log and the listing are local to the test and outlive the
        // generation, so references do for them.
        return [&log, what, &listing] {
            // Only data without any row walked gives an empty name. At the end with rows behind it
            // the last row can still be read, which is why the later entries say "B-1".
            const QString row = listing.data.eof() && listing.data.currentRow() == 0
                                    ? QString()
                                    : listing.data.value(u"NAME"_s).toString();
            log.append(what + u' ' + row);
        };
    };
    // Logs no row name, unlike the other handlers: it runs before the report has begun, so no row
    // is relied upon.
    listing.report.setBeforePrint([&log] { log.append(u"report before"_s); });
    listing.report.setAfterPrint(logged(u"report after"_s));
    listing.report.pageHeader()->setBeforePrint(logged(u"page header"_s));
    listing.report.title()->setBeforePrint(logged(u"title"_s));
    group->header()->setBeforePrint(logged(u"group header"_s));
    group->header()->setAfterPrint(logged(u"group header after"_s));
    listing.report.detail()->setBeforePrint(logged(u"detail"_s));
    group->footer()->setBeforePrint(logged(u"group footer"_s));
    listing.report.summary()->setBeforePrint(logged(u"summary"_s));
    listing.report.pageFooter()->setBeforePrint(logged(u"page footer"_s));
    Document document(listing.report);
    // Called for its effect: constructing the document prints nothing, and asking for the page
    // count runs the generation and with it the handlers.
    document.pageCount();

    // Footers run when the next group's first row is current; the summary and the
    // report's after-print see the last row.
    const QStringList expected = {u"report before"_s,
                                  u"title A-1"_s,
                                  u"group header A-1"_s,
                                  u"page header A-1"_s,
                                  u"group header after A-1"_s,
                                  u"detail A-1"_s,
                                  u"detail A-2"_s,
                                  u"group footer B-1"_s,
                                  u"group header B-1"_s,
                                  u"group header after B-1"_s,
                                  u"detail B-1"_s,
                                  u"group footer B-1"_s,
                                  u"summary B-1"_s,
                                  u"report after B-1"_s,
                                  u"page footer B-1"_s};
    // The page header comes between the first group header's two events, so the page is opened
    // while its first band is being placed. The page footer comes last, even after the report's
    // own after-print event.
    QCOMPARE(log, expected);
}

void TestReportPages::failingEventStopsGeneration() {
    reporttest::CapturedErrors errors;
    Listing listing;
    listing.addGroup(u"A"_s, 100);
    // Row 60 falls on page 2, so page 1 is already finished when the event throws.
    listing.report.detail()->setBeforePrint([&] {
        if (listing.data.value(u"NAME"_s).toString() == u"A-60"_s)
            throw Exception(u"Falha no evento"_s);
    });
    Document document(listing.report);
    QVERIFY(document.page(1));
    // The caller gets EAbort instead of the original exception, whose message has gone to the
    // captured errors, and only once.
    QVERIFY_THROWS_EXCEPTION(EAbort, document.page(3));
    QCOMPARE(errors.messages, QStringList{u"Falha no evento"_s});
    QVERIFY(document.hasFailed());
    // Complete means that no more pages will come, not that all went well; hasFailed has to be
    // asked as well.
    QVERIFY(document.isComplete());
    QCOMPARE(document.producedPageCount(), 1); // the page being made when it failed is dropped
    QCOMPARE(document.page(2), nullptr);       // and nothing more is produced
}

void TestReportPages::missingFieldStopsGeneration() {
    Listing listing;
    listing.addGroup(u"A"_s, 3);
    listing.report.detail()->addDBText(u"dbNada"_s, u"INEXISTENTE"_s, 100, 0, 20);
    Document document(listing.report);
    try {
        // Here the exception itself reaches the caller with its message, unlike the one thrown in
        // an event handler. The message starts with the pipeline's name, "Dados".
        document.page(1);
        QFAIL("a missing field must stop the generation");
    } catch (const Exception& error) {
        QCOMPARE(error.message(), u"Dados: Field 'INEXISTENTE' not found"_s);
    }
    QVERIFY(document.hasFailed());
}

void TestReportPages::pagesProducedOnDemand() {
    Listing listing;
    listing.addGroup(u"A"_s, 20 * RowsPerPage);
    Document document(listing.report);
    // Constructing the document produces no page.
    QCOMPARE(document.producedPageCount(), 0);
    QVERIFY(document.page(2));
    // Page 2 is complete once the first row of page 3 has been placed, not later.
    QCOMPARE(document.producedPageCount(), 2);
    // Two pages hold 98 rows, so the walk may reach row 99 at most. Reading further ahead would
    // defeat producing pages on demand for long listings.
    QVERIFY2(listing.data.currentRow() <= 2 * RowsPerPage + 1,
             qPrintable(u"walked to row %1"_s.arg(listing.data.currentRow())));
    QVERIFY(!document.isComplete());
    QCOMPARE(document.page(1)->number(), 1);
    // The count is known only at the end, so asking for it produces the remaining 18 pages.
    QCOMPARE(document.pageCount(), 20);
    QVERIFY(document.isComplete());
    // A page past the end gives null and is not an error: the status text below stays empty.
    QCOMPARE(document.page(21), nullptr);
    QCOMPARE(document.statusText(), QString());
}

void TestReportPages::stretchingAndStaticBands() {
    for (bool stretch : {true, false}) {
        Listing listing;
        listing.addGroup(u"A"_s, 2);
        listing.report.detail()->setStretch(stretch);
        // The memo asks for three lines in a box of 4 mm, in a band of 5 mm. It stretches in both
        // passes; only the band's own setting differs.
        Memo* memo = listing.report.detail()->addMemo(u"mmTexto"_s, 100, 0, 40, 4);
        memo->setStretch(true);
        memo->setText(u"um\ndois\ntrês"_s);
        Document document(listing.report);
        const double second = onlyItem(document, u"A-2"_s).rect.top();
        const double third = itemsWithText(document, u"três"_s).value(0).rect.top();
        if (stretch) {
            // The band grows to hold the memo's three lines.
            QVERIFY2(second > third, qPrintable(reporttest::describe(document)));
        } else {
            // A band that does not stretch keeps its 5 mm, so the second row stands at 35 mm
            // however far the memo reaches down.
            COMPARE_MM(second, BodyTop + RowHeight);
        }
    }
}

void TestReportPages::pageTextsKeepEveryCharacter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    const QString accents = u"Conferência Notas Entrada: ção, ÂÉÍÕÜ"_s;
    const QString beyondLatin1 = u"Preço — 12 € · 日本 · \U0001F4E6"_s;
    const QString longText(70000, u'é'); // two bytes each in UTF-8
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("digits and Latin letters")
        << u"00001234 - FORNECEDOR 7"_s << u"00001234 - FORNECEDOR 7"_s;
    QTest::newRow("accents") << accents << accents;
    QTest::newRow("beyond Latin-1, a surrogate pair too") << beyondLatin1 << beyondLatin1;
    // 32767 characters of two bytes make 65534 bytes. One more would need 65536, and a cut at
    // 65535 would leave half a character at the end.
    QTest::newRow("too long: cut where a character starts") << longText << longText.left(32767);
}

// Texts go into the page's buffer in a compact form and come back as they were.
void TestReportPages::pageTextsKeepEveryCharacter() {
    QFETCH(QString, text);
    QFETCH(QString, kept);
    Page page(1, QSizeF(210, 297));
    // The neighbours on both sides are there to show a wrong length or offset: if the middle text
    // were stored badly, the text after it would come back damaged.
    page.addText(QRectF(10, 10, 50, 5), 0, HAlign::Left, u"before"_s);
    page.addText(QRectF(10, 20, 50, 5), 0, HAlign::Right, text);
    page.addText(QRectF(10, 30, 50, 5), 0, HAlign::Left, u"after"_s);
    // Trimming the page's storage must leave the texts readable, so they are compared only after
    // it.
    page.squeeze();
    QCOMPARE(page.count(), 3);
    QCOMPARE(page.text(0), u"before"_s);
    QCOMPARE(page.text(1), kept);
    QCOMPARE(page.text(2), u"after"_s);
    // The middle item alone is right-aligned, which shows that the alignment is kept per item.
    QCOMPARE(page.item(1).alignment, HAlign::Right);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below,
// after the definition, or the build would not link.
QTEST_MAIN(TestReportPages)
#include "tst_reportpages.moc"
