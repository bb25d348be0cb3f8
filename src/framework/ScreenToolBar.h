#pragma once

#include <QString>

namespace ui {
class Bevel;
class Form;
class Panel;
} // namespace ui

// The tool bar strip both families of base screens put across the top: a white panel of
// 37 pixels holding a white strip of 5, the tool bar below it and a bottom line, stacked
// on top of the screen.
struct ScreenToolBar {
    ui::Panel* Panel_ToolBar = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::Panel* ToolBar1 = nullptr; // buttons at fixed positions, 26 pixels high
    ui::Bevel* Bevel_Panel = nullptr;

    static ScreenToolBar build(ui::Form* screen);
};
