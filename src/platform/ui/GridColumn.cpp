/*
 * Forwards a column's properties to the grid and stores none itself. Field, title, alignment and
 * colour live in the model's ModelColumn, width and visibility in the view. Setters of the first
 * group copy the ModelColumn, change it and pass it whole to setColumn(), so the other settings
 * carry over. A default-constructed handle has no grid and must not call these methods.
 */
#include "GridColumn.h"

#include "QueryTableModel.h"
#include "RecordGrid.h"

namespace ui {

QString GridColumn::fieldName() const {
    return m_grid->tableModel()->columns()[size_t(m_index)].fieldName;
}

void GridColumn::setFieldName(const QString& name) {
    ModelColumn c = m_grid->tableModel()->columns()[size_t(m_index)];
    c.fieldName = name;
    m_grid->tableModel()->setColumn(m_index, c);
}

QString GridColumn::title() const {
    const ModelColumn& c = m_grid->tableModel()->columns()[size_t(m_index)];
    return c.titleSet ? c.title : c.fieldName;
}

void GridColumn::setTitle(const QString& title) {
    ModelColumn c = m_grid->tableModel()->columns()[size_t(m_index)];
    c.title = title;
    // Without this mark title() keeps answering the field name; with it, even an empty title
    // counts as set.
    c.titleSet = true;
    m_grid->tableModel()->setColumn(m_index, c);
}

Qt::Alignment GridColumn::titleAlignment() const {
    return m_grid->tableModel()->columns()[size_t(m_index)].titleAlignment;
}

void GridColumn::setTitleAlignment(Qt::Alignment alignment) {
    ModelColumn c = m_grid->tableModel()->columns()[size_t(m_index)];
    c.titleAlignment = alignment;
    m_grid->tableModel()->setColumn(m_index, c);
}

QColor GridColumn::color() const {
    return m_grid->tableModel()->columns()[size_t(m_index)].color;
}

void GridColumn::setColor(const QColor& color) {
    ModelColumn c = m_grid->tableModel()->columns()[size_t(m_index)];
    c.color = color;
    m_grid->tableModel()->setColumn(m_index, c);
}

int GridColumn::width() const {
    return m_grid->columnWidth(m_index);
}

void GridColumn::setWidth(int pixels) {
    m_grid->setColumnWidth(m_index, pixels);
}

bool GridColumn::isVisible() const {
    return !m_grid->isColumnHidden(m_index);
}

void GridColumn::setVisible(bool visible) {
    m_grid->setColumnHidden(m_index, !visible);
}

} // namespace ui
