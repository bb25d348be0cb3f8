#include "Preview.h"

#include "Exception.h"
#include "GuardedBinding.h"
#include "NumEdit.h"
#include "NumberFormat.h"
#include "PreviewGlyphs.h"
#include "ReportViewer.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QStringView PageWidthItem = u"Largura da Página";
constexpr QStringView WholePageItem = u"Página Inteira";
constexpr QStringView NormalSizeItem = u"Tamanho Normal";

struct ZoomItem {
    QStringView text;
    int percent;
};
constexpr ZoomItem PercentItems[] = {{u"10%", 10}, {u"25%", 25},   {u"50%", 50},
                                     {u"75%", 75}, {u"100%", 100}, {u"150%", 150}};

constexpr int PageKeySteps = 10; // scroll-bar increments per Page Up / Page Down

constexpr Qt::GlobalColor Navy = Qt::darkBlue; // #000080

QFont boldFont(const QFont& base, int pointSize = 0) {
    QFont font = base;
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// A flat button that never takes the focus, like the speed buttons of a tool bar.
QToolButton* speedButton(QWidget* parent, const QRect& geometry, const QIcon& glyph,
                         const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setGeometry(geometry);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(glyph);
    button->setToolTip(hint);
    return button;
}

QLabel* groupCaption(QWidget* group, const QString& caption) {
    auto* label = new QLabel(caption, group);
    label->setGeometry(2, 3, group->width() - 4, 14);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextColor(label, QPalette::WindowText, Navy);
    return label;
}

QFrame* loweredGroup(QWidget* parent, const QRect& geometry) {
    auto* group = new QFrame(parent);
    group->setGeometry(geometry);
    group->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return group;
}

QAction* menuItem(QWidget* window, QMenu* menu, const QString& caption,
                  const QKeySequence& shortcut) {
    auto* item = new QAction(caption, window);
    item->setShortcut(shortcut);
    // Added to the window too, so that its shortcut works from any control.
    window->addAction(item);
    menu->addAction(item);
    return item;
}

} // namespace

TF_Preview::TF_Preview(QWidget* AOwner)
    : QDialog(AOwner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(u"F_Preview"_qs);
    setWindowTitle(u"Visualização"_qs);
    // Where the desktop font of the original screens is missing, Arial's metrics come
    // closest (fontconfig maps it to Liberation Sans).
    const QString family =
        QFontDatabase::hasFamily(u"MS Sans Serif"_qs) ? u"MS Sans Serif"_qs : u"Arial"_qs;
    setFont(QFont(family, 8));
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    // Centred on the screen when restored; it opens maximised.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(979, 692),
                                    screen()->availableGeometry()));
    setWindowState(Qt::WindowMaximized);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolBar();
    createViewer();
    createStatusBar();
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(Panel1);
    createPopupMenu();

    // The page box is the first control that takes the focus: it gets it when the window
    // opens, and that produces the report.
    NumEdit1->setFocus();
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::createToolBar() {
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(u"ToolBar1"_qs);
    ToolBar1->setFixedHeight(55);
    auto* edge = new QVBoxLayout(ToolBar1);
    edge->setContentsMargins(0, 0, 0, 0);
    edge->addStretch();
    auto* bottomLine = new QFrame(ToolBar1);
    bottomLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    edge->addWidget(bottomLine);

    constexpr int Top = 2;
    auto toolButton = [this](int left, const QIcon& glyph, const QString& caption,
                             const QString& hint) {
        QToolButton* button = speedButton(ToolBar1, QRect(left, Top, 65, 50), glyph, hint);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setFont(boldFont(font()));
        setTextColor(button, QPalette::ButtonText, Navy);
        return button;
    };
    B_Sair = toolButton(0, PreviewGlyphs::exitDoor(), u"&Sair"_qs, u"Fechar a janela"_qs);
    B_Sair->setObjectName(u"B_Sair"_qs);
    B_Imprime =
        toolButton(65, PreviewGlyphs::printer(), u"&Imprime"_qs, u"Imprimir o relatório"_qs);
    B_Imprime->setObjectName(u"B_Imprime"_qs);
    connect(B_Sair, &QToolButton::clicked, this,
            ui::guarded([this](bool) { B_SairClick(B_Sair); }));
    connect(B_Imprime, &QToolButton::clicked, this,
            ui::guarded([this](bool) { B_ImprimeClick(B_Imprime); }));

    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(u"ToolButton7"_qs);
    ToolButton7->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    ToolButton7->setGeometry(130, Top, 8, 50);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(u"Panel4"_qs);
    Panel4->setGeometry(138, Top, 543, 50);
    Panel2 = createPageGroup(Panel4);
    Panel3 = createZoomGroup(Panel4);
}

QFrame* TF_Preview::createPageGroup(QWidget* parent) {
    QFrame* group = loweredGroup(parent, QRect(0, 0, 155, 49));
    group->setObjectName(u"Panel2"_qs);
    Label2 = groupCaption(group, u"Paginação"_qs);
    Label2->setObjectName(u"Label2"_qs);

    constexpr int Top = 18;
    using PreviewGlyphs::Arrow;
    SpeedButton3 = speedButton(group, QRect(8, Top, 25, 25), PreviewGlyphs::arrow(Arrow::First),
                               u"Primeira página"_qs);
    SpeedButton4 = speedButton(group, QRect(34, Top, 25, 25), PreviewGlyphs::arrow(Arrow::Prior),
                               u"Página anterior"_qs);
    SpeedButton5 = speedButton(group, QRect(96, Top, 25, 25), PreviewGlyphs::arrow(Arrow::Next),
                               u"Próxima página"_qs);
    SpeedButton6 = speedButton(group, QRect(122, Top, 25, 25), PreviewGlyphs::arrow(Arrow::Last),
                               u"Última página"_qs);
    SpeedButton3->setObjectName(u"SpeedButton3"_qs);
    SpeedButton4->setObjectName(u"SpeedButton4"_qs);
    SpeedButton5->setObjectName(u"SpeedButton5"_qs);
    SpeedButton6->setObjectName(u"SpeedButton6"_qs);
    connect(SpeedButton3, &QToolButton::clicked, this,
            ui::guarded([this](bool) { SpeedButton3Click(SpeedButton3); }));
    connect(SpeedButton4, &QToolButton::clicked, this,
            ui::guarded([this](bool) { SpeedButton4Click(SpeedButton4); }));
    connect(SpeedButton5, &QToolButton::clicked, this,
            ui::guarded([this](bool) { SpeedButton5Click(SpeedButton5); }));
    connect(SpeedButton6, &QToolButton::clicked, this,
            ui::guarded([this](bool) { SpeedButton6Click(SpeedButton6); }));

    NumEdit1 = new TNumEdit(group);
    NumEdit1->setObjectName(u"NumEdit1"_qs);
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setToolTip(u"Ir para a página ..."_qs);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setFont(boldFont(font(), 10));
    NumEdit1->setValue(1);
    NumEdit1->setOnEnter(ui::guarded([this](QObject* sender) { NumEdit1Enter(sender); }));
    NumEdit1->setOnExit(ui::guarded([this](QObject* sender) { NumEdit1Exit(sender); }));
    NumEdit1->setOnKeyDown(
        ui::guarded([this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
            NumEdit1KeyDown(sender, key, shift);
        }));
    return group;
}

QFrame* TF_Preview::createZoomGroup(QWidget* parent) {
    QFrame* group = loweredGroup(parent, QRect(158, 0, 138, 49));
    group->setObjectName(u"Panel3"_qs);
    Label3 = groupCaption(group, u"Zoom"_qs);
    Label3->setObjectName(u"Label3"_qs);

    TarvikComboBox1 = new QComboBox(group);
    TarvikComboBox1->setObjectName(u"TarvikComboBox1"_qs);
    TarvikComboBox1->setToolTip(u"Zoom"_qs);
    TarvikComboBox1->addItem(PageWidthItem.toString());
    TarvikComboBox1->addItem(WholePageItem.toString());
    TarvikComboBox1->addItem(NormalSizeItem.toString());
    for (const ZoomItem& item : PercentItems)
        TarvikComboBox1->addItem(item.text.toString());
    TarvikComboBox1->setGeometry(7, 21, 124, TarvikComboBox1->sizeHint().height());
    // Only the operator's choices change the zoom, not the window setting the item.
    connect(TarvikComboBox1, &QComboBox::activated, this,
            ui::guarded([this](int) { TarvikComboBox1Change(TarvikComboBox1); }));
    return group;
}

void TF_Preview::createViewer() {
    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(u"ppViewer1"_qs);
    ppViewer1->setFocusPolicy(Qt::NoFocus);
    ppViewer1->setPageColor(palette().color(QPalette::Base));
    ppViewer1->setDeadSpace(30);
    ppViewer1->setZoomSetting(report::ReportViewer::ZoomSetting::PageWidth);
    connect(ppViewer1, &report::ReportViewer::pageChanged, this,
            ui::guarded([this](int) { ppViewer1PageChange(ppViewer1); }));
    connect(ppViewer1, &report::ReportViewer::statusChanged, this,
            ui::guarded([this](const QString&) { ppViewer1StatusChange(ppViewer1); }));
}

void TF_Preview::createStatusBar() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(u"Panel1"_qs);
    Panel1->setFixedHeight(15);
    auto* layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(11, 0, 0, 0);
    L_Status = new QLabel(u"..."_qs, Panel1);
    L_Status->setObjectName(u"L_Status"_qs);
    L_Status->setFont(boldFont(font()));
    setTextColor(L_Status, QPalette::WindowText, Qt::black);
    layout->addWidget(L_Status);
    layout->addStretch();
}

void TF_Preview::createPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_qs);
    Imprime1 = menuItem(this, PopupMenu1, u"Imprime"_qs, QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator();
    Irparapgina1 =
        menuItem(this, PopupMenu1, u"Ir para página ..."_qs, QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = menuItem(this, PopupMenu1, u"Zoom"_qs, QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    Sair1 = menuItem(this, PopupMenu1, u"Sair"_qs, QKeySequence(Qt::Key_Escape));
    Imprime1->setObjectName(u"Imprime1"_qs);
    Irparapgina1->setObjectName(u"Irparapgina1"_qs);
    Zoom1->setObjectName(u"Zoom1"_qs);
    Sair1->setObjectName(u"Sair1"_qs);
    connect(Imprime1, &QAction::triggered, this,
            ui::guarded([this](bool) { Imprime1Click(Imprime1); }));
    connect(Irparapgina1, &QAction::triggered, this,
            ui::guarded([this](bool) { Irparapgina1Click(Irparapgina1); }));
    connect(Zoom1, &QAction::triggered, this, ui::guarded([this](bool) { Zoom1Click(Zoom1); }));
    connect(Sair1, &QAction::triggered, this, ui::guarded([this](bool) { Sair1Click(Sair1); }));
}

void TF_Preview::Execute(report::Report& Report) {
    ppViewer1->setReport(&Report);
    // The caller may free the report as soon as Execute is over, whichever way it ends.
    const auto release = qScopeGuard([this] { ppViewer1->setReport(nullptr); });
    exec();
}

void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

void TF_Preview::FormShow(QObject* /*Sender*/) {
    Executed = false;
    TarvikComboBox1->setCurrentIndex(0);
}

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
    if (!Executed) {
        ppViewer1->produce();
        Executed = true;
    }
}

// Goes to the page typed in the box; a value that is not a whole number fails.
void TF_Preview::NumEdit1Exit(QObject* /*Sender*/) {
    const QString text = format::floatToStr(NumEdit1->value());
    bool whole = false;
    const int page = text.toInt(&whole);
    if (!whole)
        throw EConvertError(u"'%1' is not a valid integer value"_qs.arg(text));
    ppViewer1->gotoPage(page);
}

void TF_Preview::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    // The bottom of the page: the scroll range less the visible height.
    const auto bottom = [vertical] {
        return vertical->maximum();
    };
    const bool ctrlOnly =
        (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
        Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        if (vertical->value() != 0) {
            vertical->setValue(vertical->value() - PageKeySteps * vertical->singleStep());
        } else {
            ppViewer1->priorPage();
            vertical->setValue(bottom());
        }
        break;
    case Qt::Key_PageDown:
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
        ppViewer1->setZoomPercentage(100);
    } else {
        for (const ZoomItem& percent : PercentItems) {
            if (item == percent.text)
                ppViewer1->setZoomPercentage(percent.percent);
        }
    }
    NumEdit1->setFocus();
}

void TF_Preview::B_ImprimeClick(QObject* /*Sender*/) {
    ppViewer1->print();
}

void TF_Preview::B_SairClick(QObject* /*Sender*/) {
    close();
}

void TF_Preview::Imprime1Click(QObject* /*Sender*/) {
    B_Imprime->click();
}

void TF_Preview::Irparapgina1Click(QObject* /*Sender*/) {
    NumEdit1->setFocus();
}

void TF_Preview::Zoom1Click(QObject* /*Sender*/) {
    TarvikComboBox1->setFocus();
}

void TF_Preview::Sair1Click(QObject* /*Sender*/) {
    B_Sair->click();
}
