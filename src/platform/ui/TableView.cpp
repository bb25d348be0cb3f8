/*
 * Shows a query's rows in an inner grid with an optional footer beneath, and keeps grid and query
 * on the same record. Column settings are split between the model's columns and m_extras, which
 * share one index. A move in the grid goes to the model's setCurrentRow; the model's
 * currentRowChanged comes back through followQuery, with m_following breaking the loop.
 * TableCellDelegate paints the cells after offering their colours to the custom-draw handler, and
 * TableFooter paints the texts it gets from footerText. Changes to widths, visibility or the set
 * of columns meet in layoutColumns.
 */
#include "TableView.h"

#include "GuardedBinding.h"
#include "NumberFormat.h"
#include "Query.h"
#include "QueryTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

// Heights of the suite's rows and footer for an 8 pt font, in pixels.
constexpr int rowHeight = 19;
constexpr int footerHeight = 21;
constexpr int defaultColumnWidth = 64;

// The inner grid: tells the view when the operator moves or double-clicks.
class TableGrid : public QTableView {
public:
    TableGrid(std::function<void(const QModelIndex&)> moved, std::function<void()> doubleClicked,
              QWidget* parent)
        : QTableView(parent)
        , m_moved(std::move(moved))
        , m_doubleClicked(std::move(doubleClicked)) {}

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QTableView::currentChanged(current, previous);
        m_moved(current);
        // The delegate colours a whole row by focusedRow(), so the old and the new row must both
        // be repainted across all columns, not just the two cells involved.
        viewport()->update();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTableView::mouseDoubleClickEvent(event);
        m_doubleClicked();
    }

private:
    std::function<void(const QModelIndex&)> m_moved;
    std::function<void()> m_doubleClicked;
};

} // namespace

// Draws every cell through the view's custom-draw hook and toggles check marks in place.
class TableCellDelegate : public QStyledItemDelegate {
public:
    TableCellDelegate(TableView* view)
        : QStyledItemDelegate(view)
        , m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        CustomDrawCell cell;
        cell.row = index.row();
        cell.column = index.column();
        // The highlight follows the query's current record, not the grid's selection state in
        // option.
        cell.selected = index.row() == m_view->focusedRow();
        const QPalette& palette = option.palette;
        cell.textColor = palette.color(cell.selected ? QPalette::HighlightedText : QPalette::Text);
        const QVariant background = index.data(Qt::BackgroundRole);
        cell.background = cell.selected          ? palette.color(QPalette::Highlight)
                          : background.isValid() ? background.value<QBrush>().color()
                                                 : palette.color(QPalette::Base);
        // The handler runs before anything is painted, so its colours replace the defaults. It
        // sees the highlight colours on the focused row and can override those too.
        m_view->drawCell(cell);

        painter->save();
        painter->fillRect(option.rect, cell.background);
        const QVariant check = index.data(Qt::CheckStateRole);
        if (check.isValid()) {
            QStyleOptionButton box;
            box.state = QStyle::State_Enabled |
                        (check.value<Qt::CheckState>() == Qt::Checked ? QStyle::State_On
                                                                      : QStyle::State_Off);
            const QSize size = QApplication::style()->sizeFromContents(QStyle::CT_CheckBox, &box,
                                                                       QSize(), option.widget);
            // The indicator is at most 13 by 13 pixels and centred. In a 64 by 19 cell at the
            // origin the centre is (31, 9), so a 13-pixel box starts at (25, 3).
            const QSize indicator(std::min(size.width(), 13), std::min(size.height(), 13));
            box.rect =
                QRect(option.rect.center() - QPoint(indicator.width() / 2, indicator.height() / 2),
                      indicator);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter,
                                                 option.widget);
        } else {
            const QRect text = option.rect.adjusted(3, 0, -3, 0);
            const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
            painter->setPen(cell.textColor);
            painter->setFont(option.font);
            painter->drawText(text, int(alignment),
                              option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight,
                                                            text.width()));
        }
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // The model's flags decide whether a cell can be toggled; for other cells the event is
        // left to the view.
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            return false;
        const bool click =
            event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        const bool space = event->type() == QEvent::KeyPress &&
                           static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        // A double click on a check-box cell is reported as handled without toggling. Only a
        // left-button release inside the cell or the space key goes on to change the value.
        if (!click && !space)
            return event->type() == QEvent::MouseButtonDblClick;
        const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    TableView* m_view;
};

// The footer row: one cell per column under it, showing that column's summary.
class TableFooter : public QWidget {
public:
    TableFooter(TableView* view, QTableView* grid)
        : QWidget(view)
        , m_view(view)
        , m_grid(grid) {
        setFixedHeight(footerHeight);
        QHeaderView* header = grid->horizontalHeader();
        // The footer keeps no column geometry of its own. It reads the header at each paint, so
        // resizing, adding or scrolling columns only has to trigger a repaint to keep the cells
        // aligned.
        connect(header, &QHeaderView::sectionResized, this, [this] { update(); });
        connect(header, &QHeaderView::geometriesChanged, this, [this] { update(); });
        connect(header, &QHeaderView::sectionCountChanged, this, [this] { update(); });
        connect(grid->horizontalScrollBar(), &QAbstractSlider::valueChanged, this,
                [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        const QHeaderView* header = m_grid->horizontalHeader();
        // The grid's cells start after its frame and row header.
        const int origin = m_grid->viewport()->geometry().left() + m_grid->geometry().left();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            // The section position already includes horizontal scrolling. With origin 1 and the
            // grid scrolled by 10 pixels, the first column's cell starts at -9 and its left part
            // is clipped.
            const QRect cell(origin + header->sectionViewportPosition(c), 1, header->sectionSize(c),
                             height() - 2);
            const QString text = m_view->footerText(c);
            if (text.isEmpty())
                continue;
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(cell.adjusted(1, 1, -2, -2));
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(cell.adjusted(4, 0, -4, 0),
                             int(m_view->m_extras[size_t(c)].footerAlignment), text);
        }
    }

private:
    TableView* m_view;
    QTableView* m_grid;
};

TableView::TableView(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_model(new QueryTableModel(this)) {
    setObjectName(name);
    // The footer counts and sums the model's rows, so a partly loaded result would give partial
    // figures.
    m_model->setFetchAll(true);
    auto* grid = new TableGrid(
        [this](const QModelIndex& current) {
            // While followQuery moves the grid, the row came from the query and must not be sent
            // back. An invalid index, as when the grid loses its current cell, leaves the query
            // where it is.
            if (!m_following && current.isValid())
                m_model->setCurrentRow(current.row());
        },
        [this] { emit dblClicked(); }, this);
    m_grid = grid;
    m_grid->setObjectName(name + QStringLiteral("_Grid"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new TableCellDelegate(this));
    // No cell editor opens, yet check boxes still toggle: the view hands events to the delegate's
    // editorEvent before it looks at the edit triggers.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setMinimumSectionSize(8);
    m_grid->horizontalHeader()->setDefaultSectionSize(defaultColumnWidth);
    setFocusProxy(m_grid);
    // Automatic widths depend on the viewport's width, which also changes when a vertical scroll
    // bar appears, so the viewport is watched and not this widget.
    m_grid->viewport()->installEventFilter(this);

    m_footer = new TableFooter(this, m_grid);
    m_footer->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid);
    layout->addWidget(m_footer);

    // These connections come after m_footer is created because updateFooter dereferences it.
    connect(m_model, &QueryTableModel::currentRowChanged, this, &TableView::followQuery);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TableView::updateFooter);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TableView::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TableView::updateFooter);
}

TableView::~TableView() = default;

db::Query* TableView::dataSet() const {
    return m_model->query();
}

void TableView::setDataSet(db::Query* query) {
    m_model->setQuery(query);
    // The returned count is dropped; the call is made for its effect on a query that was already
    // open when attached.
    if (query && query->isActive())
        runGuarded([query] { query->recordCount(); });
    followQuery(m_model->currentRow());
}

// Adds a model column and an m_extras entry at the same position. Lookups by column index rely on
// both lists having the same length and order.
TableColumn TableView::addColumn(const QString& name) {
    std::vector<ModelColumn> columns = m_model->columns();
    columns.emplace_back();
    m_model->setColumns(std::move(columns));
    ColumnExtras extras;
    extras.name = name;
    // Must come before layoutColumns, which reads m_extras for every column the model reports.
    m_extras.push_back(extras);
    const int index = columnCount() - 1;
    layoutColumns();
    return TableColumn(this, index);
}

int TableView::columnCount() const {
    return int(m_model->columns().size());
}

TableColumn TableView::column(int index) {
    Q_ASSERT(index >= 0 && index < columnCount());
    return TableColumn(this, index);
}

void TableView::setFooterVisible(bool visible) {
    m_footer->setVisible(visible);
}

bool TableView::isFooterVisible() const {
    // isVisible() would be false for as long as the view itself is not shown; isHidden() reflects
    // only what was asked of the footer.
    return !m_footer->isHidden();
}

// Computed afresh at each call, so a sum walks all rows whenever the footer is painted. Values
// that don't convert to a number add 0: 10, null and 2.5 give 12.5. An unbound column has a
// negative field index, which skips the loop and formats 0.
QString TableView::footerText(int column) const {
    const ColumnExtras& extras = m_extras[size_t(column)];
    if (extras.summary == FooterSummary::None)
        return QString();
    double value = 0;
    if (extras.summary == FooterSummary::Count) {
        value = m_model->rowCount();
    } else {
        const int field = m_model->fieldIndex(column);
        for (int row = 0; field >= 0 && row < m_model->rowCount(); ++row)
            value += m_model->query()->valueAt(row, field).toDouble();
    }
    return format::formatFloat(extras.summaryPattern, value);
}

void TableView::setAutoWidth(bool on) {
    m_autoWidth = on;
    layoutColumns();
}

void TableView::applyBestFit() {
    for (int c = 0; c < columnCount(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        m_grid->resizeColumnToContents(c);
        // The measured width becomes the column's own width. With automatic widths on,
        // layoutColumns then uses it as a proportion, so the final width may differ from the
        // fitted one.
        m_extras[size_t(c)].width = m_grid->columnWidth(c);
    }
    layoutColumns();
}

// Works in two passes: the first adds up the visible columns' own widths, the second hands out the
// pixels. With automatic widths, a 300-pixel viewport and own widths 64, 64 and 100 (total 228),
// the first two get 64 * 300 / 228 = 84 each and the last gets 300 - 168 = 132.
void TableView::layoutColumns() {
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionResizeMode(m_autoWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
    int total = 0;
    int lastVisible = -1;
    for (int c = 0; c < columnCount(); ++c) {
        if (!m_grid->isColumnHidden(c)) {
            total += std::max(m_extras[size_t(c)].width, m_extras[size_t(c)].minWidth);
            lastVisible = c;
        }
    }
    const int available = m_grid->viewport()->width();
    int given = 0;
    for (int c = 0; c < columnCount(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        const ColumnExtras& extras = m_extras[size_t(c)];
        int width = std::max(extras.width, extras.minWidth);
        if (m_autoWidth && total > 0) {
            // The last visible column takes what rounding left over.
            width = c == lastVisible ? available - given : width * available / total;
            // A minimum beats the computed share, so the columns can outgrow the viewport: two
            // columns with minimum 200 in 300 pixels both end at 200. It also lifts the last
            // column when the earlier ones have left too little.
            width = std::max(width, extras.minWidth);
        }
        given += width;
        m_grid->setColumnWidth(c, width);
    }
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize && m_autoWidth)
        layoutColumns();
    // The resize is only observed; passing it on lets the viewport handle it as usual.
    return QWidget::eventFilter(watched, event);
}

QString TableView::displayText(int row, int column) const {
    return m_model->displayText(row, column);
}

int TableView::focusedRow() const {
    return m_model->currentRow();
}

// Without a handler the cell keeps the colours the delegate chose.
void TableView::drawCell(CustomDrawCell& cell) {
    if (m_customDraw)
        runGuarded([&] { m_customDraw(*this, cell); });
}

// Moves the grid to the query's row and keeps the current column, or takes column 0 when there is
// no current cell. A row outside the model, such as -1, or a view without columns leaves the
// grid's current cell alone.
void TableView::followQuery(int row) {
    if (row >= 0 && row < m_model->rowCount() && columnCount() > 0) {
        const int column = std::max(0, m_grid->currentIndex().column());
        const QModelIndex index = m_model->index(row, column);
        if (index != m_grid->currentIndex()) {
            // setCurrentIndex calls the grid's currentChanged before it returns, so the flag has
            // to be set around exactly this call.
            m_following = true;
            m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
            m_following = false;
        }
    }
    // Needed even when the current cell stays put, because the delegate draws the highlight from
    // the query's row.
    m_grid->viewport()->update();
}

// update() only schedules a paint, so a burst of model signals costs one recalculation of the
// texts, done when the footer is next painted.
void TableView::updateFooter() {
    m_footer->update();
}

} // namespace ui
