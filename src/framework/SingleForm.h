#pragma once

#include "GlobalForm.h"

class QAction;

namespace ui {
class PopupMenu;
class SpeedButton;
} // namespace ui

// The first family's ordinary screen: resizable, with the exit button B_Sair "&Sair" on
// the tool bar, Esc bound to it through the screen's context menu (Sair1 "&Salir"), and
// the Enter convention in its key preview (FormKeyPress): Enter moves to the next field,
// inside a record grid to the next column.
//
// The handlers are virtual; a derived screen that replaces one calls the base's first.
// FormCreate runs once the whole screen exists (see TF_Global_Form::create), FormShow
// each time the screen is shown, FormDestroy when it is destroyed (from this class's
// destructor, so only this class's version runs).
class TF_Single_Form : public TF_Global_Form {
    Q_OBJECT

public:
    explicit TF_Single_Form(QWidget* AOwner = nullptr);
    ~TF_Single_Form() override;

    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    QAction* Sair1;

    void B_SairClick(QObject* Sender) override;
    // Clicks B_Sair, so Esc takes the button's path with whatever handler it has.
    virtual void Sair1Click(QObject* Sender);
    // Lets pending window messages (repaints of the calling screen) run first.
    virtual void FormCreate(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    // `Key` is the typed character; clearing it keeps it from the focused control.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void FormShow(QObject* Sender);

protected:
    void created() override;
    bool previewKeyPress(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
