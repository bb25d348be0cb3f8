#pragma once

#include "CreatableForm.h"

namespace ui {
class Bevel;
class Panel;
} // namespace ui

// Root of the first family of base screens: a fixed-size window "<Inserir um Título>" of
// 400 x 212 pixels, centred on the screen, with the white tool bar strip across the top.
// Derived screens dock their panels below it (alignTop, alignClient, alignBottom) and put
// their buttons on ToolBar1 at fixed positions.
//
// Screens are made through create(), which runs the create handler once the whole screen
// exists, so that a derived screen's FormCreate is the one reached.
class TF_Global_Form : public CreatableForm {
    Q_OBJECT

public:
    explicit TF_Global_Form(QWidget* AOwner = nullptr);
    ~TF_Global_Form() override;

    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::Panel* ToolBar1;
    ui::Bevel* Bevel_Panel;

    // Closes the screen: a modal showing ends with the cancel result, a modeless screen
    // is hidden.
    virtual void B_SairClick(QObject* Sender);
};
