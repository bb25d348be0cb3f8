#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace ui {
class CurrencyEdit;
}

// The controls the screens' filter panels are made of, sized and styled alike. Positions
// and sizes in pixels.
namespace filter_controls {

// A caption sized to its text at (left, top).
QLabel* caption(QWidget* parent, const QString& name, const QString& text, int left, int top);

// A caption sized to its text that ends at `rightEdge`, where the edits begin, whatever
// the font's width.
QLabel* captionBefore(QWidget* parent, const QString& name, const QString& text, int rightEdge,
                      int top);

// The navy bold label beside a code that shows the code's name.
QLabel* nameLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                  int width);

// A numeric code edit showing whole numbers, holding 0.
ui::CurrencyEdit* codeEdit(QWidget* parent, const QString& name, int left, int top);

} // namespace filter_controls
