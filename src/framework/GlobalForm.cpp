/*
 * Base screen that builds the shared tool bar, keeps pointers to its parts for derived screens,
 * and closes on B_SairClick.
 */
#include "GlobalForm.h"

#include "ScreenToolBar.h"

TF_Global_Form::TF_Global_Form(QWidget* AOwner)
    : CreatableForm(AOwner) {
    setObjectName(QStringLiteral("F_Global_Form"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    const ScreenToolBar bar = ScreenToolBar::build(this);
    Panel_ToolBar = bar.Panel_ToolBar;
    Panel_TopToolBar = bar.Panel_TopToolBar;
    ToolBar1 = bar.ToolBar1;
    Bevel_Panel = bar.Bevel_Panel;
    setClientSize(400, 212);
    // Pins the minimum and maximum size alike, so a derived screen of another size must change
    // both limits.
    setFixedSize(400, 212);
    setScreenCentre();
}

TF_Global_Form::~TF_Global_Form() = default;

void TF_Global_Form::B_SairClick(QObject*) {
    close();
}
