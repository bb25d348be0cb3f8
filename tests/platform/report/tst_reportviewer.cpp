// The viewer: production on demand from the event loop, navigation, zoom settings,
// status text, failures, thumbnails, outline and text search.

#include "DBText.h"
#include "Document.h"
#include "MemoryPipeline.h"
#include "OutlineView.h"
#include "Report.h"
#include "ReportTestSupport.h"
#include "ReportViewer.h"
#include "ThumbnailStrip.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;

// The data functions use these enums as column types; addColumn and QFETCH carry them through Qt's
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(report::ReportViewer::ZoomSetting)
Q_DECLARE_METATYPE(report::HAlign)

namespace {

constexpr int RowsPerPage = 50; // 5 mm rows in the 250 mm body
// Makes 250 rows by default. The search tests count on this: rows 240 to 249 fall on page 5, which
// holds rows 201 to 250.
constexpr int Pages = 5;

// A five-page listing of "linha N" rows.
struct Listing {
    // Declared before the report, which is given its address, so that it is destroyed after the
    // report.
    MemoryPipeline data{u"Dados"_s, {u"NOME"_s}};
    Report report;

    explicit Listing(int rows = Pages * RowsPerPage) {
        report.setDocumentName(u"Listagem"_s);
        // An A4 height of 297 mm less 23.5 mm twice leaves the 250 mm body. Changing these margins
        // or the row height breaks RowsPerPage and the positions the search test expects.
        report.pageSetup().margins = QMarginsF(10, 23.5, 10, 23.5);
        report.setPipeline(&data);
        report.detail()->setHeight(5);
        report.detail()->addDBText(u"dbNome"_s, u"NOME"_s, 0, 0, 60);
        for (int i = 1; i <= rows; ++i)
            data.addRow({u"linha %1"_s.arg(i)});
    }
};

// Invoices of 10, 120, 5 and 5 lines, one outline entry per invoice: invoice 2 runs from
// page 1 to page 3, where invoices 3 and 4 start too.
struct Invoices {
    MemoryPipeline data{u"Itens"_s, {u"NOTA"_s, u"NOME"_s}};
    Report report;

    // The caption lambda captures this, so an Invoices object must stay where it was built: a copy
    // or a move would leave the caption reading the old object's data.
    Invoices() {
        report.setDocumentName(u"Conferência"_s);
        report.pageSetup().margins = QMarginsF(10, 23.5, 10, 23.5);
        report.setPipeline(&data);
        Group* invoice = report.addGroup(u"ppGroup1"_s, u"NOTA"_s);
        // Evaluated when the report asks for it, so it reads the invoice number from the record
        // the pipeline is on at that moment.
        invoice->setOutlineCaption(
            [this] { return u"Nota %1"_s.arg(data.value(u"NOTA"_s).toInt()); });
        report.detail()->setHeight(5);
        report.detail()->addDBText(u"dbNome"_s, u"NOME"_s, 0, 0, 60);
        // Counts on across invoices: invoice 2 takes rows 11 to 130, invoice 3 rows 131 to 135 and
        // invoice 4 rows 136 to 140. At 50 rows a page, page 3 begins at row 101.
        int row = 0;
        for (const auto& [number, lines] :
             {std::pair(1, 10), std::pair(2, 120), std::pair(3, 5), std::pair(4, 5)}) {
            for (int line = 1; line <= lines; ++line)
                data.addRow({number, u"linha %1"_s.arg(++row)});
        }
    }
};

// A viewer on screen (offscreen platform) at a known size.
struct ShownViewer {
    ReportViewer viewer;
    // Does not start production, so a test can still attach spies and panes or change settings
    // before it calls produce(). The report must outlive the viewer, hence the tests declare it
    // first.
    explicit ShownViewer(Report& report) {
        viewer.setReport(&report);
        viewer.resize(800, 600);
        viewer.show();
    }
};

// Records, at the viewer's first paint of a page, which page it was and how many pages were
// produced by then.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(ReportViewer& viewer)
        : m_viewer(viewer) {
        // The viewer is a scroll area, so its contents are painted through the viewport, and that
        // is where the paint events arrive.
        viewer.viewport()->installEventFilter(this);
    }

    int page = 0;
    int producedPages = 0;

protected:
    // Runs before the viewport handles the event, so the count is the one in force as the paint
    // begins. Paints with no current page are ignored, and a page other than 0 keeps later paints
    // from overwriting the record.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && page == 0 && m_viewer.currentPage() > 0) {
            page = m_viewer.currentPage();
            producedPages = m_viewer.pageCount();
        }
        // Lets the event go on to the viewport; returning true would suppress the painting being
        // watched.
        return false;
    }

private:
    ReportViewer& m_viewer;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data feeds its rows to the test
// of the same name. Each test builds its own report and viewer, so no state passes between them.
class TestReportViewer : public QObject {
    Q_OBJECT

private slots:
    void showsFirstPageThenProducesTheRest();
    void firstPagePaintsBeforeTheRestIsProduced();
    void navigation();
    void pagesAheadOfProductionShowWhenProduced();
    void zoomSettings_data();
    void zoomSettings();
    void failureStopsProductionAndIsReported();
    void thumbnailsAndOutlineFollowThePages();
    void outlineShowsTheDeclaredEntries();
    void panesTakeInPagesProducedForPrinting();
    void searchFindsTextsAcrossPages();
    void searchTakesInPagesProducedLater();
    void searchHighlightCoversTheDrawnMatch_data();
    void searchHighlightCoversTheDrawnMatch();
};

void TestReportViewer::showsFirstPageThenProducesTheRest() {
    Listing listing;
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    // The spies are attached before produce(), because the first status is set during that call.
    QSignalSpy pages(&viewer, &ReportViewer::pageChanged);
    QSignalSpy statuses(&viewer, &ReportViewer::statusChanged);
    viewer.produce();
    // Checked without running the event loop: produce() returns with the status set and page 1
    // still to be made.
    QCOMPARE(viewer.statusText(), u"Gerando página 1"_s);
    QTRY_COMPARE(viewer.currentPage(), 1);
    QTRY_VERIFY(viewer.isComplete());
    QCOMPARE(viewer.pageCount(), Pages);
    // Producing pages 2 to 5 in the background must not count as a page change; the one signal is
    // for page 1 appearing.
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().first().toInt(), 1);
    QCOMPARE(viewer.statusText(), u"Página 1 de 5"_s);
    QCOMPARE(statuses.last().first().toString(), u"Página 1 de 5"_s);
    QVERIFY(statuses.first().first().toString().startsWith(u"Gerando página"_s));
}

// The operator waits for page 1 only: no slice of later pages runs before it is painted.
void TestReportViewer::firstPagePaintsBeforeTheRestIsProduced() {
    // 10,000 rows give the background production plenty left to do, so a slice run too early would
    // show in the page count.
    Listing listing(200 * RowsPerPage);
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    // Until the window is exposed no regular paint is delivered, and the watch could miss the
    // moment it is there to record.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    FirstPaintWatch watch(viewer);
    viewer.produce();
    QTRY_COMPARE(watch.page, 1);
    QCOMPARE(watch.producedPages, 1);
    QTRY_VERIFY(viewer.isComplete());
    QCOMPARE(viewer.pageCount(), 200);
    QCOMPARE(viewer.statusText(), u"Página 1 de 200"_s);
}

void TestReportViewer::navigation() {
    Listing listing;
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    viewer.produce();
    QTRY_VERIFY(viewer.isComplete());
    // Attached after production, so the change to page 1 at the start is not in the list.
    QSignalSpy pages(&viewer, &ReportViewer::pageChanged);
    viewer.nextPage();
    viewer.lastPage();
    viewer.priorPage();
    viewer.firstPage();
    // Requests out of range are clamped: 99 goes to page 5 and 0 to page 1.
    viewer.gotoPage(99);
    viewer.gotoPage(0);
    viewer.priorPage(); // already on the first: no change
    QList<int> seen;
    for (const QList<QVariant>& signal : pages)
        seen.append(signal.first().toInt());
    // From page 1: next gives 2, last 5, prior 4, first 1, then 5 and 1 from the clamped requests.
    // The final priorPage() adds nothing.
    QCOMPARE(seen, (QList<int>{2, 5, 4, 1, 5, 1}));
    viewer.gotoPage(3);
    QCOMPARE(viewer.statusText(), u"Página 3 de 5"_s);
    // A new page is shown from its top.
    viewer.setZoomPercentage(150);
    // Needs a page taller than the view, or the bar would stay at 0 and the check below would pass
    // for nothing. At 150% and 96 dpi the page is about 1684 px high.
    viewer.verticalScrollBar()->setValue(200);
    viewer.nextPage();
    QCOMPARE(viewer.verticalScrollBar()->value(), 0);
}

void TestReportViewer::pagesAheadOfProductionShowWhenProduced() {
    Listing listing;
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    // Has to come before produce(), or pages after the first could be made unasked.
    viewer.setBackgroundProduction(false);
    viewer.produce();
    QTRY_COMPARE(viewer.currentPage(), 1);
    // Without background production only what was asked for exists.
    QCOMPARE(viewer.pageCount(), 1);
    QVERIFY(!viewer.isComplete());
    // No total is shown while the end of the report is unknown.
    QCOMPARE(viewer.statusText(), u"Página 1"_s);
    viewer.gotoPage(3);
    // The status names the page being made, not the one asked for: page 2 has to be produced
    // before page 3.
    QCOMPARE(viewer.statusText(), u"Gerando página 2"_s);
    QTRY_COMPARE(viewer.currentPage(), 3);
    QCOMPARE(viewer.pageCount(), 3);
    // The last page is not known yet, so this has to produce until the report ends, which also
    // makes it complete.
    viewer.lastPage();
    QTRY_COMPARE(viewer.currentPage(), Pages);
    QVERIFY(viewer.isComplete());
    QCOMPARE(viewer.statusText(), u"Página 5 de 5"_s);
}

void TestReportViewer::zoomSettings_data() {
    QTest::addColumn<ReportViewer::ZoomSetting>("setting");
    QTest::addColumn<int>("percent");
    // The 0 is a filler: the test reads the percentage only for the Percentage setting.
    QTest::newRow("page width") << ReportViewer::ZoomSetting::PageWidth << 0;
    QTest::newRow("whole page") << ReportViewer::ZoomSetting::WholePage << 0;
    QTest::newRow("normal size") << ReportViewer::ZoomSetting::Percentage << 100;
    QTest::newRow("10%") << ReportViewer::ZoomSetting::Percentage << 10;
    QTest::newRow("150%") << ReportViewer::ZoomSetting::Percentage << 150;
}

void TestReportViewer::zoomSettings() {
    QFETCH(ReportViewer::ZoomSetting, setting);
    QFETCH(int, percent);
    Listing listing;
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    viewer.produce();
    QTRY_COMPARE(viewer.currentPage(), 1);
    if (setting == ReportViewer::ZoomSetting::Percentage)
        viewer.setZoomPercentage(percent);
    else
        viewer.setZoomSetting(setting);
    // Giving a percentage must also switch the setting to Percentage, since the test does not set
    // that itself.
    QCOMPARE(viewer.zoomSetting(), setting);

    // Page size on screen in pixels at the zoom in effect (a whole percentage, so within 1%).
    const double pixelsPerMm = viewer.zoomPercentage() / 100.0 * viewer.logicalDpiX() / 25.4;
    const double pageWidth = 210 * pixelsPerMm;
    const double pageHeight = 297 * pixelsPerMm;
    // The dead space lies on both sides of the page, so it counts twice in either direction.
    const int room = 2 * viewer.deadSpace();
    const QSize area = viewer.viewport()->size();
    switch (setting) {
    case ReportViewer::ZoomSetting::PageWidth:
        QCOMPARE(viewer.horizontalScrollBar()->maximum(), 0);
        // At 96 dpi one percent of zoom changes the 210 mm width by about 7.9 px, so a fit in
        // whole percentages cannot be exact to the pixel.
        QVERIFY2(qAbs(pageWidth + room - area.width()) <= area.width() / 100.0,
                 qPrintable(u"page %1 px in a %2 px viewport"_s.arg(pageWidth).arg(area.width())));
        // A page fitted to the width stands higher than this wide, low viewport, so it must still
        // scroll vertically.
        QVERIFY(viewer.verticalScrollBar()->maximum() > 0);
        break;
    case ReportViewer::ZoomSetting::WholePage:
        QCOMPARE(viewer.horizontalScrollBar()->maximum(), 0);
        QCOMPARE(viewer.verticalScrollBar()->maximum(), 0);
        QVERIFY2(
            qAbs(pageHeight + room - area.height()) <= area.height() / 100.0,
            qPrintable(u"page %1 px in a %2 px viewport"_s.arg(pageHeight).arg(area.height())));
        break;
    case ReportViewer::ZoomSetting::Percentage:
        QCOMPARE(viewer.zoomPercentage(), percent);
        // The scroll range is what sticks out of the viewport, or 0 if the page fits. At 96 dpi
        // the page is about 112 px high at 10%, giving 0, and 1684 px at 150%, giving a positive
        // range.
        QCOMPARE(viewer.verticalScrollBar()->maximum(),
                 std::max(0, qRound(pageHeight) + room - area.height()));
        break;
    }
}

void TestReportViewer::failureStopsProductionAndIsReported() {
    reporttest::CapturedErrors errors;
    Listing listing;
    // Called for each detail row before it prints, with the pipeline on that row. Row 120 belongs
    // to page 3, which holds rows 101 to 150.
    listing.report.detail()->setBeforePrint([&] {
        if (listing.data.value(u"NOME"_s).toString() == u"linha 120"_s)
            throw Exception(u"Falha na linha 120"_s);
    });
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    viewer.produce();
    // A failure ends production too, so isComplete() means that no more pages will come, not that
    // the report succeeded.
    QTRY_VERIFY(viewer.isComplete());
    QCOMPARE(errors.messages, QStringList{u"Falha na linha 120"_s});
    // Pages 1 and 2 were finished before the failure and stay usable; the broken page 3 is not
    // counted.
    QCOMPARE(viewer.pageCount(), 2);
    QCOMPARE(viewer.currentPage(), 1);
    QCOMPARE(viewer.statusText(), u"Página 1 de 2"_s);
    viewer.lastPage();
    QCOMPARE(viewer.currentPage(), 2);
}

void TestReportViewer::thumbnailsAndOutlineFollowThePages() {
    // Declared before the widgets placed in it. The layout makes them its children, and as locals
    // declared later they are destroyed first and leave their parent. In the opposite order the
    // window would try to delete objects on the stack.
    QWidget window; // outline, thumbnails and page side by side, as a preview lays them out
    Listing listing;
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    ThumbnailStrip strip(&viewer);
    OutlineView outline(&viewer);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(&outline);
    layout->addWidget(&strip);
    layout->addWidget(&viewer, 1);
    window.resize(1100, 700);
    window.show();
    viewer.produce();
    QTRY_VERIFY(viewer.isComplete());

    QCOMPARE(strip.model()->rowCount(), Pages);
    // Rows count from 0, so row 2 is the thumbnail of page 3.
    const QPixmap thumbnail = strip.model()->index(2, 0).data(Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(thumbnail.width(), strip.thumbnailWidth());
    QCOMPARE(outline.topLevelItemCount(), 1);
    QTreeWidgetItem* root = outline.topLevelItem(0);
    QCOMPARE(root->text(0), u"Listagem"_s);
    // This report declares no outline entries, so the outline lists the pages themselves.
    QCOMPARE(root->childCount(), Pages);
    QCOMPARE(root->child(3)->text(0), u"Página 4"_s);

    // Emitting the view's own signal runs the connected handlers without depending on where the
    // item lies on screen. The outline must follow a choice made in the strip, and the strip one
    // made in the outline.
    emit strip.clicked(strip.model()->index(2, 0));
    QCOMPARE(viewer.currentPage(), 3);
    QCOMPARE(outline.currentItem(), root->child(2));
    emit outline.itemClicked(root->child(4), 0);
    QCOMPARE(viewer.currentPage(), 5);
    QCOMPARE(strip.currentIndex().row(), 4);
    // Saves a picture of the window for inspection when the variable names a folder; a normal run
    // skips it. The search puts highlights in the picture.
    if (const QByteArray folder = qgetenv("REPORT_PNG_DIR"); !folder.isEmpty()) {
        viewer.findText(u"linha 24"_s);
        QVERIFY(window.grab().save(QString::fromLocal8Bit(folder) + u"/viewer.png"_s));
    }

    viewer.produce(); // a new generation starts both over
    // Checked before the event loop runs again, so the panes must have been emptied within
    // produce() itself.
    QCOMPARE(strip.model()->rowCount(), 0);
    QCOMPARE(outline.topLevelItem(0)->childCount(), 0);
    QTRY_VERIFY(viewer.isComplete());
    QCOMPARE(strip.model()->rowCount(), Pages);
}

void TestReportViewer::outlineShowsTheDeclaredEntries() {
    Invoices invoices;
    ShownViewer shown(invoices.report);
    ReportViewer& viewer = shown.viewer;
    OutlineView outline(&viewer);
    ThumbnailStrip strip(&viewer);
    viewer.produce();
    QTRY_VERIFY(viewer.isComplete());
    // 140 rows at 50 a page.
    QCOMPARE(viewer.pageCount(), 3);

    QTreeWidgetItem* root = outline.topLevelItem(0);
    QCOMPARE(root->text(0), u"Conferência"_s);
    QStringList captions;
    for (int i = 0; i < root->childCount(); ++i)
        captions << root->child(i)->text(0);
    QCOMPARE(captions, (QStringList{u"Nota 1"_s, u"Nota 2"_s, u"Nota 3"_s, u"Nota 4"_s}));
    // Invoices 1 and 2 both start on page 1; with nothing chosen, the first of them is selected.
    QCOMPARE(outline.currentItem(), root->child(0));

    // A page inside an invoice selects that invoice.
    viewer.gotoPage(2);
    // No invoice starts on page 2, so the selection falls to the one that runs through it.
    QCOMPARE(outline.currentItem(), root->child(1));
    // Choosing an entry shows its first page and keeps it chosen, though another starts there.
    emit outline.itemClicked(root->child(2), 0);
    QCOMPARE(viewer.currentPage(), 3);
    QCOMPARE(outline.currentItem(), root->child(2));
    // The arrow keys move through the entries and their pages, and through the thumbnails.
    QTest::keyClick(&outline, Qt::Key_Down);
    // Invoice 4 starts on page 3 as well, so the selection moves while the page stays. Deriving
    // the selection from the page alone would throw it back to invoice 3.
    QCOMPARE(outline.currentItem(), root->child(3));
    QCOMPARE(viewer.currentPage(), 3);
    QTest::keyClick(&outline, Qt::Key_Up);
    // The second step goes from invoice 3 to invoice 2, whose first page is 1, although it also
    // reaches page 3.
    QTest::keyClick(&outline, Qt::Key_Up);
    QCOMPARE(outline.currentItem(), root->child(1));
    QCOMPARE(viewer.currentPage(), 1);
    // The strip has followed the viewer to page 1, so one step down leads to page 2, still inside
    // invoice 2.
    QTest::keyClick(&strip, Qt::Key_Down);
    QCOMPARE(viewer.currentPage(), 2);
    QCOMPARE(outline.currentItem(), root->child(1));
}

void TestReportViewer::panesTakeInPagesProducedForPrinting() {
    Listing listing;
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    viewer.setBackgroundProduction(false);
    OutlineView outline(&viewer);
    ThumbnailStrip strip(&viewer);
    viewer.produce();
    QTRY_COMPARE(viewer.currentPage(), 1);
    QCOMPARE(strip.model()->rowCount(), 1);
    // Printing produces the rest outside the viewer's own production.
    QCOMPARE(viewer.document()->produceAll(), Pages);
    QCOMPARE(viewer.pageCount(), Pages);
    QCOMPARE(strip.model()->rowCount(), Pages);
    QCOMPARE(outline.topLevelItem(0)->childCount(), Pages);
    QCOMPARE(viewer.statusText(), u"Página 1 de 5"_s);
}

void TestReportViewer::searchFindsTextsAcrossPages() {
    Listing listing;
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    viewer.produce();
    QTRY_VERIFY(viewer.isComplete());

    // Case is ignored unless asked for, and the search moves the viewer to the page of the hit.
    QCOMPARE(viewer.findText(u"LINHA 120"_s), 1);
    QCOMPARE(viewer.currentPage(), 3);
    // A copy, because the next findText() replaces the hits.
    const SearchHit hit = viewer.searchHits().first();
    QCOMPARE(hit.page, 3);
    // Row 120 is the 20th on page 3: 19 rows of 5 mm lie above it, below the 23.5 mm margin, which
    // gives 118.5 mm measured from the edge of the paper.
    COMPARE_MM(hit.rect.top(), 23.5 + 19 * 5);
    COMPARE_MM(hit.rect.left(), 10);
    QCOMPARE(viewer.findText(u"LINHA 120"_s, Qt::CaseSensitive), 0);

    // "linha 24" occurs in rows 24 and 240..249: from page 1 on, row 24 first.
    viewer.firstPage();
    QCOMPARE(viewer.findText(u"linha 24"_s), 11);
    QCOMPARE(viewer.currentPage(), 1);
    QVERIFY(viewer.findNext());
    QCOMPARE(viewer.currentPage(), 5);
    QVERIFY(viewer.findPrevious());
    QCOMPARE(viewer.currentPage(), 1);
    // Already at the first hit: the search does not wrap round, and returns false.
    QVERIFY(!viewer.findPrevious());
    // The part that matched is boxed, not the whole text.
    const SearchHit part = viewer.searchHits().at(1);
    // Hit 1 is the start of "linha 240". The bounds tell a box round the match from one round the
    // whole 60 mm field.
    QVERIFY(part.rect.width() > 5 && part.rect.width() < 60);
    viewer.clearSearch();
    QVERIFY(viewer.searchHits().isEmpty());
}

void TestReportViewer::searchTakesInPagesProducedLater() {
    Listing listing;
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    viewer.setBackgroundProduction(false);
    viewer.produce();
    QTRY_COMPARE(viewer.currentPage(), 1);
    QSignalSpy changes(&viewer, &ReportViewer::searchChanged);
    // Only page 1 exists, so row 24 is the single hit so far.
    QCOMPARE(viewer.findText(u"linha 24"_s), 1);
    QCOMPARE(viewer.currentHit(), 0);
    // Drops the signals of the search itself; what arrives from here on comes from new pages.
    changes.clear();
    // Rows 240 to 249 are on page 5.
    viewer.lastPage();
    QTRY_VERIFY(viewer.isComplete());
    QCOMPARE(viewer.searchHits().size(), 11);
    QVERIFY(!changes.isEmpty());
    // The ten new hits are added after the current one, which must stay chosen so that findNext()
    // goes on to row 240.
    QCOMPARE(viewer.currentHit(), 0);
    QVERIFY(viewer.findNext());
    QCOMPARE(viewer.currentPage(), 5);
}

void TestReportViewer::searchHighlightCoversTheDrawnMatch_data() {
    // The alignments shift where the text begins within its field, and the zooms scale the
    // letters, so the highlight has to follow both.
    QTest::addColumn<HAlign>("alignment");
    QTest::addColumn<int>("zoom"); // in percent
    QTest::newRow("left, 100 %") << HAlign::Left << 100;
    QTest::newRow("left, 75 %") << HAlign::Left << 75;
    QTest::newRow("right, 100 %") << HAlign::Right << 100;
    QTest::newRow("centred, 150 %") << HAlign::Center << 150;
}

void TestReportViewer::searchHighlightCoversTheDrawnMatch() {
    QFETCH(HAlign, alignment);
    QFETCH(int, zoom);
    // A supplier's name, with the blank a CHAR column leaves at its end; three blanks between
    // the words tell them apart in the picture.
    Listing listing(1);
    listing.data.clear();
    listing.data.addRow({u"ROLAMENTOS   GAÚCHA   COMERCIAL   EIRELI "_s});
    auto* name = listing.report.find<DBText>(u"dbNome"_s);
    // Wide enough to hold the name on one line at 16 points and leave space that the alignments
    // can distribute.
    name->setWidth(150);
    name->setAlignment(alignment);
    name->setFont(Font::arial(16));
    ShownViewer shown(listing.report);
    ReportViewer& viewer = shown.viewer;
    viewer.setZoomPercentage(zoom);
    viewer.produce();
    QTRY_VERIFY(viewer.isComplete());
    // The two pictures are compared column by column, which works only if the view has the same
    // offset in both.
    viewer.horizontalScrollBar()->setValue(0);
    viewer.verticalScrollBar()->setValue(0);

    // The words as drawn: runs of dark columns in the text's rows, split at the blanks.
    const QImage plain = viewer.viewport()->grab().toImage();
    QCOMPARE(viewer.findText(u"gaúcha"_s), 1);
    const QImage marked = viewer.viewport()->grab().toImage();
    // The highlight's rows, then the dark columns of the unmarked text in those rows.
    const auto highlighted = [](const QColor& c) {
        return c.red() > 200 && c.green() > 180 && c.blue() < 200;
    };
    // Start values that form an empty range: if no highlighted pixel is found, bottom stays above
    // top's reach and the check after the loop fails.
    int top = marked.height();
    int bottom = -1;
    std::vector<bool> highlight(size_t(marked.width()), false);
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            if (highlighted(marked.pixelColor(x, y))) {
                highlight[size_t(x)] = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    QVERIFY(bottom >= top);
    // Marks a column as dark if any pixel in the highlight's rows is dark, which reduces the line
    // of text to one dimension.
    std::vector<bool> ink(size_t(plain.width()), false);
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixelColor(x, y).lightness() < 100)
                ink[size_t(x)] = true;
    QList<std::pair<int, int>> words; // first and last column
    // Gaps between letters stay below one blank (0.278 em), between words three.
    const double em = 16 * zoom / 100.0 * viewer.logicalDpiY() / 72.0; // in pixels
    // The threshold is one and a half blanks, between the widest gap inside a word and the three
    // blanks between words. With an em of 21.3 px it is 9 px, against about 17.8 px for three
    // blanks.
    const int blank = int(std::ceil(1.5 * 0.278 * em));
    // The gap starts at the threshold so that the first dark column opens a word. After that a
    // dark column opens a new word if the gap before it is wide enough, and otherwise extends the
    // last one.
    for (int x = 0, gap = blank; x < int(ink.size()); ++x) {
        if (!ink[size_t(x)]) {
            ++gap;
            continue;
        }
        if (gap >= blank)
            words.append({x, x});
        words.last().second = x;
        gap = 0;
    }
    // The later checks need neighbours on both sides, so a wrong split has to stop the test here.
    QVERIFY2(words.size() == 4, qPrintable(QString::number(words.size())));
    const auto first = std::find_if(highlight.begin(), highlight.end(), [](bool b) { return b; });
    QVERIFY(first != highlight.end());
    const int from = int(first - highlight.begin());
    int to = from;
    // Follows the unbroken run of highlighted columns, so to is the last column of the first box.
    while (to + 1 < int(highlight.size()) && highlight[size_t(to + 1)])
        ++to;
    // Picks the first word that ends at or after the highlight's start. A box beginning too early
    // would pick the word before and fail the checks below.
    const auto word =
        std::find_if(words.begin(), words.end(), [&](const auto& w) { return w.second >= from; });
    // Both neighbours are read below, so the word found may be neither the first nor the last.
    QVERIFY(word != words.end() && word + 1 != words.end() && word != words.begin());
    const QString where =
        u"highlight %1..%2, word %3..%4, before it ends %5, after it starts %6"_s.arg(from)
            .arg(to)
            .arg(word->first)
            .arg(word->second)
            .arg((word - 1)->second)
            .arg((word + 1)->first);
    // It covers "GAÚCHA" and nothing of the words beside it.
    QVERIFY2(from <= word->first + 1 && to >= word->second - 1, qPrintable(where));
    // No tolerance here: touching a single column of a neighbouring word is a failure.
    QVERIFY2(from > (word - 1)->second && to < (word + 1)->first, qPrintable(where));
}

// Supplies main() with an application object and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestReportViewer)
#include "tst_reportviewer.moc"
