/*
 * Sets up a flat, text-only tool button, then restyles its caption or adds an icon on request,
 * working on the button's own font, palette and style.
 */
#include "SpeedButton.h"

#include "Fonts.h"

namespace ui {

SpeedButton::SpeedButton(const QString& name, const QString& caption, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(name);
    setText(caption);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void SpeedButton::setNavyBold() {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // Disabled buttons keep the style's grey.
    QPalette p = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::ButtonText, navy());
        p.setColor(group, QPalette::WindowText, navy());
    }
    setPalette(p);
}

void SpeedButton::setGlyph(const QIcon& glyph, bool aboveCaption) {
    setIcon(glyph);
    setIconSize(QSize(16, 16));
    // The layout is picked from the caption as it is now; a caption set or cleared later keeps
    // this layout until setGlyph runs again.
    if (text().isEmpty())
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        setToolButtonStyle(aboveCaption ? Qt::ToolButtonTextUnderIcon
                                        : Qt::ToolButtonTextBesideIcon);
}

} // namespace ui
