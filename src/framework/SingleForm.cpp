/*
 * Wires the exit button, the Esc menu item and the screen's life-cycle events to virtual handlers.
 * The constructor builds the widgets, created() then runs FormCreate, and each show requested by
 * the program runs FormShow. Typed characters pass through previewKeyPress to FormKeyPress, which
 * may swallow them. The framework's calls to these handlers go through ui::runGuarded or
 * ui::onClick.
 */
#include "SingleForm.h"

#include "EnterConvention.h"
#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QKeyEvent>

TF_Single_Form::TF_Single_Form(QWidget* AOwner)
    : TF_Global_Form(AOwner) {
    setObjectName(QStringLiteral("F_Single_Form"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Lifts both size limits, QWIDGETSIZE_MAX being Qt's value for no maximum.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setKeyPreview(true);

    B_Sair = new ui::SpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), ToolBar1);
    B_Sair->setGeometry(0, 2, 80, 26);
    B_Sair->setHint(QStringLiteral("Cerra la pantalla"));
    B_Sair->setNavyBold();
    ui::onClick(B_Sair, this, &TF_Single_Form::B_SairClick);

    PopupMenu3 = new ui::PopupMenu(QStringLiteral("PopupMenu3"), this);
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Salir"), Qt::Key_Escape);
    ui::onClick(Sair1, this, &TF_Single_Form::Sair1Click);
    PopupMenu3->attachTo(this);
}

TF_Single_Form::~TF_Single_Form() {
    ui::runGuarded([this] { FormDestroy(this); });
}

void TF_Single_Form::created() {
    TF_Global_Form::created();
    ui::runGuarded([this] { FormCreate(this); });
}

void TF_Single_Form::B_SairClick(QObject* Sender) {
    TF_Global_Form::B_SairClick(Sender);
}

void TF_Single_Form::Sair1Click(QObject*) {
    B_Sair->click();
}

void TF_Single_Form::FormCreate(QObject*) {
    QApplication::processEvents();
}

void TF_Single_Form::FormDestroy(QObject*) {}

void TF_Single_Form::FormKeyPress(QObject*, QChar& Key) {
    applyEnterConvention(*this, Key, MemoEnter::MovesOn);
}

void TF_Single_Form::FormShow(QObject*) {}

bool TF_Single_Form::previewKeyPress(QKeyEvent* event) {
    // Keys that produce no text, such as arrows and Shift, are not previewed.
    if (event->text().isEmpty())
        return false;
    // The handler works on a copy: only clearing it has an effect, a different character put there
    // is not passed on.
    QChar key = event->text().at(0);
    ui::runGuarded([&] { FormKeyPress(this, key); });
    return key.isNull();
}

void TF_Single_Form::showEvent(QShowEvent* event) {
    TF_Global_Form::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and must not run FormShow again.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}
