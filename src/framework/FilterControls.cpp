/*
 * Factory functions for labels and code edits, each handing the new control to the given parent,
 * which owns and deletes it.
 */
#include "FilterControls.h"

#include "CurrencyEdit.h"

#include <QLabel>

namespace filter_controls {

QLabel* caption(QWidget* parent, const QString& name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->adjustSize();
    label->move(left, top);
    return label;
}

// Placed at 0 first because the width is known only after caption has fitted the label to its
// text: with rightEdge 100 and a width of 42, it moves to 58.
QLabel* captionBefore(QWidget* parent, const QString& name, const QString& text, int rightEdge,
                      int top) {
    QLabel* label = caption(parent, name, text, 0, top);
    label->move(rightEdge - label->width(), top);
    return label;
}

QLabel* nameLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                  int width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The size is fixed, unlike that of caption, so a name longer than `width` is cut off instead
    // of running over its neighbours.
    label->setGeometry(left, top, width, 16);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

ui::CurrencyEdit* codeEdit(QWidget* parent, const QString& name, int left, int top) {
    auto* edit = new ui::CurrencyEdit(name, parent);
    edit->setGeometry(left, top, 58, 21);
    edit->setDisplayFormat(QStringLiteral("0"));
    edit->setValue(0);
    return edit;
}

} // namespace filter_controls
