/*
 * Builds the strip from nested panels in a vertical layout, docks it at the top of the screen and
 * returns pointers to its parts, so that screens can put their own buttons on ToolBar1.
 */
#include "ScreenToolBar.h"

#include "Bevel.h"
#include "Form.h"
#include "Panel.h"

#include <QVBoxLayout>

namespace {

// Heights in pixels.
constexpr int toolBarPanelHeight = 37;
constexpr int topStripHeight = 5;
constexpr int bevelHeight = 3;

} // namespace

ScreenToolBar ScreenToolBar::build(ui::Form* screen) {
    ScreenToolBar bar;
    bar.Panel_ToolBar = new ui::Panel(QStringLiteral("Panel_ToolBar"), screen);
    bar.Panel_ToolBar->setColor(Qt::white);
    bar.Panel_ToolBar->setFixedHeight(toolBarPanelHeight);
    bar.Panel_TopToolBar = new ui::Panel(QStringLiteral("Panel_TopToolBar"), bar.Panel_ToolBar);
    bar.Panel_TopToolBar->setColor(Qt::white);
    bar.Panel_TopToolBar->setFixedHeight(topStripHeight);
    bar.ToolBar1 = new ui::Panel(QStringLiteral("ToolBar1"), bar.Panel_ToolBar);
    bar.ToolBar1->setColor(Qt::white);
    bar.Bevel_Panel = new ui::Bevel(QStringLiteral("Bevel_Panel"), bar.Panel_ToolBar);
    bar.Bevel_Panel->setFixedHeight(bevelHeight);

    auto* stack = new QVBoxLayout(bar.Panel_ToolBar);
    // Margins and spacing must be zero because the panel's height is fixed.
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(bar.Panel_TopToolBar);
    // ToolBar1 alone stretches and takes what the fixed strips leave: 37 - 5 - 3 = 29 pixels,
    // enough for its 26 pixel buttons.
    stack->addWidget(bar.ToolBar1, 1);
    stack->addWidget(bar.Bevel_Panel);

    screen->alignTop(bar.Panel_ToolBar);
    return bar;
}
