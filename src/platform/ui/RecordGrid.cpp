/*
 * Shows a query through its own QueryTableModel and keeps the view's current cell and the query's
 * current record in step. A move in the view runs from currentChanged() to the model's
 * setCurrentRow(); a move of the query comes back as currentRowChanged() to followQuery(), where
 * m_following stops the echo. At an opening the model emits opened() first, so queryOpened() has
 * settled the automatic columns before followQuery() picks a cell. The two header classes draw the
 * current-row triangle and shorten long titles.
 */
#include "RecordGrid.h"

#include "GuardedBinding.h"
#include "LongWork.h"
#include "Query.h"
#include "QueryTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace ui {

namespace {

// Row heights of the platform's grid for its 8 pt font, in pixels.
constexpr int rowHeight = 17;
constexpr int titleHeight = 19;
constexpr int indicatorWidth = 12;

// The row indicator: a narrow column left of the rows with a triangle at the current one.
class IndicatorHeader : public QHeaderView {
public:
    IndicatorHeader(QueryTableModel* model, QWidget* parent)
        : QHeaderView(Qt::Vertical, parent)
        , m_model(model) {
        setSectionsClickable(false);
        setSectionResizeMode(QHeaderView::Fixed);
        setMinimumSectionSize(rowHeight);
        setDefaultSectionSize(rowHeight);
    }

protected:
    QSize sizeHint() const override { return QSize(indicatorWidth, rowHeight); }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        // The base leaves an empty clip behind.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        if (logicalIndex != m_model->currentRow())
            return;
        // The triangle points right: around a centre of (6, 8) its corners are (4, 4), (8, 8) and
        // (4, 12).
        const QPoint c = rect.center();
        const QPolygon triangle{QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()),
                                QPoint(c.x() - 2, c.y() + 4)};
        painter->save();
        painter->setClipRect(rect);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::WindowText));
        painter->drawPolygon(triangle);
        painter->restore();
    }

private:
    QueryTableModel* m_model;
};

// The column titles. A caption wider than the room its section leaves it (beside the sort
// arrow, say) is elided at its end rather than centred and cut on both sides.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        // The base call fills in the caption and the sort arrow. The style then measures the label
        // on a copy given the section's full size, so that only the text of the caller's option
        // changes.
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        QStyleOptionHeader sized = *option;
        sized.rect = QRect(0, 0, sectionSize(logicalIndex), height());
        const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &sized, this).width();
        option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
    }
};

} // namespace

RecordGrid::RecordGrid(const QString& name, QWidget* parent)
    : QTableView(parent)
    , m_model(new QueryTableModel(this)) {
    setObjectName(name);
    m_model->setAutomaticColumns(true);
    // The headers are replaced before the settings and connections below, which apply to the
    // header object in place at that moment.
    setVerticalHeader(new IndicatorHeader(m_model, this));
    setHorizontalHeader(new TitleHeader(this));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    horizontalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setFixedHeight(titleHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // A title click is the screens' event, not a column selection.
    disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    // The same for a drag across the titles. This slot is private to QTableView, so only the
    // string form can name it.
    disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The option is read at the click, so setOptions() can leave the sections clickable and
        // this connection in place.
        if (m_options & TitleClick)
            emit titleClicked(column(section));
    });
    connect(m_model, &QueryTableModel::opened, this, &RecordGrid::queryOpened);
    connect(m_model, &QueryTableModel::currentRowChanged, this, &RecordGrid::followQuery);
    setOptions(Titles | RowIndicator | ColumnResize | ColumnLines | RowLines | TabKey);
}

RecordGrid::~RecordGrid() = default;

db::Query* RecordGrid::dataSet() const {
    return m_model->query();
}

void RecordGrid::setDataSet(db::Query* query) {
    // setQuery() emits neither opened() nor currentRowChanged(), so both reactions are called by
    // hand, the columns before the current cell.
    m_model->setQuery(query);
    queryOpened();
    followQuery(m_model->currentRow());
}

void RecordGrid::setExpectedRowCount(int rows) {
    m_model->setExpectedRowCount(rows);
}

int RecordGrid::expectedRowCount() const {
    return m_model->expectedRowCount();
}

void RecordGrid::setOptions(Options options) {
    m_options = options;
    horizontalHeader()->setVisible(options & Titles);
    verticalHeader()->setVisible(options & RowIndicator);
    horizontalHeader()->setSectionResizeMode(options & ColumnResize ? QHeaderView::Interactive
                                                                    : QHeaderView::Fixed);
    // QTableView has one switch for both directions, so either line option shows the whole grid.
    setShowGrid(options & (ColumnLines | RowLines));
    setTabKeyNavigation(options & TabKey);
    horizontalHeader()->setSectionsClickable(true);
    if (options & MultiSelect) {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
    } else {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectItems);
    }
}

GridColumn RecordGrid::addColumn(const QString& fieldName, const QString& title, int width) {
    // Turned off first, or the next opening would replace the declared columns by the query's
    // fields. Columns already in the model are kept and the new one goes last.
    m_model->setAutomaticColumns(false);
    std::vector<ModelColumn> columns = m_model->columns();
    ModelColumn c;
    c.fieldName = fieldName;
    c.title = title;
    c.titleSet = true;
    columns.push_back(c);
    m_model->setColumns(std::move(columns));
    const int index = columnCount() - 1;
    // Set after the model's reset, since the header has no such section before it.
    setColumnWidth(index, width);
    return GridColumn(this, index);
}

int RecordGrid::columnCount() const {
    return int(m_model->columns().size());
}

GridColumn RecordGrid::column(int index) {
    Q_ASSERT(index >= 0 && index < columnCount());
    return GridColumn(this, index);
}

int RecordGrid::fieldCount() const {
    return columnCount();
}

void RecordGrid::setSelectedIndex(int column) {
    // Kept as given, even when no such column exists yet; followQuery() limits it when it is used.
    m_selectedColumn = column;
    followQuery(m_model->currentRow());
}

// Qt lists only rows selected across all columns, so without MultiSelect, where single cells are
// selected, a grid of several columns gives an empty list. The selection's own order is not the
// row order, hence the sort.
QList<int> RecordGrid::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RecordGrid::setTitleFont(const QFont& font) {
    horizontalHeader()->setFont(font);
}

void RecordGrid::keyPressEvent(QKeyEvent* event) {
    const bool toLastRow =
        event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier);
    // The base class jumps to the last row it knows, so the missing rows must be in before it sees
    // the key. After a cancel or failure the key is dropped and the current cell stays.
    if (toLastRow && !fetchRemainingRows())
        return;
    QTableView::keyPressEvent(event);
}

bool RecordGrid::fetchRemainingRows() {
    // Without a known count the grid holds only the rows fetched, and Ctrl+End stops there.
    const db::Query* query = dataSet();
    if (!query || !query->isActive() || query->allFetched() || expectedRowCount() < 0)
        return true;
    // A cancel (the silent abort) or a failing fetch (reported) leaves the grid where it
    // was, with the rows read so far.
    return runGuarded([this] {
        // Made inside the guarded call, so it is already destroyed when an exception reaches
        // runGuarded().
        LongWork work(u"Ir para a última linha"_qs, window());
        m_model->fetchRemaining(work);
    });
}

void RecordGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    emit dblClicked();
}

void RecordGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // While followQuery() moves the cell, the move came from the query and must not be sent back.
    // Otherwise the column is remembered, so that later moves by code stay in it.
    if (!m_following && current.isValid()) {
        m_selectedColumn = current.column();
        m_model->setCurrentRow(current.row());
    }
    verticalHeader()->viewport()->update();
}

void RecordGrid::followQuery(int row) {
    if (row < 0 || row >= m_model->rowCount() || columnCount() == 0) {
        verticalHeader()->viewport()->update();
        return;
    }
    // A remembered column 5 in a grid of 3 becomes 2. std::clamp needs a lower bound no greater
    // than the upper, which the test for no columns above ensures.
    const int column = std::clamp(m_selectedColumn, 0, columnCount() - 1);
    const QModelIndex index = m_model->index(row, column);
    if (index != currentIndex()) {
        // currentChanged() runs inside setCurrentIndex(), so the flag covers exactly that call.
        // With MultiSelect the marked rows stay untouched; otherwise the selection moves with the
        // current cell.
        m_following = true;
        selectionModel()->setCurrentIndex(index, m_options & MultiSelect
                                                     ? QItemSelectionModel::NoUpdate
                                                     : QItemSelectionModel::ClearAndSelect);
        m_following = false;
    }
    verticalHeader()->viewport()->update();
}

void RecordGrid::queryOpened() {
    if (!m_model->automaticColumns())
        return;
    // Reopening the same columns (a new search, another order) keeps their widths.
    QStringList names;
    for (const ModelColumn& column : m_model->columns())
        names << column.fieldName;
    const bool sameColumns = names == m_automaticNames;
    m_automaticNames = names;
    for (int c = 0; c < columnCount(); ++c) {
        // Automatic columns are shown again even when their names are unchanged, so a screen that
        // hides one has to do it after each opening.
        setColumnHidden(c, false);
        if (!sameColumns)
            setColumnWidth(c, defaultWidth(c));
    }
}

// Wide enough for the title and the rows fetched so far, within reason.
int RecordGrid::defaultWidth(int column) const {
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    int width =
        titleMetrics.horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString());
    const QFontMetrics cellMetrics(font());
    // Limited to fetched rows, because displayText() would fetch the others just to measure them.
    const int fetched = dataSet() ? std::min(m_model->rowCount(), dataSet()->fetchedCount()) : 0;
    for (int row = 0; row < fetched; ++row)
        width = std::max(width, cellMetrics.horizontalAdvance(m_model->displayText(row, column)));
    // Adds 10 pixels of room and limits the result: a text of 50 gives 60, one of 10 gives 32 and
    // one of 900 gives 400.
    return std::clamp(width + 10, 32, 400);
}

} // namespace ui
