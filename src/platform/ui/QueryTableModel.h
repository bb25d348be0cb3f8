#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <vector>

namespace db {
class Query;
enum class QueryChange;
} // namespace db

namespace ui {

class LongWork;

// One column of a QueryTableModel: the field it shows and how.
struct ModelColumn {
    QString fieldName; // the bound field (without regard to case); empty: shows nothing
    // Header text; when not set, the bound field's name.
    QString title;
    bool titleSet = false;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color; // cell background; invalid: the view's
    // A check mark edited in place: checked when the cell shows `checkedValue`; ticking
    // writes that value (unticking `uncheckedValue`) into the query's cached row.
    bool checkBox = false;
    bool editable = false;
    QString checkedValue = QStringLiteral("1");
    QString uncheckedValue = QStringLiteral("0");
};

// The rows of a db::Query as a Qt table model for the record grid and the table view.
//
// Rows come in as the view asks for them (canFetchMore / fetchMore), so a long result
// shows its first rows at once; fetchAll() makes every opening load the whole result
// (views with footer totals). When the result's row count is known ahead
// (setExpectedRowCount), the model has that many rows from then on, so the view's scroll
// bar spans the whole result; a row not fetched yet is fetched when it is read (painted,
// exported, made current), together with the rows before it. The model follows the query through
// its listeners: an opening resets it, navigation by code moves currentRow(), local edits repaint
// the row, and a closed or destroyed query leaves it empty. Cells show the fields' display texts
// (display formats included); numbers are right-aligned.
//
// Columns are either declared (setColumns) or, with automatic columns, one per field of
// the query, rebuilt at every opening. The model never writes to the database: ticking a
// check mark edits the query's cache only.
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QueryTableModel(QObject* parent = nullptr);
    ~QueryTableModel() override;

    db::Query* query() const { return m_query; }
    void setQuery(db::Query* query); // nullptr: no data

    void setAutomaticColumns(bool on);
    bool automaticColumns() const { return m_automatic; }
    const std::vector<ModelColumn>& columns() const { return m_columns; }
    void setColumns(std::vector<ModelColumn> columns);
    void setColumn(int index, const ModelColumn& column);

    // Loads every row at each opening instead of fetching as the view scrolls.
    void setFetchAll(bool on) { m_fetchAll = on; }

    // The number of rows of the query's result, known before they are fetched (counted by
    // the statement or by a separate aggregate); negative: unknown, the rows show as they
    // are fetched. It holds for the result open now, or, set while the query is closed,
    // for its next opening; closing the query forgets it. A result that turns out longer
    // shows its further rows as they are fetched; one that turns out shorter loses the
    // missing rows once its end is reached.
    void setExpectedRowCount(int rows);
    int expectedRowCount() const { return m_expected; }

    // The query's field shown in `column`, or -1 (unbound, unknown field, closed query).
    int fieldIndex(int column) const;
    // The display text of a fetched cell; empty for unbound columns.
    QString displayText(int row, int column) const;
    bool isChecked(int row, int column) const;
    // Ticks or unticks a check-mark cell in the query's cache.
    void setChecked(int row, int column, bool checked);

    // The query's current row, 0-based; -1 when there is none.
    int currentRow() const;
    // Moves the query to `row` (fetching as far as needed); failures reach the
    // application-wide handler.
    void setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Fetches the rest of the result in batches, telling `work` the rows read ("Linhas
    // lidas: N de T" with the expected count, "Linhas lidas: N" without). A cancel throws
    // EAbort between two batches (on PostgreSQL no statement is then left running) and
    // leaves the model on the rows read so far, the view's rows and the query's cache
    // agreeing. A failing fetch throws the database's error.
    void fetchRemaining(LongWork& work);

signals:
    // The query opened and the model holds its first rows; told before the query's
    // after-open event runs, so screens can adjust the columns there.
    void opened();
    // The query's current row changed by navigation (row 0-based, -1 for none).
    void currentRowChanged(int row);

private:
    void queryChanged(db::QueryChange change, int row);
    void resolveFields();
    void takeFetchedRows();
    // The rows to show: the expected count, or the rows fetched when it is unknown, when
    // more came, or when the result ended short of it.
    int resultRows() const;
    void fitRowsToResult();
    void scheduleFit() const;
    // Fetches up to `row` (0-based) when the model shows it but it has not come yet; false
    // when it is not there.
    bool ensureFetched(int row) const;
    void detach();

    db::Query* m_query = nullptr;
    int m_listener = 0;
    std::vector<ModelColumn> m_columns;
    std::vector<int> m_fieldIndexes; // per column; -1 when unbound
    bool m_automatic = false;
    bool m_fetchAll = false;
    bool m_resetting = false;
    mutable bool m_fitPending = false; // a fitRowsToResult is queued
    int m_rows = 0;
    int m_expected = -1;
};

} // namespace ui
