/*
 * Builds a fixed-size base screen whose constructor sets the palette, takes the tool bar parts
 * from the shared builder and adds a separator, leaving the rest to derived screens.
 */
#include "GlobalForm5.h"

#include "Panel.h"
#include "ScreenToolBar.h"

TF_Global_Form5::TF_Global_Form5(QWidget* AOwner)
    : CreatableForm(AOwner) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    QPalette p = palette();
    // Child widgets that set no text colour themselves inherit this white.
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    const ScreenToolBar bar = ScreenToolBar::build(this);
    Panel_ToolBar = bar.Panel_ToolBar;
    Panel_TopToolBar = bar.Panel_TopToolBar;
    ToolBar1 = bar.ToolBar1;
    Bevel_Panel = bar.Bevel_Panel;
    Panel_Separator_1 = new ui::Panel(QStringLiteral("Panel_Separator_1"), ToolBar1);
    Panel_Separator_1->setColor(Qt::white);
    Panel_Separator_1->setGeometry(0, 0, 1, 26);
    setClientSize(398, 210);
    setFixedSize(398, 210);
    setScreenCentre();
}

TF_Global_Form5::~TF_Global_Form5() = default;
