// The data-aware record grid: declared and automatic columns, the current record both
// ways with its indicator, title clicks, double clicks, multi-select, rows fetched as the
// grid scrolls.

#include "Fonts.h"
#include "ModalDriver.h"
#include "Query.h"
#include "QueryTableModel.h"
#include "RecordGrid.h"
#include "UiTestDatabase.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Exercises the record grid on screen with real mouse and key events, and checks the query, the
// grid's current cell and its model against one another. init() attaches a closed query and
// declares no columns; a test then adds columns or options, opens the query and calls showGrid()
// before it clicks, scrolls or takes a picture, since these need a window that is laid out. Grid
// rows count from 0 and query records from 1, so a click in row 3 leads to record 4. The one
// database is shared by the whole run and is only read.
class tst_RecordGrid : public QObject {
    Q_OBJECT

private slots:
    // The font and size are fixed so that text widths and the number of visible rows do not depend
    // on the desktop. At a height of 300 only a small part of the 1000 rows fits, which the
    // scrolling tests need.
    void init() {
        query = std::make_unique<db::Query>(u"Data_Base"_s);
        query->setSql({u"SELECT ID, NOME, VALOR, DATA FROM ITEM ORDER BY ID"_s});
        grid = std::make_unique<ui::RecordGrid>(u"DBGrid1"_s, nullptr);
        grid->setFont(ui::defaultScreenFont());
        grid->resize(500, 300);
        grid->setDataSet(query.get());
    }
    // The grid is destroyed before the query it shows.
    void cleanup() {
        grid.reset();
        query.reset();
    }

    void automaticColumnsAreTheFieldsWithTheirNames() {
        query->open();
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(grid->fieldCount(), 4);
        QStringList titles;
        for (int c = 0; c < grid->columnCount(); ++c)
            titles << grid->column(c).title();
        QCOMPARE(titles, (QStringList{u"ID"_s, u"NOME"_s, u"VALOR"_s, u"DATA"_s}));
        // Wide enough for what the first rows show.
        const QFontMetrics metrics(grid->font());
        QVERIFY(grid->column(2).width() > metrics.horizontalAdvance(u"64032"_s));
    }

    void declaredColumnsKeepTitlesWidthsAndColours() {
        // The first declared column replaces the automatic ones: the result has four fields, but
        // the grid ends with two columns. addColumn() returns a handle, and what is set through it
        // reaches the grid's own column, as the colour read from the model shows.
        auto nota = grid->addColumn(u"NOME"_s, u"Nota"_s, 61);
        nota.setColor(QColor(185, 216, 249));
        nota.setTitleAlignment(Qt::AlignCenter);
        grid->addColumn(u"VALOR"_s, u"Valor Total Nota"_s, 96);
        query->open();
        QCOMPARE(grid->columnCount(), 2);
        QCOMPARE(grid->column(0).width(), 61);
        QCOMPARE(grid->column(1).width(), 96);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), u"Nota"_s);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        QCOMPARE(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(185, 216, 249));
        // Field 2 of the query is VALOR, which the grid shows as column 1. Row 1 is ID 2 with a
        // value of 2001, so the pattern gives 2.001,000.
        query->field(2).setDisplayFormat(u"##,###,###0.000"_s);
        QCOMPARE(grid->model()->index(1, 1).data().toString(), u"2.001,000"_s);
        // Reopening keeps what was declared.
        query->close();
        query->open();
        QCOMPARE(grid->column(0).width(), 61);
        QCOMPARE(grid->column(0).title(), u"Nota"_s);
    }

    void currentRecordFollowsBothWays() {
        query->open();
        showGrid();
        // Selects a column only; the current row stays at the first record.
        grid->setSelectedIndex(1);
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, 1));
        // A click sets both: the row becomes record 4 and the column becomes the selected one. The
        // next() that follows moves the row alone, so the cell goes from (3, 2) to (4, 2).
        clickCell(3, 2);
        QCOMPARE(query->recNo(), 4);
        QCOMPARE(grid->selectedIndex(), 2);
        query->next();
        QCOMPARE(grid->currentIndex(), grid->model()->index(4, 2));
        QCOMPARE(grid->tableModel()->currentRow(), 4);
        // Far beyond the rows fetched so far: the grid takes the rows and follows.
        query->setRecNo(900);
        QCOMPARE(grid->currentIndex().row(), 899);
        // A new opening starts at the first record and keeps the selected column.
        query->close();
        query->open();
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, 2));
    }

    void rowIndicatorMarksTheCurrentRecord() {
        // The option is added to those already set, so the grid's defaults stay in force. The
        // other tests add theirs in the same way.
        grid->setOptions(grid->options() | ui::RecordGrid::RowIndicator);
        query->open();
        showGrid();
        query->setRecNo(3);
        QVERIFY(grid->verticalHeader()->isVisible());
        const QImage picture = grid->verticalHeader()->grab().toImage();
        const int height = grid->verticalHeader()->sectionSize(0);
        auto darkPixels = [&](int row) {
            int dark = 0;
            for (int y = row * height; y < (row + 1) * height; ++y)
                for (int x = 0; x < picture.width(); ++x)
                    dark += qGray(picture.pixel(x, y)) < 80;
            return dark;
        };
        // Record 3 is row 2, which must hold the mark. The row above must have no dark pixel at
        // all, so that a mark left behind by the move from record 1 or drawn in the wrong row is
        // noticed.
        QVERIFY2(darkPixels(2) > 6, qPrintable(QString::number(darkPixels(2))));
        QCOMPARE(darkPixels(1), 0);
    }

    void titleClickTellsTheColumnWithoutMovingTheSelection() {
        grid->setOptions(grid->options() | ui::RecordGrid::TitleClick);
        query->open();
        showGrid();
        QSignalSpy clicked(grid.get(), &ui::RecordGrid::titleClicked);
        clickTitle(2);
        QCOMPARE(clicked.count(), 1);
        // The signal carries a column handle that can be asked for its index and field after the
        // click.
        const auto column = clicked.at(0).at(0).value<ui::GridColumn>();
        QCOMPARE(column.index(), 2);
        QCOMPARE(column.fieldName(), u"VALOR"_s);
        // The click was on column 2, but the selected column and the current record are still
        // those of the opening.
        QCOMPARE(grid->selectedIndex(), 0);
        QCOMPARE(query->recNo(), 1);
    }

    void titleClickNeedsItsOption() {
        // TitleClick is not among the default options, so without it the same click has to stay
        // silent.
        query->open();
        showGrid();
        QSignalSpy clicked(grid.get(), &ui::RecordGrid::titleClicked);
        clickTitle(1);
        QCOMPARE(clicked.count(), 0);
    }

    void doubleClickInTheRows() {
        query->open();
        showGrid();
        QSignalSpy doubleClicked(grid.get(), &ui::RecordGrid::dblClicked);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 0));
        QCOMPARE(doubleClicked.count(), 1);
    }

    void multiSelectKeepsSeveralRows() {
        grid->setOptions(grid->options() | ui::RecordGrid::MultiSelect);
        query->open();
        showGrid();
        // The plain click starts the selection with row 1 and the Ctrl clicks add to it. Whole
        // rows are selected whichever column is hit, and the last row clicked becomes current: row
        // 5, record 6.
        clickCell(1, 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(3, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(5, 1));
        QCOMPARE(grid->selectedRows(), (QList<int>{1, 3, 5}));
        QCOMPARE(query->recNo(), 6);
        // Navigation by code moves the current record without selecting rows.
        query->first();
        QCOMPARE(grid->selectedRows(), (QList<int>{1, 3, 5}));
    }

    void rowsAreFetchedAsTheGridScrolls() {
        query->open();
        showGrid();
        const int first = grid->model()->rowCount();
        QVERIFY2(first < 1000, qPrintable(QString::number(first)));
        // Each scroll to the end fetches more once the event loop has run.
        QVERIFY(QTest::qWaitFor([&] {
            // The condition is tried again and again with events handled in between. The maximum
            // is read anew each time because it grows with the rows fetched.
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            return grid->model()->rowCount() > first;
        }));
        // Scrolling to the end must bring in a further part, not the whole result.
        QVERIFY(grid->model()->rowCount() < 1000);
    }

    // Told the result's row count, the scroll bar spans every row and Ctrl+End goes to the
    // last one at once; without it both stop at the rows fetched so far.
    void ctrlEndAndTheScrollBarReachTheRowsKnown_data() {
        QTest::addColumn<int>("expected");
        QTest::newRow("no count") << -1;
        QTest::newRow("count known") << 1000;
    }
    void ctrlEndAndTheScrollBarReachTheRowsKnown() {
        QFETCH(int, expected);
        query->open();
        grid->setExpectedRowCount(expected);
        showGrid();
        // The row where Ctrl+End has to stop: the last one fetched when no count was told,
        // otherwise the last of the result.
        const int known = expected < 0 ? query->fetchedCount() : expected;
        QScrollBar* bar = grid->verticalScrollBar();
        // The bar counts in rows, so its maximum plus one page is the number of rows. With 1000
        // rows and 15 to a page, the maximum would be 985.
        QCOMPARE(bar->maximum() + bar->pageStep(), known);
        QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(query->recNo(), known);
        QCOMPARE(grid->currentIndex().row(), known - 1);
        // For a known count this row was not fetched before the key press; its text shows that the
        // jump brought the data too, not just an empty row.
        QCOMPARE(grid->model()->index(known - 1, 1).data().toString(), u"ITEM %1"_s.arg(known));
        // The cell's whole rectangle has to lie inside the viewport: a last row cut off at the
        // bottom fails.
        QVERIFY(grid->viewport()->rect().contains(
            grid->visualRect(grid->model()->index(known - 1, 0))));
    }

    // Scrolling into a part not fetched yet fetches as far as the rows painted, no further.
    void paintingAPartNotFetchedFetchesItsRows() {
        query->open();
        grid->setExpectedRowCount(1000);
        showGrid();
        grid->verticalScrollBar()->setValue(500);
        // repaint() paints at once instead of queueing an update, so the fetching caused by
        // painting is done before the checks below.
        grid->viewport()->repaint();
        // The row under the viewport's last pixel line, even if only partly visible.
        const int lastShown = grid->rowAt(grid->viewport()->height() - 1);
        QVERIFY2(lastShown > 500, qPrintable(QString::number(lastShown)));
        // Row numbers start at 0, so showing row lastShown takes at least lastShown + 1 fetched
        // rows.
        QVERIFY2(query->fetchedCount() > lastShown && query->fetchedCount() < 1000,
                 qPrintable(QString::number(query->fetchedCount())));
        // The fetching ran far ahead, but the current record must not move with it.
        QCOMPARE(query->recNo(), 1);
    }

    void noDataSetShowsNothing() {
        grid->setDataSet(nullptr);
        showGrid();
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(!grid->dataSet());
    }

    // A caption wider than its section's room, beside the sort arrow or not, is drawn from
    // its start: the section's left edge shows no cut letter.
    void narrowTitleIsNotCutAtItsStart_data() {
        QTest::addColumn<bool>("sorted");
        QTest::newRow("sorted") << true;
        QTest::newRow("unsorted") << false;
    }
    void narrowTitleIsNotCutAtItsStart() {
        QFETCH(bool, sorted);
        grid->addColumn(u"ID"_s, u"ID"_s, 40);
        // The column under test is section 1. It gets 60 pixels when sorted and 40 when not, as
        // the sort arrow takes some of the room; the caption is too wide for either.
        grid->addColumn(u"DATA"_s, u"Data Entrada"_s, sorted ? 60 : 40)
            .setTitleAlignment(Qt::AlignCenter);
        query->open();
        QHeaderView* header = grid->horizontalHeader();
        header->setSortIndicatorShown(sorted);
        header->setSortIndicator(1, Qt::AscendingOrder);
        showGrid();
        const QImage picture = header->grab().toImage();
        // The picture is in device pixels while header positions are logical ones, so everything
        // measured on the header is multiplied by this ratio.
        const double scale = picture.devicePixelRatio();
        const int left = header->sectionViewportPosition(1);
        // Inside the section's border, before any caption could start.
        const QRect margin(int((left + 1) * scale), int(3 * scale), int(2 * scale),
                           int((header->height() - 6) * scale));
        // The strip's own first pixel serves as background, so the check does not depend on the
        // style's colours. A pixel may be up to 40 grey levels darker, which leaves room for
        // shading; anything darker counts as ink.
        const QColor background = picture.pixelColor(margin.topLeft());
        // QRect's bottom() and right() are the last lines inside it, hence <=. With the section at
        // 40 and a ratio of 1, columns 41 and 42 are looked at.
        for (int y = margin.top(); y <= margin.bottom(); ++y) {
            for (int x = margin.left(); x <= margin.right(); ++x)
                QVERIFY2(qGray(picture.pixel(x, y)) >= qGray(background.rgb()) - 40,
                         qPrintable(u"ink at %1,%2"_s.arg(x).arg(y)));
        }
    }

    void picture() {
        grid->setOptions(grid->options() | ui::RecordGrid::TitleClick);
        grid->addColumn(u"DATA"_s, u"Data Emissão"_s, 79).setTitleAlignment(Qt::AlignCenter);
        grid->addColumn(u"ID"_s, u"Nota"_s, 61).setColor(QColor(185, 216, 249));
        grid->addColumn(u"NOME"_s, u"Fornecedor"_s, 146);
        grid->addColumn(u"VALOR"_s, u"Valor Total Nota"_s, 96).setColor(QColor(137, 188, 245));
        query->open();
        // Fields are numbered by the statement, not by the grid: VALOR is field 2 but the fourth
        // column here.
        query->field(2).setDisplayFormat(u"##,###,###0.000"_s);
        showGrid();
        query->setRecNo(3);
        modal::savePicture(grid.get(), u"record-grid"_s);
    }

private:
    // Waits until the window is really shown; cell positions, scroll ranges and pictures are taken
    // only after that.
    void showGrid() {
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
    // In viewport coordinates, as the mouse events expect. The cell has to be scrolled into view,
    // or the point lies outside.
    QPoint cellCentre(int row, int column) const {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    void clickCell(int row, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    }
    // Section positions belong to the header's viewport, so the click is sent there and not to the
    // grid's.
    void clickTitle(int column) {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    UiTestDatabase database;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<ui::RecordGrid> grid;
};

QTEST_MAIN(tst_RecordGrid)
#include "tst_recordgrid.moc"
