/*
 * Gives the second family's screens the same event wiring as the first: widgets in the
 * constructor, FormCreate from created(), FormShow from showEvent, FormDestroy from the
 * destructor. Keys reach FormKeyPress through previewKeyPress before the focused control gets
 * them. The class repeats this code because its base is TF_Global_Form5, so a change to the shared
 * behaviour has to be made in both classes.
 */
#include "SingleForm5.h"

#include "EnterConvention.h"
#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QKeyEvent>

TF_Single_Form5::TF_Single_Form5(QWidget* AOwner)
    : TF_Global_Form5(AOwner) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Changing a copy of the current palette leaves its other colours as they are.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setKeyPreview(true);

    B_Sair = new ui::SpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), ToolBar1);
    B_Sair->setGeometry(1, 0, 65, 26);
    B_Sair->setHint(QStringLiteral("Fechar a tela"));
    B_Sair->setNavyBold();
    ui::onClick(B_Sair, this, &TF_Single_Form5::B_SairClick);

    PopupMenu3 = new ui::PopupMenu(QStringLiteral("PopupMenu3"), this);
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape);
    ui::onClick(Sair1, this, &TF_Single_Form5::Sair1Click);
    PopupMenu3->attachTo(this);
}

TF_Single_Form5::~TF_Single_Form5() {
    ui::runGuarded([this] { FormDestroy(this); });
}

void TF_Single_Form5::created() {
    // The base's part runs first, so FormCreate finds it done.
    TF_Global_Form5::created();
    ui::runGuarded([this] { FormCreate(this); });
}

void TF_Single_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Single_Form5::Sair1Click(QObject*) {
    B_Sair->click();
}

void TF_Single_Form5::FormCreate(QObject*) {
    // Handlers of other widgets can run inside this call, before FormCreate returns.
    QApplication::processEvents();
}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) {
    applyEnterConvention(*this, Key, MemoEnter::NewLine);
}

void TF_Single_Form5::FormShow(QObject*) {}

bool TF_Single_Form5::previewKeyPress(QKeyEvent* event) {
    if (event->text().isEmpty())
        return false;
    QChar key = event->text().at(0);
    ui::runGuarded([&] { FormKeyPress(this, key); });
    // A cleared character reports the key as handled; any other value lets the original event go
    // on.
    return key.isNull();
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Only shows requested by the program count, not those the window system sends.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}
