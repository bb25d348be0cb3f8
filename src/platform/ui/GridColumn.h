#pragma once

#include <QColor>
#include <QMetaType>
#include <QString>

namespace ui {

class RecordGrid;

// A column of a RecordGrid, reached by its position: the field it shows, its title, width
// (pixels), cell colour and visibility. A light handle that reads and writes the grid; it
// stays meaningful while the grid has that column.
class GridColumn {
public:
    GridColumn() = default;
    GridColumn(RecordGrid* grid, int index)
        : m_grid(grid)
        , m_index(index) {}

    RecordGrid* grid() const { return m_grid; }
    int index() const { return m_index; }

    QString fieldName() const;
    void setFieldName(const QString& name);
    QString title() const; // the bound field's name when none was set
    void setTitle(const QString& title);
    Qt::Alignment titleAlignment() const;
    void setTitleAlignment(Qt::Alignment alignment);
    QColor color() const; // invalid: the grid's
    void setColor(const QColor& color);
    int width() const;
    void setWidth(int pixels);
    bool isVisible() const;
    void setVisible(bool visible);

private:
    RecordGrid* m_grid = nullptr;
    int m_index = -1;
};

} // namespace ui

Q_DECLARE_METATYPE(ui::GridColumn)
