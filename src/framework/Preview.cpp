/*
 * Shows a report in a modal window with paging, zoom, text search, printing and PDF output.
 * Execute() lends the report to the viewer and opens the window; the page box then takes the
 * focus, and its enter event makes the viewer produce the pages. Buttons, menu items and
 * short-cuts pass their commands to the viewer, whose signals bring the page number, status text
 * and search count back to the controls. The page box also serves as the keyboard control of the
 * viewer, which takes no focus itself.
 */
#include "Preview.h"

#include "Bevel.h"
#include "Document.h"
#include "Exception.h"
#include "Fonts.h"
#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "LongWork.h"
#include "NumEdit.h"
#include "NumberFormat.h"
#include "OutlineView.h"
#include "Panel.h"
#include "PdfExporter.h"
#include "PopupMenu.h"
#include "PreviewGlyphs.h"
#include "ReportViewer.h"
#include "SaveFileDialog.h"
#include "SpeedButton.h"
#include "ThumbnailStrip.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These texts are keys as well as captions: TarvikComboBox1Change() compares the chosen item with
// them, so each must stay different from the others and from the percentages below.
constexpr QStringView PageWidthItem = u"Largura da Página";
constexpr QStringView WholePageItem = u"Página Inteira";
constexpr QStringView NormalSizeItem = u"Tamanho Normal";

// One fixed zoom step: the text shown and matched in the zoom box, and the percentage it sets.
struct ZoomItem {
    QStringView text;
    int percent;
};
// Both the filling of the box and the lookup of the choice loop over this table, so a new step
// needs only an entry here.
constexpr ZoomItem PercentItems[] = {{u"10%", 10}, {u"25%", 25},   {u"50%", 50},
                                     {u"75%", 75}, {u"100%", 100}, {u"150%", 150}};

constexpr int PageKeySteps = 10;    // scroll-bar increments per Page Up / Page Down
constexpr int SidePaneWidth = 200;  // in pixels
constexpr int ThumbnailWidth = 150; // in pixels

// A flat page button with its arrow glyph.
ui::SpeedButton* pageButton(const QString& name, ui::Panel* group, int left,
                            PreviewGlyphs::Arrow arrow, const QString& hint) {
    auto* button = new ui::SpeedButton(name, QString(), group);
    button->setGlyph(PreviewGlyphs::arrow(arrow));
    button->setHint(hint);
    // The caption of a group ends at 3 + 14 = 17 pixels from its top, so a button at 18 stands
    // just below it.
    button->setGeometry(left, 18, 25, 25);
    return button;
}

// The caption at the top of a group of the tool bar.
QLabel* groupCaption(const QString& name, ui::Panel* group, const QString& caption) {
    auto* label = new QLabel(caption, group);
    label->setObjectName(name);
    // The width comes from the group as it is now, so the group must have its geometry before this
    // is called: a group 138 wide gives a caption of 134.
    label->setGeometry(2, 3, group->width() - 4, 14);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ui::navy());
    label->setPalette(palette);
    return label;
}

} // namespace

TF_Preview::TF_Preview(QWidget* AOwner)
    : ui::Form(AOwner) {
    setObjectName(u"F_Preview"_qs);
    // Qt::Window keeps the screen a window of its own even when it has an owner.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(u"Visualização"_qs);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    // The size the window falls back to when it is no longer maximized.
    setClientSize(979, 692);
    setScreenCentre();
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order matters. The side pane is built on the viewer, and the search actions connect to
    // the viewer and act on the controls of the tool bar, so those must exist first.
    createToolBar();
    createViewer();
    createSidePane();
    createStatusBar();
    layout->addWidget(ToolBar1);
    // The stretch of 1 gives the splitter all the height that the fixed tool bar (55) and status
    // bar (15) leave: 622 of 692 pixels.
    layout->addWidget(Splitter1, 1);
    layout->addWidget(Panel1);
    createPopupMenu();
    createSearchActions();

    // The page box is the first control that takes the focus: it gets it when the window
    // opens, and that produces the report.
    NumEdit1->setFocus();
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::createToolBar() {
    ToolBar1 = new ui::Panel(u"ToolBar1"_qs, this);
    ToolBar1->setFixedHeight(55);
    // Only the bevel is in this layout. The buttons and groups are placed by fixed geometry and do
    // not move when the window is resized.
    auto* edge = new QVBoxLayout(ToolBar1);
    edge->setContentsMargins(0, 0, 0, 0);
    // Created before the other children of the bar, the bevel lies beneath them.
    edge->addWidget(new ui::Bevel(u"ToolBar1Edge"_qs, ToolBar1));

    constexpr int Top = 2;
    // The three buttons are 65 pixels wide and stand side by side from 0, so they end at 195,
    // where the dividing line starts; its 8 pixels lead to the group panel at 203. Another button
    // means moving everything to its right.
    auto toolButton = [this](const QString& name, int left, const QIcon& glyph,
                             const QString& caption, const QString& hint) {
        auto* button = new ui::SpeedButton(name, caption, ToolBar1);
        button->setNavyBold();
        button->setHint(hint);
        button->setGlyph(glyph, true);
        button->setIconSize(QSize(32, 32));
        button->setGeometry(left, Top, 65, 50);
        return button;
    };
    B_Sair =
        toolButton(u"B_Sair"_qs, 0, PreviewGlyphs::exitDoor(), u"&Sair"_qs, u"Fechar a janela"_qs);
    B_Imprime = toolButton(u"B_Imprime"_qs, 65, PreviewGlyphs::printer(), u"&Imprime"_qs,
                           u"Imprimir o relatório"_qs);
    B_SalvaPDF = toolButton(u"B_SalvaPDF"_qs, 130, PreviewGlyphs::pdfDocument(), u"Salva &PDF"_qs,
                            u"Salvar o relatório em PDF (Ctrl+S)"_qs);
    ui::onClick(B_Sair, this, &TF_Preview::B_SairClick);
    ui::onClick(B_Imprime, this, &TF_Preview::B_ImprimeClick);
    ui::onClick(B_SalvaPDF, this, &TF_Preview::B_SalvaPDFClick);

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(u"ToolButton7"_qs);
    ToolButton7->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    ToolButton7->setGeometry(195, Top, 8, 50);

    Panel4 = new ui::Panel(u"Panel4"_qs, ToolBar1);
    // The three groups fill these 543 pixels with gaps of 3 between them: 0 to 155, 158 to 296 and
    // 299 to 543.
    Panel4->setGeometry(203, Top, 543, 50);
    createPageGroup();
    createZoomGroup();
    createSearchGroup();
}

void TF_Preview::createPageGroup() {
    Panel2 = new ui::Panel(u"Panel2"_qs, Panel4);
    Panel2->setGeometry(0, 0, 155, 49);
    Panel2->setLoweredBevel(true);
    Label2 = groupCaption(u"Label2"_qs, Panel2, u"Paginação"_qs);

    using PreviewGlyphs::Arrow;
    SpeedButton3 = pageButton(u"SpeedButton3"_qs, Panel2, 8, Arrow::First, u"Primeira página"_qs);
    SpeedButton4 = pageButton(u"SpeedButton4"_qs, Panel2, 34, Arrow::Prior, u"Página anterior"_qs);
    SpeedButton5 = pageButton(u"SpeedButton5"_qs, Panel2, 96, Arrow::Next, u"Próxima página"_qs);
    SpeedButton6 = pageButton(u"SpeedButton6"_qs, Panel2, 122, Arrow::Last, u"Última página"_qs);
    ui::onClick(SpeedButton3, this, &TF_Preview::SpeedButton3Click);
    ui::onClick(SpeedButton4, this, &TF_Preview::SpeedButton4Click);
    ui::onClick(SpeedButton5, this, &TF_Preview::SpeedButton5Click);
    ui::onClick(SpeedButton6, this, &TF_Preview::SpeedButton6Click);

    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(u"NumEdit1"_qs);
    // The box takes no typed text wider than itself, so this width also limits how many digits of
    // a page number can be typed.
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setToolTip(u"Ir para a página ..."_qs);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    // Without decimals the box refuses the separator key. A pasted text can still hold a fraction,
    // which is why NumEdit1Exit() checks for a whole number.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setFont(ui::mappedFont(u"MS Sans Serif", 13, true));
    NumEdit1->setValue(1);
    // Entering the box is what produces the report, not only a change of focus; see
    // NumEdit1Enter().
    NumEdit1->setOnEnter(ui::guarded([this](QObject* sender) { NumEdit1Enter(sender); }));
    NumEdit1->setOnExit(ui::guarded([this](QObject* sender) { NumEdit1Exit(sender); }));
    // The key arrives here before the box acts on it. The key is passed by reference, so it must
    // be taken as int& for the wrapped handler to see the box's own variable.
    NumEdit1->setOnKeyDown(
        ui::guarded([this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
            NumEdit1KeyDown(sender, key, shift);
        }));
}

void TF_Preview::createZoomGroup() {
    Panel3 = new ui::Panel(u"Panel3"_qs, Panel4);
    Panel3->setGeometry(158, 0, 138, 49);
    Panel3->setLoweredBevel(true);
    Label3 = groupCaption(u"Label3"_qs, Panel3, u"Zoom"_qs);

    TarvikComboBox1 = new QComboBox(Panel3);
    TarvikComboBox1->setObjectName(u"TarvikComboBox1"_qs);
    TarvikComboBox1->setToolTip(u"Zoom"_qs);
    // Page width must stay the first item, because FormShow() selects index 0 to show the zoom
    // that createViewer() sets.
    TarvikComboBox1->addItem(PageWidthItem.toString());
    TarvikComboBox1->addItem(WholePageItem.toString());
    TarvikComboBox1->addItem(NormalSizeItem.toString());
    for (const ZoomItem& item : PercentItems)
        TarvikComboBox1->addItem(item.text.toString());
    TarvikComboBox1->setGeometry(7, 21, 124, TarvikComboBox1->sizeHint().height());
    // Only the operator's choices change the zoom, not the window setting the item.
    connect(TarvikComboBox1, &QComboBox::activated, this,
            ui::guarded([this](int) { TarvikComboBox1Change(TarvikComboBox1); }));
}

// The search field with its previous and next buttons and the count of occurrences, in
// the room the tool bar's group panel leaves after the zoom group.
void TF_Preview::createSearchGroup() {
    Panel5 = new ui::Panel(u"Panel5"_qs, Panel4);
    Panel5->setGeometry(299, 0, 244, 49);
    Panel5->setLoweredBevel(true);
    Label4 = groupCaption(u"Label4"_qs, Panel5, u"Pesquisa"_qs);

    E_Pesquisa = new QLineEdit(Panel5);
    E_Pesquisa->setObjectName(u"E_Pesquisa"_qs);
    E_Pesquisa->setPlaceholderText(u"Texto (Ctrl+F)"_qs);
    E_Pesquisa->setToolTip(
        u"Pesquisar um texto no relatório (Ctrl+F); Enter: próxima ocorrência"_qs);
    E_Pesquisa->setClearButtonEnabled(true);
    E_Pesquisa->setGeometry(7, 20, 118, 23);
    // textEdited reports the operator's edits but not a text set by the program.
    connect(E_Pesquisa, &QLineEdit::textEdited, this,
            ui::guarded([this](const QString&) { E_PesquisaChange(E_Pesquisa); }));
    connect(E_Pesquisa, &QLineEdit::returnPressed, this,
            ui::guarded([this] { E_PesquisaReturn(E_Pesquisa); }));

    using PreviewGlyphs::Arrow;
    SpeedButton7 = pageButton(u"SpeedButton7"_qs, Panel5, 128, Arrow::Prior,
                              u"Ocorrência anterior (Shift+F3)"_qs);
    SpeedButton8 =
        pageButton(u"SpeedButton8"_qs, Panel5, 154, Arrow::Next, u"Próxima ocorrência (F3)"_qs);
    ui::onClick(SpeedButton7, this, &TF_Preview::SpeedButton7Click);
    ui::onClick(SpeedButton8, this, &TF_Preview::SpeedButton8Click);

    L_Pesquisa = new QLabel(Panel5);
    L_Pesquisa->setObjectName(u"L_Pesquisa"_qs);
    L_Pesquisa->setGeometry(181, 19, 58, 25);
    L_Pesquisa->setAlignment(Qt::AlignCenter);
}

void TF_Preview::createViewer() {
    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(u"ppViewer1"_qs);
    // Without a focus of its own the viewer leaves the keys to the page box, whose key handler
    // does the scrolling, even after a click on the page.
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    ppViewer1->setPageColor(palette().color(QPalette::Base));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setZoomSetting(report::ReportViewer::ZoomSetting::PageWidth);
    connect(ppViewer1, &report::ReportViewer::pageChanged, this,
            ui::guarded([this](int) { ppViewer1PageChange(ppViewer1); }));
    // The status handler writes to L_Status, which createStatusBar() makes later, so nothing may
    // change the viewer's status before then.
    connect(ppViewer1, &report::ReportViewer::statusChanged, this,
            ui::guarded([this](const QString&) { ppViewer1StatusChange(ppViewer1); }));
}

// The outline and the thumbnails, as tabs of a pane beside the viewer.
void TF_Preview::createSidePane() {
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(u"Splitter1"_qs);

    PageControl1 = new QTabWidget(Splitter1);
    PageControl1->setObjectName(u"PageControl1"_qs);
    PageControl1->setDocumentMode(true);
    // The outline and the thumbnails are both given the viewer, so createViewer() must have run.
    ppOutline1 = new report::OutlineView(ppViewer1);
    ppOutline1->setObjectName(u"ppOutline1"_qs);
    ppOutline1->setToolTip(u"Índice do relatório: escolha uma entrada para ver a sua página"_qs);
    ppThumbnails1 = new report::ThumbnailStrip(ppViewer1);
    ppThumbnails1->setObjectName(u"ppThumbnails1"_qs);
    // A thumbnail of 150 pixels leaves 50 of the pane's initial 200 for margins and a scroll bar.
    ppThumbnails1->setThumbnailWidth(ThumbnailWidth);
    PageControl1->addTab(ppOutline1, u"Índice"_qs);
    PageControl1->addTab(ppThumbnails1, u"Miniaturas"_qs);

    Splitter1->addWidget(PageControl1);
    // The splitter becomes the viewer's parent here, in place of the window. The viewer has index
    // 1 and the tabs index 0, which the calls below rely on.
    Splitter1->addWidget(ppViewer1);
    // The operator can drag the side pane shut, but not the viewer.
    Splitter1->setCollapsible(1, false);
    // With stretch factors 0 and 1 the width gained when the window grows goes to the viewer,
    // while the side pane keeps its own.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // With the window 979 pixels wide, the viewer is given 779.
    Splitter1->setSizes({SidePaneWidth, width() - SidePaneWidth});
}

void TF_Preview::createStatusBar() {
    Panel1 = new ui::Panel(u"Panel1"_qs, this);
    Panel1->setFixedHeight(15);
    auto* layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(11, 0, 0, 0);
    // The dots stand until the viewer reports its first status.
    L_Status = new QLabel(u"..."_qs, Panel1);
    L_Status->setObjectName(u"L_Status"_qs);
    QFont bold = L_Status->font();
    bold.setBold(true);
    L_Status->setFont(bold);
    QPalette black = L_Status->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(black);
    layout->addWidget(L_Status);
    layout->addStretch();
}

// The window's context menu; its short-cuts work from every control of the window.
void TF_Preview::createPopupMenu() {
    PopupMenu1 = new ui::PopupMenu(u"PopupMenu1"_qs, this);
    Imprime1 =
        PopupMenu1->addItem(u"Imprime1"_qs, u"Imprime"_qs, QKeySequence(Qt::CTRL | Qt::Key_P));
    SalvaPDF1 = PopupMenu1->addItem(u"SalvaPDF1"_qs, u"Salvar como PDF ..."_qs,
                                    QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->addSeparator();
    Irparapgina1 = PopupMenu1->addItem(u"Irparapgina1"_qs, u"Ir para página ..."_qs,
                                       QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addItem(u"Zoom1"_qs, u"Zoom"_qs, QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    // Escape closes the window through the same path as the exit button.
    Sair1 = PopupMenu1->addItem(u"Sair1"_qs, u"Sair"_qs, QKeySequence(Qt::Key_Escape));
    PopupMenu1->attachTo(this);
    ui::onClick(Imprime1, this, &TF_Preview::Imprime1Click);
    ui::onClick(SalvaPDF1, this, &TF_Preview::SalvaPDF1Click);
    ui::onClick(Irparapgina1, this, &TF_Preview::Irparapgina1Click);
    ui::onClick(Zoom1, this, &TF_Preview::Zoom1Click);
    ui::onClick(Sair1, this, &TF_Preview::Sair1Click);
}

// Short-cuts of the whole window, outside the context menu so that it keeps its items.
void TF_Preview::createSearchActions() {
    const auto action = [this](const QString& name, const QString& caption,
                               const QKeySequence& shortCut) {
        auto* item = new QAction(caption, this);
        item->setObjectName(name);
        item->setShortcut(shortCut);
        item->setShortcutContext(Qt::WindowShortcut);
        // Being a child of the window is not enough: a QAction's short-cut works only once the
        // action is added to a widget.
        addAction(item);
        return item;
    };
    Pesquisar1 = action(u"Pesquisar1"_qs, u"Pesquisar ..."_qs, QKeySequence(Qt::CTRL | Qt::Key_F));
    ProximaOcorrencia1 =
        action(u"ProximaOcorrencia1"_qs, u"Próxima ocorrência"_qs, QKeySequence(Qt::Key_F3));
    OcorrenciaAnterior1 = action(u"OcorrenciaAnterior1"_qs, u"Ocorrência anterior"_qs,
                                 QKeySequence(Qt::SHIFT | Qt::Key_F3));
    ui::onClick(Pesquisar1, this, &TF_Preview::Pesquisar1Click);
    // F3 and Shift+F3 share the handlers of the two search buttons, so keys and buttons cannot
    // drift apart.
    ui::onClick(ProximaOcorrencia1, this, &TF_Preview::SpeedButton8Click);
    ui::onClick(OcorrenciaAnterior1, this, &TF_Preview::SpeedButton7Click);
    connect(ppViewer1, &report::ReportViewer::searchChanged, this,
            ui::guarded([this] { ppViewer1SearchChange(ppViewer1); }));
}

// Shows the report and returns once the window is closed. The report stays the caller's and must
// live until then, since the viewer holds only a pointer to it.
void TF_Preview::Execute(report::Report& Report) {
    // Set before the window opens, because opening it gives the page box the focus, and that
    // produces the report.
    ppViewer1->setReport(&Report);
    // The caller may free the report as soon as Execute is over, whichever way it ends.
    const auto release = qScopeGuard([this] { ppViewer1->setReport(nullptr); });
    showModal();
}

// A spontaneous show event comes from the window system, for instance when a minimized window is
// restored. Only a show made by the program runs FormShow(); otherwise restoring the window would
// clear Executed and put the zoom box back to its first item.
void TF_Preview::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}

void TF_Preview::FormShow(QObject* /*Sender*/) {
    // Cleared on showing, so that the page box's first entry afterwards produces the report.
    Executed = false;
    // Setting the index from code does not emit activated, so this changes the item shown and not
    // the viewer's zoom.
    TarvikComboBox1->setCurrentIndex(0);
}

// The four page buttons only move the viewer. The page box is brought up to date by
// ppViewer1PageChange() when the viewer reports the change.
void TF_Preview::SpeedButton3Click(QObject* /*Sender*/) {
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(QObject* /*Sender*/) {
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(QObject* /*Sender*/) {
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(QObject* /*Sender*/) {
    ppViewer1->lastPage();
}

void TF_Preview::NumEdit1Enter(QObject* /*Sender*/) {
    // The box is entered many times during one showing, for example after each zoom choice; the
    // flag keeps the report from being produced again each time.
    if (!Executed) {
        ppViewer1->produce();
        // Set only after produce() has returned: if it throws, the flag stays false and the next
        // entry tries again.
        Executed = true;
    }
}

// Goes to the page typed in the box; a value that is not a whole number fails.
void TF_Preview::NumEdit1Exit(QObject* /*Sender*/) {
    // The value goes through its text so that toInt() can refuse what is no int: 12 gives page 12,
    // while 1.5 or 3000000000 ends in the error below. An empty box counts as 0.
    const QString text = format::floatToStr(NumEdit1->value());
    bool whole = false;
    const int page = text.toInt(&whole);
    if (!whole)
        throw EConvertError(u"'%1' is not a valid integer value"_qs.arg(text));
    ppViewer1->gotoPage(page);
}

// Turns keys pressed in the page box into scrolling and paging of the viewer. Key is never set to
// 0 here, so the box still handles the same key afterwards: Left scrolls the page and also moves
// the caret.
void TF_Preview::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    // The bottom of the page: the scroll range less the visible height.
    const auto bottom = [vertical] {
        return vertical->maximum();
    };
    // Only these four modifiers are compared, so the keypad flag does not matter and Ctrl+End
    // works from the numeric keypad too. With Ctrl+Shift the test fails, and End just scrolls to
    // the bottom.
    const bool ctrlOnly =
        (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes to the typed page at once, without the focus having to leave the box.
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        if (vertical->value() != 0) {
            // The scroll bar limits the value to its range, so a step past the top stops there:
            // from 50 with a single step of 20, the result of -150 becomes 0.
            vertical->setValue(vertical->value() - PageKeySteps * vertical->singleStep());
        } else {
            ppViewer1->priorPage();
            // The limit is read only now, after the page change, so it is the one in force for the
            // page reached. Going back continues at the foot of the earlier page.
            vertical->setValue(bottom());
        }
        break;
    case Qt::Key_PageDown:
        // When the page fits in the view, the maximum is 0 and so is the value, so Page Down turns
        // the page at once; Page Up does the same through its test for 0.
        if (vertical->value() == bottom()) {
            ppViewer1->nextPage();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + PageKeySteps * vertical->singleStep());
        }
        break;
    case Qt::Key_End:
        if (ctrlOnly)
            ppViewer1->lastPage();
        else
            vertical->setValue(bottom());
        break;
    case Qt::Key_Home:
        if (ctrlOnly)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange(QObject* /*Sender*/) {
    // setValue() does not raise the box's exit event, so showing the page does not send the viewer
    // to it again.
    NumEdit1->setValue(ppViewer1->currentPage());
}

void TF_Preview::ppViewer1StatusChange(QObject* /*Sender*/) {
    L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::TarvikComboBox1Change(QObject* /*Sender*/) {
    using Zoom = report::ReportViewer::ZoomSetting;
    const QString item = TarvikComboBox1->currentText();
    if (item == PageWidthItem) {
        ppViewer1->setZoomSetting(Zoom::PageWidth);
    } else if (item == WholePageItem) {
        ppViewer1->setZoomSetting(Zoom::WholePage);
    } else if (item == NormalSizeItem) {
        // The same zoom as the "100%" item; the two differ only in their text.
        ppViewer1->setZoomPercentage(100);
    } else {
        for (const ZoomItem& percent : PercentItems) {
            if (item == percent.text)
                ppViewer1->setZoomPercentage(percent.percent);
        }
    }
    // Gives the keyboard back to the page box, so that the arrow and page keys scroll the report
    // again after a zoom choice.
    NumEdit1->setFocus();
}

void TF_Preview::B_ImprimeClick(QObject* /*Sender*/) {
    ppViewer1->print();
}

void TF_Preview::B_SalvaPDFClick(QObject* /*Sender*/) {
    report::Document* document = ppViewer1->document();
    if (!document)
        return;
    {
        // Every page first, as for printing: a report that fails is refused before the
        // operator names a file.
        ui::LongWork work(u"Salvar como PDF"_qs, this);
        // The work object lives only in this block, so it is gone before the file dialog opens.
        report::PdfExporter::produceAll(*document, work);
    }
    // The proposed name is the document's with the extension added: "Vendas" becomes "Vendas.pdf".
    const QString path =
        ui::askSaveFileName(this, u"Salvar como PDF"_qs, document->documentName() + u".pdf"_qs,
                            u"Arquivos PDF (*.pdf)"_qs, u"pdf"_qs);
    // An empty path means that no file was chosen, and nothing is written.
    if (path.isEmpty())
        return;
    report::PdfExporter::write(*document, path);
}

void TF_Preview::B_SairClick(QObject* /*Sender*/) {
    // Closing ends showModal() in Execute(), whose guard then takes the report from the viewer.
    close();
}

void TF_Preview::Imprime1Click(QObject* /*Sender*/) {
    // The menu items press the tool bar buttons instead of repeating their work, so each command
    // has one handler.
    B_Imprime->click();
}

void TF_Preview::SalvaPDF1Click(QObject* /*Sender*/) {
    B_SalvaPDF->click();
}

void TF_Preview::Irparapgina1Click(QObject* /*Sender*/) {
    // On entry the box selects its whole text, so the number typed next replaces the current page.
    NumEdit1->setFocus();
}

void TF_Preview::Zoom1Click(QObject* /*Sender*/) {
    // If the focus was in the page box, leaving it runs NumEdit1Exit() first, which goes to the
    // page typed there.
    TarvikComboBox1->setFocus();
}

void TF_Preview::Sair1Click(QObject* /*Sender*/) {
    B_Sair->click();
}

void TF_Preview::Pesquisar1Click(QObject* /*Sender*/) {
    E_Pesquisa->setFocus(Qt::ShortcutFocusReason);
    // The old text is selected, so typing starts a new search while Enter repeats the old one.
    E_Pesquisa->selectAll();
}

// A changed text is a new search: the old occurrences are no longer marked.
void TF_Preview::E_PesquisaChange(QObject* /*Sender*/) {
    ppViewer1->clearSearch();
}

void TF_Preview::E_PesquisaReturn(QObject* /*Sender*/) {
    findOccurrence(true);
}

void TF_Preview::SpeedButton7Click(QObject* /*Sender*/) {
    findOccurrence(false);
}

void TF_Preview::SpeedButton8Click(QObject* /*Sender*/) {
    findOccurrence(true);
}

// Moves to the next or previous occurrence of the text in the field, starting a new search when
// needed. With 5 occurrences, numbered from 0, going forward from 4 shows 0, and going back from 0
// shows 5 - 1 = 4.
void TF_Preview::findOccurrence(bool forward) {
    const QString text = E_Pesquisa->text();
    if (text.isEmpty()) {
        // With nothing to search for, the command leads the operator to the field instead.
        Pesquisar1Click(this);
        return;
    }
    // A text not searched yet, or a search without a current occurrence, starts afresh whatever
    // the direction. Past this test there is a current occurrence, so the list is not empty when
    // the search goes round.
    if (text != ppViewer1->searchText() || ppViewer1->currentHit() < 0) {
        ppViewer1->findText(text);
        return;
    }
    // After the last occurrence the search goes round to the first, and the other way.
    if (forward ? !ppViewer1->findNext() : !ppViewer1->findPrevious())
        ppViewer1->showHit(forward ? 0 : int(ppViewer1->searchHits().size()) - 1);
}

// The count of occurrences beside the field, which turns red when there is none.
void TF_Preview::ppViewer1SearchChange(QObject* /*Sender*/) {
    const qsizetype hits = ppViewer1->searchHits().size();
    const bool searched = !ppViewer1->searchText().isEmpty();
    // The field shows nothing without a search. Otherwise occurrences are counted from 1 for the
    // operator: index 0 of 5 reads "1 de 5".
    if (!searched)
        L_Pesquisa->clear();
    else if (hits == 0)
        L_Pesquisa->setText(u"0 de 0"_qs);
    else
        L_Pesquisa->setText(u"%1 de %2"_qs.arg(ppViewer1->currentHit() + 1).arg(hits));
    // The colour is set on every change, not only on failure; the window's own base colour undoes
    // the red once a search succeeds or is cleared.
    QPalette field = E_Pesquisa->palette();
    field.setColor(QPalette::Base,
                   searched && hits == 0 ? QColor(255, 210, 210) : palette().color(QPalette::Base));
    E_Pesquisa->setPalette(field);
}
