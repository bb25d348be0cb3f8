#pragma once

#include <QString>

namespace ui {

class TableView;

// What a column's footer cell sums up over all rows of the view.
enum class FooterSummary { None, Count, Sum };

// A column of a TableView, reached by its position: its binding to a field, caption,
// widths (pixels), visibility, alignments, check-box editing and footer summary. A light
// handle that reads and writes the view.
class TableColumn {
public:
    TableColumn() = default;
    TableColumn(TableView* view, int index)
        : m_view(view)
        , m_index(index) {}

    TableView* view() const { return m_view; }
    int index() const { return m_index; }
    QString name() const;

    QString fieldName() const;
    void setFieldName(const QString& name); // empty: unbound, shows nothing
    QString caption() const;                // the bound field's name unless set
    void setCaption(const QString& caption);

    int width() const;
    void setWidth(int pixels);
    int minWidth() const;
    void setMinWidth(int pixels);
    bool isVisible() const;
    void setVisible(bool visible);

    Qt::Alignment headerAlignment() const;
    void setHeaderAlignment(Qt::Alignment alignment);
    Qt::Alignment footerAlignment() const;
    void setFooterAlignment(Qt::Alignment alignment);

    // A check box edited in place: checked shows (and ticking writes) `checkedValue`.
    void setCheckBox(const QString& checkedValue, const QString& uncheckedValue);
    bool isCheckBox() const;
    void setEditable(bool editable);

    // The footer cell: a count of the rows or a sum of the column's field, formatted with a
    // number display pattern ("Total:,0").
    void setFooterSummary(FooterSummary kind, const QString& pattern);

private:
    TableView* m_view = nullptr;
    int m_index = -1;
};

} // namespace ui
