/*
 * Turns each call on a column handle into a read or write on the view behind it, keyed by m_index.
 * Binding, title and editing settings live in the model's ModelColumn and are changed by copying
 * it, altering the copy and passing that to setColumn. Name, widths and footer settings live in
 * the view's m_extras, and visibility in the grid. Changes that affect widths end in
 * layoutColumns, those that affect the footer in updateFooter.
 */
#include "TableColumn.h"

#include "QueryTableModel.h"
#include "TableView.h"

#include <QHeaderView>
#include <QTableView>

namespace ui {

namespace {

// Returns a copy, so edits count only once setColumn stores them. The index is unchecked: a
// default-constructed handle (null view, index -1) must not get here.
ModelColumn modelColumn(const TableView* view, int index) {
    return view->tableModel()->columns()[size_t(index)];
}

} // namespace

QString TableColumn::name() const {
    return m_view->m_extras[size_t(m_index)].name;
}

QString TableColumn::fieldName() const {
    return modelColumn(m_view, m_index).fieldName;
}

void TableColumn::setFieldName(const QString& name) {
    ModelColumn c = modelColumn(m_view, m_index);
    c.fieldName = name;
    m_view->tableModel()->setColumn(m_index, c);
    // A Sum footer adds up the bound field, so a new binding changes its text.
    m_view->updateFooter();
}

QString TableColumn::caption() const {
    const ModelColumn c = modelColumn(m_view, m_index);
    // The flag decides, not the text, so a caption set to an empty string stays empty.
    return c.titleSet ? c.title : c.fieldName;
}

void TableColumn::setCaption(const QString& caption) {
    ModelColumn c = modelColumn(m_view, m_index);
    c.title = caption;
    c.titleSet = true;
    m_view->tableModel()->setColumn(m_index, c);
}

int TableColumn::width() const {
    // The width on screen, which can differ from the one setWidth stored when widths are automatic
    // or a minimum applies.
    return m_view->grid()->columnWidth(m_index);
}

void TableColumn::setWidth(int pixels) {
    m_view->m_extras[size_t(m_index)].width = pixels;
    m_view->layoutColumns();
}

int TableColumn::minWidth() const {
    return m_view->m_extras[size_t(m_index)].minWidth;
}

void TableColumn::setMinWidth(int pixels) {
    m_view->m_extras[size_t(m_index)].minWidth = pixels;
    m_view->layoutColumns();
}

bool TableColumn::isVisible() const {
    return !m_view->grid()->isColumnHidden(m_index);
}

void TableColumn::setVisible(bool visible) {
    m_view->grid()->setColumnHidden(m_index, !visible);
    // Hidden columns take no share of an automatic width, so the others must be laid out again.
    m_view->layoutColumns();
}

Qt::Alignment TableColumn::headerAlignment() const {
    return modelColumn(m_view, m_index).titleAlignment;
}

void TableColumn::setHeaderAlignment(Qt::Alignment alignment) {
    ModelColumn c = modelColumn(m_view, m_index);
    c.titleAlignment = alignment;
    m_view->tableModel()->setColumn(m_index, c);
}

Qt::Alignment TableColumn::footerAlignment() const {
    return m_view->m_extras[size_t(m_index)].footerAlignment;
}

void TableColumn::setFooterAlignment(Qt::Alignment alignment) {
    m_view->m_extras[size_t(m_index)].footerAlignment = alignment;
    m_view->updateFooter();
}

void TableColumn::setCheckBox(const QString& checkedValue, const QString& uncheckedValue) {
    ModelColumn c = modelColumn(m_view, m_index);
    c.checkBox = true;
    c.checkedValue = checkedValue;
    c.uncheckedValue = uncheckedValue;
    m_view->tableModel()->setColumn(m_index, c);
}

bool TableColumn::isCheckBox() const {
    return modelColumn(m_view, m_index).checkBox;
}

void TableColumn::setEditable(bool editable) {
    ModelColumn c = modelColumn(m_view, m_index);
    c.editable = editable;
    m_view->tableModel()->setColumn(m_index, c);
}

void TableColumn::setFooterSummary(FooterSummary kind, const QString& pattern) {
    m_view->m_extras[size_t(m_index)].summary = kind;
    m_view->m_extras[size_t(m_index)].summaryPattern = pattern;
    m_view->updateFooter();
}

} // namespace ui
