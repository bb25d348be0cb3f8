#pragma once

#include "TableColumn.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class QTableView;

namespace db {
class Query;
}

namespace ui {

class QueryTableModel;
class TableFooter;

// What a custom-draw handler may change in a cell before it is drawn: the cell is filled
// with `background` and its content drawn in `textColor`.
struct CustomDrawCell {
    int row = -1;          // 0-based
    int column = -1;       // the view's column index
    bool selected = false; // the focused row
    QColor textColor;
    QColor background;
};

// The widget suite's table view over a db::Query: named columns bound to fields at run
// time, hidden columns, check-box columns edited in place (into the query's cache, never
// the database), a custom-draw hook for row colours, an optional footer row with a count
// or sum under a column, and automatic column widths or a best fit to the contents.
// Every opening loads the whole result (the footer sums all rows). The focused row is the
// query's current record both ways.
class TableView : public QWidget {
    Q_OBJECT

public:
    TableView(const QString& name, QWidget* parent);
    ~TableView() override;

    db::Query* dataSet() const;
    void setDataSet(db::Query* query);

    // A new unbound column at the end, of 64 pixels.
    TableColumn addColumn(const QString& name);
    int columnCount() const;
    TableColumn column(int index);

    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    // The footer text under `column` (empty without a summary).
    QString footerText(int column) const;

    // Automatic widths: the visible columns share the view's width in proportion to their
    // own widths. Off: each has its own width.
    void setAutoWidth(bool on);
    bool autoWidth() const { return m_autoWidth; }
    // Sizes every visible column to its title and contents.
    void applyBestFit();

    using CustomDrawHandler = std::function<void(TableView& sender, CustomDrawCell& cell)>;
    void setCustomDrawCell(CustomDrawHandler handler) { m_customDraw = std::move(handler); }

    // The display text of a cell, as the view shows it.
    QString displayText(int row, int column) const;
    int focusedRow() const;

    QTableView* grid() const { return m_grid; }
    QueryTableModel* tableModel() const { return m_model; }

signals:
    void dblClicked();

private:
    friend class TableColumn;
    friend class TableCellDelegate;
    friend class TableFooter;
    void drawCell(CustomDrawCell& cell);
    void followQuery(int row);
    void updateFooter();
    // Sets the grid's column widths from the columns' own widths (shared out when automatic).
    void layoutColumns();
    bool eventFilter(QObject* watched, QEvent* event) override;

    struct ColumnExtras {
        QString name;
        int width = 64; // its own width, in pixels
        int minWidth = 0;
        Qt::Alignment footerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        FooterSummary summary = FooterSummary::None;
        QString summaryPattern;
    };
    QueryTableModel* m_model;
    QTableView* m_grid;
    TableFooter* m_footer;
    std::vector<ColumnExtras> m_extras;
    CustomDrawHandler m_customDraw;
    bool m_autoWidth = false;
    bool m_following = false;
};

} // namespace ui
