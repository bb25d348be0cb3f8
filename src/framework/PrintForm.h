#pragma once

#include "CreatableForm.h"

#include <functional>

class QAction;
class QFrame;

namespace ui {
class Bevel;
class Panel;
class PopupMenu;
class SpeedButton;
} // namespace ui

// Base of the report parameter screens: the operator fills in a report's filters and
// previews it (B_Visualiza "&Visualiza") or prints it (B_Imprime "&Imprime"). A fixed-size
// window "Relatorio" of 467 x 199 pixels, centred, with the first family's tool bar
// strip, B_Sair and the first family's Enter convention in its key preview. Both print
// buttons are enabled on showing by the operator's print right on the screen (named by
// the screen's object name). The context menu PopupMenu1 clicks the buttons: Ctrl+L
// B_Visualiza, Ctrl+P B_Imprime, Esc B_Sair.
//
// A concrete screen supplies its preview and print handlers by overriding B_VisualizaClick
// and B_ImprimeClick (calling the base's first), or binds one handler to both buttons
// with bindClick() in its constructor and tells them apart by Sender, the pressed button.
// Screens are made through create(): FormCreate, which runs once the whole screen exists,
// picks the bound handlers up (EventoVisualizaFilho, EventoImprimeFilho); from then on
// every click of either button goes through a guard that first takes the focus from the
// focused control (so its exit handling, such as a code lookup, runs before the report)
// and then runs the handler only when no handler of the pair is running; a click while
// one runs (a handler that shows a modal preview or lets events be processed) is dropped
// silently. The guard lets the handler's exceptions go on to the application-wide handler
// (EAbort stays silent); the next click works again either way.
class TF_Print_Form : public CreatableForm {
    Q_OBJECT

public:
    // A click handler, taking the pressed button as Sender.
    using ClickEvent = std::function<void(QObject* Sender)>;

    explicit TF_Print_Form(QWidget* AOwner = nullptr);
    ~TF_Print_Form() override;

    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::Panel* ToolBar1;
    ui::Bevel* Bevel_Panel;
    ui::SpeedButton* B_Visualiza;
    ui::SpeedButton* B_Imprime;
    QFrame* ToolButton7; // divider
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    QAction* Visualiza1;
    QAction* Imprime1;
    QAction* N1;
    QAction* Sair1;

    // Lets pending window messages run, then puts the guard between the print buttons
    // and the handlers bound to them.
    virtual void FormCreate(QObject* Sender);
    // Enables both print buttons by the print right on this screen.
    virtual void FormShow(QObject* Sender);
    // `Key` is the typed character; clearing it keeps it from the focused control.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    // Closes the screen: a modal showing ends with the cancel result, a modeless screen
    // is hidden.
    virtual void B_SairClick(QObject* Sender);
    // The preview and print handlers; they do nothing here.
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    // The context menu's items click their buttons, so a disabled button or a running
    // handler makes them do nothing too.
    virtual void Visualiza1Click(QObject* Sender);
    virtual void Imprime1Click(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);

protected:
    // Binds `handler` to the click of B_Visualiza or B_Imprime in place of
    // B_VisualizaClick / B_ImprimeClick. Call it in the constructor: FormCreate picks up
    // what is bound then.
    void bindClick(ui::SpeedButton* button, ClickEvent handler);

    // The guarded click handlers of the two print buttons.
    void VisualizaProtegido(QObject* Sender);
    void ImprimeProtegido(QObject* Sender);

    // Runs the create handler.
    void created() override;
    bool previewKeyPress(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool BotaoClicado = false; // a preview or print handler runs; shared by both buttons
    ClickEvent EventoVisualizaFilho;
    ClickEvent EventoImprimeFilho;

private:
    void runProtected(const ClickEvent& handler, QObject* Sender);

    // What the screen bound to the buttons, until FormCreate takes it.
    ClickEvent m_visualizaBinding;
    ClickEvent m_imprimeBinding;
};
