#pragma once

#include <QWidget>

namespace ui {

// A line drawn along the bottom edge of its rectangle: a shadow line over a highlight
// line, as the screens separate their tool bar from the rest.
class Bevel : public QWidget {
    Q_OBJECT

public:
    explicit Bevel(const QString& name, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
