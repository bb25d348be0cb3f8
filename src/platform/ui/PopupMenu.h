#pragma once

#include <QKeySequence>
#include <QMenu>
#include <QPointer>

namespace ui {

// A context menu whose items' short-cuts work the platform's way: while the control it is
// attached to, or any control inside it, has the focus, the menus of the focused control
// and of its parents are asked in that order, closest first, before the control sees the
// key (Form does the asking). An item that is disabled or hidden takes no short-cut, so the
// key goes on to the control. Items show their short-cut beside the caption.
class PopupMenu : public QMenu {
    Q_OBJECT

public:
    PopupMenu(const QString& name, QWidget* parent);
    ~PopupMenu() override;

    // An item named `name` (the action's object name) with an optional short-cut.
    QAction* addItem(const QString& name, const QString& caption,
                     const QKeySequence& shortCut = QKeySequence());
    // The item's short-cut, empty when it has none.
    static QKeySequence shortCutOf(const QAction* item);

    // Shows this menu on a right click in `control` and lets its short-cuts work there.
    void attachTo(QWidget* control);
    // The menu attached to `control`, or nullptr.
    static PopupMenu* attachedTo(const QWidget* control);

    // Triggers the enabled, visible item whose short-cut is `key`; false when there is none.
    // The keypad's Enter counts as Enter.
    bool triggerShortCut(QKeyCombination key);

private:
    QList<QPointer<QWidget>> m_controls;
};

} // namespace ui
