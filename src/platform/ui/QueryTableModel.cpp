/*
 * Presents a query's rows to Qt views and turns their reads into fetches. Two counts matter: the
 * rows the query has fetched, and m_rows, the rows the views know of, which changes only inside a
 * reset, an insertion or a removal. Cell reads pass through fieldIndex() and ensureFetched(),
 * which may fetch in the middle of a paint. The query's notifications arrive at queryChanged(),
 * which answers with a reset, an insertion or a repaint, while m_resetting holds back those that
 * an opening's own first fetch sets off.
 */
#include "QueryTableModel.h"

#include "GuardedBinding.h"
#include "HourglassCursor.h"
#include "LongWork.h"
#include "Query.h"

#include <QBrush>

#include <exception>
#include <optional>

namespace ui {

namespace {

// Rows fetched at an opening and at each request of the view: about two screens.
constexpr int fetchBatch = 64;
// Rows fetched per step of a fetch of the whole result: a few tens of milliseconds at most,
// so that the screen answers between two steps.
constexpr int remainingBatch = 500;
// A fetch of more rows than this at once shows the hourglass (a tenth of a second or so).
constexpr int slowFetchRows = 5000;

// The automatic column of a field: titled with the field's name.
std::vector<ModelColumn> fieldColumns(const db::Query& query) {
    std::vector<ModelColumn> columns;
    for (const QString& name : query.fieldNames()) {
        ModelColumn column;
        column.fieldName = name;
        columns.push_back(column);
    }
    return columns;
}

bool isNumeric(const db::Field& field) {
    return field.dataType() == db::FieldType::Float || field.dataType() == db::FieldType::Integer;
}

} // namespace

QueryTableModel::QueryTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

QueryTableModel::~QueryTableModel() {
    detach();
}

// The listener captures a plain `this`, so it must be out of the query before the model is
// destroyed or takes another query. After a Destroyed notification m_query is already null and
// nothing is called on it.
void QueryTableModel::detach() {
    if (m_query && m_listener)
        m_query->removeListener(m_listener);
    m_query = nullptr;
    m_listener = 0;
}

void QueryTableModel::setQuery(db::Query* query) {
    if (query == m_query)
        return;
    beginResetModel();
    detach();
    m_query = query;
    m_rows = 0;
    // A count expected of the former query says nothing about this one, so setExpectedRowCount()
    // has to come after setQuery().
    m_expected = -1;
    if (m_query) {
        m_listener = m_query->addListener(
            [this](db::QueryChange change, int row) { queryChanged(change, row); });
        // A query that is already open was opened before this listener existed, so its columns and
        // the rows fetched so far are taken over here, without fetching more.
        if (m_query->isActive()) {
            if (m_automatic)
                m_columns = fieldColumns(*m_query);
            m_rows = m_query->fetchedCount();
        }
    }
    resolveFields();
    endResetModel();
}

void QueryTableModel::setExpectedRowCount(int rows) {
    m_expected = std::max(rows, -1);
    // During an opening the reset itself ends by setting m_rows; inserting rows inside it would
    // nest two model changes.
    if (m_query && m_query->isActive() && !m_resetting)
        fitRowsToResult();
}

int QueryTableModel::resultRows() const {
    if (!m_query || !m_query->isActive())
        return 0;
    const int fetched = m_query->fetchedCount();
    // With 1000 rows expected, 64 fetched give 1000 and 1100 fetched give 1100. Once the query has
    // ended at 900, the expected count no longer counts and the result is 900.
    return m_expected >= 0 && !m_query->allFetched() ? std::max(fetched, m_expected) : fetched;
}

void QueryTableModel::fitRowsToResult() {
    m_fitPending = false;
    const int rows = resultRows();
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

// Rows are never removed while the view may be painting or reading them: the fit runs
// from the event loop.
void QueryTableModel::scheduleFit() const {
    if (m_fitPending)
        return;
    // The flag lets the many cell reads of one paint queue a single fit. The model is the context
    // object of the call, so Qt drops it if the model is destroyed first.
    m_fitPending = true;
    auto* self = const_cast<QueryTableModel*>(this);
    QMetaObject::invokeMethod(
        self, [self] { self->fitRowsToResult(); }, Qt::QueuedConnection);
}

// Works from const reads such as data(), yet may move the query's fetched end. With 64 rows
// fetched and 1000 shown, row 70 asks for 64 more, a full batch, and row 990 for 927, just enough
// to include it. As the target stays within m_rows, the RowsFetched notification that follows
// inserts nothing during the read.
bool QueryTableModel::ensureFetched(int row) const {
    if (!m_query || !m_query->isActive() || row < 0 || row >= m_rows)
        return false;
    const int fetched = m_query->fetchedCount();
    if (row < fetched)
        return true;
    if (m_query->allFetched())
        return false;
    // Up to the row and a little beyond, as the next rows down are read next; never past the
    // rows the model shows, which a fetch here must not change.
    const int wanted = std::min(m_rows, std::max(row + 1, fetched + fetchBatch)) - fetched;
    // An optional, so that the cursor object outlives the if block and lasts until the function
    // returns.
    std::optional<HourglassCursor> hourglass;
    if (wanted > slowFetchRows)
        hourglass.emplace();
    try {
        m_query->fetchMore(wanted);
    } catch (...) {
        // Reported from the event loop: this may run inside a paint event.
        QMetaObject::invokeMethod(
            const_cast<QueryTableModel*>(this),
            [failure = std::current_exception()] {
                runGuarded([&] { std::rethrow_exception(failure); });
            },
            Qt::QueuedConnection);
    }
    if (m_query->allFetched())
        scheduleFit();
    // Judged by the rows that are there and not by whether the fetch failed: those that came
    // before a failure can still be shown.
    return row < m_query->fetchedCount();
}

void QueryTableModel::setAutomaticColumns(bool on) {
    // The present columns stay as they are; they are rebuilt at the next opening or when an open
    // query is set.
    m_automatic = on;
}

void QueryTableModel::setColumns(std::vector<ModelColumn> columns) {
    beginResetModel();
    m_columns = std::move(columns);
    resolveFields();
    endResetModel();
}

void QueryTableModel::setColumn(int index, const ModelColumn& column) {
    Q_ASSERT(index >= 0 && index < int(m_columns.size()));
    m_columns[size_t(index)] = column;
    resolveFields();
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (m_rows > 0)
        emit dataChanged(this->index(0, index), this->index(m_rows - 1, index));
}

// Looks the field names up once, so that painting a cell needs no search by name. It has to run
// after a change of m_columns or m_query and before the views hear of it, since fieldIndex()
// answers from this list. A name the query does not know stays at -1 and its cells are empty.
void QueryTableModel::resolveFields() {
    m_fieldIndexes.assign(m_columns.size(), -1);
    if (!m_query)
        return;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].fieldName.isEmpty())
            continue;
        if (const db::Field* field = m_query->findField(m_columns[c].fieldName))
            m_fieldIndexes[c] = field->index();
    }
}

int QueryTableModel::fieldIndex(int column) const {
    if (!m_query || !m_query->isActive() || column < 0 || column >= int(m_fieldIndexes.size()))
        return -1;
    return m_fieldIndexes[size_t(column)];
}

void QueryTableModel::queryChanged(db::QueryChange change, int row) {
    switch (change) {
    case db::QueryChange::Opened: {
        // The reset spans the first fetch. Its RowsFetched and CurrentRow notifications are
        // ignored through m_resetting, because an insertion may not start inside a reset and a
        // current row must not be told before the views have the rows. Both signals therefore wait
        // until endResetModel().
        beginResetModel();
        m_resetting = true;
        if (m_automatic)
            m_columns = fieldColumns(*m_query);
        resolveFields();
        // A failing fetch is reported; the rows that came are shown.
        runGuarded([this] {
            // Asking for the record count is what reads the whole result. Otherwise the first
            // batch is only topped up: with 10 rows already fetched, 54 more are requested.
            if (m_fetchAll)
                m_query->recordCount();
            else
                m_query->fetchMore(fetchBatch - m_query->fetchedCount());
        });
        m_rows = resultRows();
        m_resetting = false;
        endResetModel();
        emit opened();
        emit currentRowChanged(currentRow());
        break;
    }
    case db::QueryChange::Closed:
        beginResetModel();
        m_rows = 0;
        m_expected = -1;
        endResetModel();
        emit currentRowChanged(-1);
        break;
    case db::QueryChange::RowsFetched:
        if (!m_resetting)
            takeFetchedRows();
        break;
    case db::QueryChange::CurrentRow:
        if (!m_resetting)
            emit currentRowChanged(currentRow());
        break;
    case db::QueryChange::Value:
        if (row >= 0 && row < m_rows && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        break;
    case db::QueryChange::Destroyed:
        // The query is going away, so it is dropped without removeListener(). The column
        // definitions stay, with their fields unresolved.
        beginResetModel();
        m_query = nullptr;
        m_listener = 0;
        m_rows = 0;
        m_expected = -1;
        resolveFields();
        endResetModel();
        break;
    }
}

// Only rows beyond m_rows are new to the views: with 64 shown and 128 fetched, rows 64 to 127 are
// inserted. Rows already shown on account of the expected count need no insertion.
void QueryTableModel::takeFetchedRows() {
    const int fetched = m_query->fetchedCount();
    if (fetched < m_rows && m_query->allFetched())
        scheduleFit(); // the result ended short of its expected count
    if (fetched <= m_rows)
        return;
    beginInsertRows(QModelIndex(), m_rows, fetched - 1);
    m_rows = fetched;
    endInsertRows();
}

QString QueryTableModel::displayText(int row, int column) const {
    const int field = fieldIndex(column);
    // The field is checked first, so an unbound column never causes a fetch.
    if (field < 0 || !ensureFetched(row))
        return QString();
    return m_query->field(field).displayTextOf(m_query->valueAt(row, field));
}

bool QueryTableModel::isChecked(int row, int column) const {
    // Compares the display text and not the stored value, so checkedValue must match what the
    // field's format produces. The column must exist, as the vector is indexed unchecked.
    return displayText(row, column) == m_columns[size_t(column)].checkedValue;
}

void QueryTableModel::setChecked(int row, int column, bool checked) {
    const int field = fieldIndex(column);
    if (field < 0 || !ensureFetched(row))
        return;
    const ModelColumn& c = m_columns[size_t(column)];
    const QString text = checked ? c.checkedValue : c.uncheckedValue;
    QVariant value = text;
    // Numeric fields receive a number instead of text: "1" becomes the integer 1, while "0.5" is
    // not whole and becomes a double.
    if (isNumeric(m_query->field(field))) {
        bool whole = false;
        const qlonglong n = text.toLongLong(&whole);
        value = whole ? QVariant(n) : QVariant(text.toDouble());
    }
    m_query->setValueAt(row, field, value);
}

int QueryTableModel::currentRow() const {
    // recNo() counts from 1 and the model from 0, so a recNo() of 0 comes out as -1.
    return m_query && m_query->isActive() ? m_query->recNo() - 1 : -1;
}

void QueryTableModel::setCurrentRow(int row) {
    if (!m_query || !m_query->isActive() || row < 0 || row == currentRow())
        return;
    // A row beyond the end of a result shorter than expected: its last row.
    if (!ensureFetched(row) && m_query->allFetched())
        row = std::min(row, m_query->fetchedCount() - 1);
    // Tested again because the limit above gives -1 for an empty result, or may land on the row
    // that is already current.
    if (row < 0 || row == currentRow())
        return;
    runGuarded([&] { m_query->setRecNo(row + 1); });
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    const ModelColumn& column = m_columns[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return column.checkBox ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return QVariant();
        return isChecked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
    // Answered from the field's type alone, so asking for the alignment never fetches a row.
    case Qt::TextAlignmentRole: {
        if (column.checkBox)
            return QVariant(int(Qt::AlignCenter));
        const int field = fieldIndex(index.column());
        const bool right = field >= 0 && isNumeric(m_query->field(field));
        return QVariant(int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    case Qt::BackgroundRole:
        return column.color.isValid() ? QVariant(QBrush(column.color)) : QVariant();
    default:
        return QVariant();
    }
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    const ModelColumn& column = m_columns[size_t(index.column())];
    if (!column.checkBox || !column.editable)
        return false;
    // No dataChanged() is emitted here; the repaint comes back through the query's Value
    // notification.
    return runGuarded([&] {
        setChecked(index.row(), index.column(), value.value<Qt::CheckState>() == Qt::Checked);
    });
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ModelColumn& column = m_columns[size_t(index.column())];
    if (column.checkBox && column.editable)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QVariant();
    const ModelColumn& column = m_columns[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return column.titleSet ? column.title : column.fieldName;
    case Qt::TextAlignmentRole:
        return QVariant(int(column.titleAlignment));
    default:
        return QVariant();
    }
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const {
    // With a known count the rows shown but not fetched come as they are read; fetching
    // more here still serves those who read the whole result first (the exports).
    return !parent.isValid() && m_query && m_query->isActive() && !m_query->allFetched();
}

void QueryTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The rows are inserted during this call, by takeFetchedRows() through the listener. The fit
    // below then drops rows that an expected count promised but the result did not have.
    runGuarded([this] { m_query->fetchMore(fetchBatch); });
    if (m_query && m_query->allFetched())
        fitRowsToResult(); // at once, for whoever reads the rows next
}

void QueryTableModel::fetchRemaining(LongWork& work) {
    if (!m_query || !m_query->isActive())
        return;
    // The total is never below the rows already read: 100 expected with 120 fetched starts with a
    // total of 120.
    if (m_expected >= 0)
        work.setStage(u"Linhas lidas: %1 de %2"_qs, std::max(m_expected, m_query->fetchedCount()));
    else
        work.setStage(u"Linhas lidas: %1"_qs);
    // The events served between the batches may close the query (its screen reopening it).
    while (m_query && m_query->isActive() && !m_query->allFetched()) {
        // Not guarded, so a database error or an abort from step() goes straight to the caller. By
        // then the listener has inserted the rows of the finished batches. If step() throws after
        // the last batch of a short result, the fit queued by takeFetchedRows() removes the
        // surplus rows.
        m_query->fetchMore(remainingBatch);
        work.step(m_query->fetchedCount());
    }
    fitRowsToResult();
}

} // namespace ui
