#pragma once

#include "CreatableForm.h"

namespace ui {
class Bevel;
class Panel;
} // namespace ui

// Root of the second family of base screens: laid out like TF_Global_Form (fixed size,
// 398 x 210 pixels, centred, the white tool bar strip) with white text and a one-pixel
// white separator panel first on the tool bar. It has no operations.
//
// Screens are made through create(), which runs the create handler once the whole screen
// exists, so that a derived screen's FormCreate is the one reached.
class TF_Global_Form5 : public CreatableForm {
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget* AOwner = nullptr);
    ~TF_Global_Form5() override;

    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::Panel* ToolBar1;
    ui::Panel* Panel_Separator_1;
    ui::Bevel* Bevel_Panel;
};
