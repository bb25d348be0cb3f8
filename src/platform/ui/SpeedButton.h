#pragma once

#include <QToolButton>

namespace ui {

// The flat tool bar button of the screens: caption with an '&' mnemonic, a hint shown as
// a tool tip, an optional glyph beside or above the caption. Like the platform's speed
// buttons it never takes the focus, so clicking it leaves the focused control (and its
// pending exit handler) alone.
class SpeedButton : public QToolButton {
    Q_OBJECT

public:
    SpeedButton(const QString& name, const QString& caption, QWidget* parent);

    // The look of the tool bars: bold caption in navy.
    void setNavyBold();
    void setHint(const QString& hint) { setToolTip(hint); }
    // The glyph, to the left of the caption or above it.
    void setGlyph(const QIcon& glyph, bool aboveCaption = false);
};

} // namespace ui
