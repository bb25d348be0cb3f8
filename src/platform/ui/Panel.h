#pragma once

#include <QFrame>

namespace ui {

// A plain container of the screens: optional colour of its own and an optional lowered
// bevel around it. Its children are placed by the screen (pixel positions at 96 dpi).
class Panel : public QFrame {
    Q_OBJECT

public:
    explicit Panel(const QString& name, QWidget* parent);

    void setColor(const QColor& color);
    void setLoweredBevel(bool lowered);
};

} // namespace ui
