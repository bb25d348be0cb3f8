#pragma once

#include "GridColumn.h"

#include <QTableView>

namespace db {
class Query;
}

namespace ui {

class QueryTableModel;

// The data-aware record grid: one row per record of a db::Query, one column per field
// (declared with addColumn, or, when none is declared, following the query's fields at
// every opening with the field names as titles, sized to the first rows when the fields
// change). Read-only.
//
// The grid's current row is the query's current record both ways: moving in the grid
// moves the query, navigating the query by code moves the grid. The row indicator marks
// it. Rows are fetched as the grid scrolls. Told the result's row count
// (setExpectedRowCount), the grid shows the whole result from the start: its scroll bar
// spans every row, Ctrl+End goes to the last one, and the rows are fetched as far as the
// part shown or made current; Ctrl+End then reads the rest of the result first, with a
// progress window (LongWork) that can cancel it: the grid then stays where it was, keeping
// the rows read so far. The selected column (selectedIndex) stays across reopenings.
//
// Events (bind them through ui::guarded): titleClicked when a column title is clicked
// (with the TitleClick option), dblClicked for a double click in the rows area.
class RecordGrid : public QTableView {
    Q_OBJECT

public:
    enum Option {
        Titles = 0x1,
        RowIndicator = 0x2,
        ColumnResize = 0x4,
        ColumnLines = 0x8,
        RowLines = 0x10,
        TabKey = 0x20, // Tab moves between columns instead of leaving the grid
        TitleClick = 0x40,
        TitleHotTrack = 0x80,
        MultiSelect = 0x100, // several rows selectable at once
    };
    Q_DECLARE_FLAGS(Options, Option)

    RecordGrid(const QString& name, QWidget* parent);
    ~RecordGrid() override;

    db::Query* dataSet() const;
    void setDataSet(db::Query* query); // nullptr: shows nothing

    // The number of rows of the data set's result, known before they are fetched;
    // negative: unknown. Holds until the data set closes (see
    // QueryTableModel::setExpectedRowCount).
    void setExpectedRowCount(int rows);
    int expectedRowCount() const;

    Options options() const { return m_options; }
    void setOptions(Options options);

    // Declares a column bound to `fieldName`; the first declaration ends the automatic
    // columns. `width` in pixels.
    GridColumn addColumn(const QString& fieldName, const QString& title, int width);
    int columnCount() const;
    GridColumn column(int index);
    // The number of columns showing a field, as the Enter convention counts them.
    int fieldCount() const;

    // The selected column (of the current cell), 0-based.
    int selectedIndex() const { return m_selectedColumn; }
    void setSelectedIndex(int column);

    // Rows (0-based, ascending) the operator selected in multi-select mode.
    QList<int> selectedRows() const;

    void setTitleFont(const QFont& font);

    QueryTableModel* tableModel() const { return m_model; }

signals:
    void titleClicked(ui::GridColumn column);
    void dblClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void queryOpened();
    // Reads the rows not fetched yet; false when cancelled or failed.
    bool fetchRemainingRows();
    void followQuery(int row);
    int defaultWidth(int column) const;

    QueryTableModel* m_model;
    Options m_options;
    QStringList m_automaticNames; // the fields the automatic columns were last sized for
    int m_selectedColumn = 0;
    bool m_following = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RecordGrid::Options)

} // namespace ui
