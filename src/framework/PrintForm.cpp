/*
 * Builds a report parameter window and routes its preview and print clicks through one shared
 * guard. Handlers pass through two stages: the constructor fills the two bindings with defaults, a
 * derived constructor may replace them through bindClick, and FormCreate copies them to the
 * members that the guard reads on a click. The menu items press the tool bar buttons, so keyboard
 * and mouse take the same path. Until FormCreate has run, the guard finds empty handlers and a
 * click runs no report.
 */
#include "PrintForm.h"

#include "DatabaseRoutines.h"
#include "EnterConvention.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "ScreenToolBar.h"
#include "SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>

namespace {

// `left` is the x position within the tool bar. With the fixed width of 80, the print buttons take
// 0 to 160, the divider 160 to 168, and the exit button starts at 168.
ui::SpeedButton* toolButton(QWidget* toolBar, const QString& name, const QString& caption,
                            const QString& hint, int left) {
    auto* button = new ui::SpeedButton(name, caption, toolBar);
    button->setGeometry(left, 0, 80, 26);
    button->setHint(hint);
    button->setNavyBold();
    return button;
}

// Sets a flag for the lifetime of a scope, also when the scope is left by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& flag)
        : m_flag(flag) {
        m_flag = true;
    }
    // Writes false rather than the earlier value, so two scopes nested on one flag would clear it
    // while the outer one is still running. The flag must outlive the scope, which holds only a
    // reference.
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

TF_Print_Form::TF_Print_Form(QWidget* AOwner)
    : CreatableForm(AOwner) {
    // FormShow passes this name to the permission check, so a derived screen that needs its own
    // right must set its own name before it is shown.
    setObjectName(QStringLiteral("F_Print_Form"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The strip has to exist first, because ToolBar1 is the parent of the buttons and the divider
    // made below.
    const ScreenToolBar bar = ScreenToolBar::build(this);
    Panel_ToolBar = bar.Panel_ToolBar;
    Panel_TopToolBar = bar.Panel_TopToolBar;
    ToolBar1 = bar.ToolBar1;
    Bevel_Panel = bar.Bevel_Panel;
    setClientSize(467, 199);
    setFixedSize(467, 199);
    setScreenCentre();
    setKeyPreview(true);

    B_Visualiza = toolButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                             QStringLiteral("Exibe o relatório no vídeo"), 0);
    B_Imprime = toolButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprime o relatório"), 80);
    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setGeometry(160, 0, 8, 26);
    B_Sair = toolButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                        QStringLiteral("Fecha a tela"), 168);

    // The guard is always between the print buttons and their handlers; the handlers
    // themselves are taken at creation.
    ui::onClick(B_Visualiza, this, &TF_Print_Form::VisualizaProtegido);
    ui::onClick(B_Imprime, this, &TF_Print_Form::ImprimeProtegido);
    ui::onClick(B_Sair, this, &TF_Print_Form::B_SairClick);
    // The virtual call is resolved at click time, so an override in the concrete screen runs
    // although the binding is made in the base constructor.
    m_visualizaBinding = [this](QObject* Sender) {
        B_VisualizaClick(Sender);
    };
    m_imprimeBinding = [this](QObject* Sender) {
        B_ImprimeClick(Sender);
    };

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Visualiza1 = PopupMenu1->addItem(QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"),
                                     QKeySequence(Qt::CTRL | Qt::Key_L));
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                   QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape);
    ui::onClick(Visualiza1, this, &TF_Print_Form::Visualiza1Click);
    ui::onClick(Imprime1, this, &TF_Print_Form::Imprime1Click);
    ui::onClick(Sair1, this, &TF_Print_Form::Sair1Click);
    PopupMenu1->attachTo(this);
}

TF_Print_Form::~TF_Print_Form() = default;

// `button` must be one of the two print buttons; the last handler bound before FormCreate replaces
// the earlier ones.
void TF_Print_Form::bindClick(ui::SpeedButton* button, ClickEvent handler) {
    Q_ASSERT(button == B_Visualiza || button == B_Imprime);
    (button == B_Visualiza ? m_visualizaBinding : m_imprimeBinding) = std::move(handler);
}

void TF_Print_Form::created() {
    ui::runGuarded([this] { FormCreate(this); });
}

void TF_Print_Form::FormCreate(QObject*) {
    // Clicks delivered here still meet empty handlers, since the copies are made afterwards.
    QApplication::processEvents();
    EventoVisualizaFilho = m_visualizaBinding;
    EventoImprimeFilho = m_imprimeBinding;
    BotaoClicado = false;
}

void TF_Print_Form::FormShow(QObject*) {
    B_Imprime->setEnabled(TemPermissao(QStringLiteral("print"), objectName()));
    B_Visualiza->setEnabled(TemPermissao(QStringLiteral("print"), objectName()));
}

void TF_Print_Form::FormKeyPress(QObject*, QChar& Key) {
    applyEnterConvention(*this, Key, MemoEnter::MovesOn);
}

void TF_Print_Form::B_SairClick(QObject*) {
    close();
}

void TF_Print_Form::B_VisualizaClick(QObject*) {}

void TF_Print_Form::B_ImprimeClick(QObject*) {}

void TF_Print_Form::Visualiza1Click(QObject*) {
    B_Visualiza->click();
}

void TF_Print_Form::Imprime1Click(QObject*) {
    B_Imprime->click();
}

void TF_Print_Form::Sair1Click(QObject*) {
    B_Sair->click();
}

void TF_Print_Form::VisualizaProtegido(QObject* Sender) {
    runProtected(EventoVisualizaFilho, Sender);
}

void TF_Print_Form::ImprimeProtegido(QObject* Sender) {
    runProtected(EventoImprimeFilho, Sender);
}

// `handler` may be empty; the click then only moves the focus and sets and clears the flag.
void TF_Print_Form::runProtected(const ClickEvent& handler, QObject* Sender) {
    // Taking the focus away runs the focused control's exit handling (a code lookup
    // filling its description) before the report reads the fields; on every click.
    if (QWidget* active = focusWidget())
        active->clearFocus();
    if (BotaoClicado)
        throw EAbort();
    // Made only after the check above: a rejected click leaves by the exception before this scope
    // exists, so it can't clear the flag of the handler still running.
    const FlagScope running(BotaoClicado);
    if (handler)
        handler(Sender);
}

bool TF_Print_Form::previewKeyPress(QKeyEvent* event) {
    // Keys that yield no text, such as the arrows, skip the handler and go on as usual.
    if (event->text().isEmpty())
        return false;
    QChar key = event->text().at(0);
    ui::runGuarded([&] { FormKeyPress(this, key); });
    // A null character means that FormKeyPress used up the key.
    return key.isNull();
}

void TF_Print_Form::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; the rights are read again only when the program shows the screen.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}
