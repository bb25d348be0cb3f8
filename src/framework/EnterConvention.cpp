/*
 * Decides what Enter does from the control that holds the focus, testing for a grid, then a memo,
 * then anything else.
 */
#include "EnterConvention.h"

#include "Form.h"
#include "RecordGrid.h"

#include <QPlainTextEdit>
#include <QTextEdit>

void applyEnterConvention(ui::Form& screen, QChar& Key, MemoEnter memo) {
    if (Key != QChar(13))
        return;
    QWidget* focused = screen.focusWidget();
    if (auto* grid = qobject_cast<ui::RecordGrid*>(focused)) {
        // With 4 fields, column 2 leads to 3, and 3 back to 0.
        if (grid->selectedIndex() < grid->fieldCount() - 1)
            grid->setSelectedIndex(grid->selectedIndex() + 1);
        else
            grid->setSelectedIndex(0);
        return;
    }
    const bool isMemo = qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused);
    if (isMemo && memo == MemoEnter::NewLine)
        return;
    Key = QChar();
    screen.selectNextControl();
}
