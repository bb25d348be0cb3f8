#pragma once

#include <QColor>
#include <QFont>
#include <QStringView>

namespace ui {

// The font a screen names by its Windows face, mapped to a face this machine has: the
// sans-serif faces (MS Sans Serif, Tahoma, Verdana, Arial) to Liberation Sans, Times New
// Roman to Liberation Serif. `pixelHeight` is the character height in pixels at 96 dpi,
// as a negative font height gives it (8 pt is 11 pixels).
QFont mappedFont(QStringView windowsFace, int pixelHeight, bool bold = false, bool italic = false);

// The screens' default: "MS Sans Serif" 8 pt.
QFont defaultScreenFont();

// The colour the tool bar buttons write their captions in (navy, RGB 0, 0, 128).
QColor navy();

} // namespace ui
