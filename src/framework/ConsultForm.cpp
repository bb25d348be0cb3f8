/*
 * Extends the single-record screen's tool bar with a divider and four consultation buttons and
 * adds a print dialog, leaving the click handlers to derived screens. The base constructor must
 * already have made ToolBar1 and B_Sair, which are used here at once.
 */
#include "ConsultForm.h"

#include "Panel.h"
#include "PrintDialog.h"
#include "SpeedButton.h"

#include <QFrame>

namespace {

// Makes a tool bar button 26 pixels high; the tool bar, as its parent, owns it.
ui::SpeedButton* consultButton(QWidget* toolBar, const QString& name, const QString& caption,
                               const QString& hint, int left, int width) {
    auto* button = new ui::SpeedButton(name, caption, toolBar);
    button->setGeometry(left, 0, width, 26);
    button->setHint(hint);
    button->setNavyBold();
    return button;
}

} // namespace

TF_Consult_Form::TF_Consult_Form(QWidget* AOwner)
    : TF_Single_Form(AOwner) {
    setObjectName(QStringLiteral("F_Consult_Form"));
    setWindowTitle(QStringLiteral("F_Consult_Form"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setClientSize(489, 235);

    B_Sair->move(0, 0);
    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameShape(QFrame::VLine);
    ToolButton1->setFrameShadow(QFrame::Sunken);
    ToolButton1->setGeometry(80, 0, 8, 26);
    // The buttons sit edge to edge: 88 + 75 = 163, 163 + 83 = 246, 246 + 83 = 329. A hidden button
    // keeps its place, so showing it needs no moves, but hiding one leaves a gap.
    b_legenda = consultButton(ToolBar1, QStringLiteral("b_legenda"), QStringLiteral("&Legenda"),
                              QString(), 88, 75);
    b_legenda->hide();
    b_grafico = consultButton(ToolBar1, QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                              QStringLiteral("Exibe gráfico"), 163, 83);
    b_grafico->hide();
    b_detalhe = consultButton(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibe detalhes"), 246, 83);
    b_imprime = consultButton(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprime os dados"), 329, 83);
    PrintDialog1 = new ui::PrintDialog(QStringLiteral("PrintDialog1"), this);
}

TF_Consult_Form::~TF_Consult_Form() = default;
