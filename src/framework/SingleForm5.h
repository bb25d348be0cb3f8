#pragma once

#include "GlobalForm5.h"

class QAction;

namespace ui {
class PopupMenu;
class SpeedButton;
} // namespace ui

// The second family's ordinary screen: resizable, black text, B_Sair "&Sair" ("Fechar a
// tela") on the tool bar with Esc bound to it (Sair1 "&Sair"), and the Enter convention
// of the first family except that a multi-line memo keeps its Enter (a new line).
// Handlers, create(), FormShow and FormDestroy as in TF_Single_Form.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget* AOwner = nullptr);
    ~TF_Single_Form5() override;

    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    QAction* Sair1;

    // Closes the screen (cancel result when modal, hidden when modeless).
    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    virtual void FormCreate(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void FormShow(QObject* Sender);

protected:
    void created() override;
    bool previewKeyPress(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
