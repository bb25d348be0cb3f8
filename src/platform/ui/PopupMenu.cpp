#include "PopupMenu.h"

#include <QPointer>

namespace ui {

namespace {

constexpr const char* shortCutProperty = "korvaShortCut";
constexpr const char* attachedProperty = "korvaPopupMenu";

QKeyCombination normalized(QKeyCombination key) {
    Qt::Key k = key.key();
    if (k == Qt::Key_Enter)
        k = Qt::Key_Return;
    return QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, k);
}

// The platform's names of the keys the screens use.
QString shortCutText(const QKeySequence& shortCut) {
    const Qt::Key key = shortCut[0].key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("Enter");
    return shortCut.toString(QKeySequence::NativeText);
}

} // namespace

PopupMenu::PopupMenu(const QString& name, QWidget* parent)
    : QMenu(parent) {
    setObjectName(name);
}

QAction* PopupMenu::addItem(const QString& name, const QString& caption,
                            const QKeySequence& shortCut) {
    // The short-cut is not given to Qt: Qt would fire it from the open menu too, and could
    // not tell the focused control's menu from the form's.
    QAction* item =
        addAction(shortCut.isEmpty() ? caption : caption + u'\t' + shortCutText(shortCut));
    item->setObjectName(name);
    item->setProperty(shortCutProperty, QVariant::fromValue(shortCut));
    return item;
}

QKeySequence PopupMenu::shortCutOf(const QAction* item) {
    return item->property(shortCutProperty).value<QKeySequence>();
}

PopupMenu::~PopupMenu() {
    for (const QPointer<QWidget>& control : std::as_const(m_controls))
        if (control && attachedTo(control) == this)
            control->setProperty(attachedProperty, QVariant());
}

void PopupMenu::attachTo(QWidget* control) {
    // A plain object pointer: the plug-in registers no types of its own with Qt, which
    // would outlive it once the host unloads it. The menu clears it when it goes.
    control->setProperty(attachedProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    m_controls << control;
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this,
            [this, control](const QPoint& at) { popup(control->mapToGlobal(at)); });
}

PopupMenu* PopupMenu::attachedTo(const QWidget* control) {
    const QVariant v = control->property(attachedProperty);
    return v.isValid() ? qobject_cast<PopupMenu*>(v.value<QObject*>()) : nullptr;
}

bool PopupMenu::triggerShortCut(QKeyCombination key) {
    const QKeyCombination wanted = normalized(key);
    for (QAction* item : actions()) {
        const QKeySequence shortCut = shortCutOf(item);
        if (shortCut.isEmpty() || normalized(shortCut[0]) != wanted)
            continue;
        if (!item->isEnabled() || !item->isVisible())
            return false;
        item->trigger();
        return true;
    }
    return false;
}

} // namespace ui
