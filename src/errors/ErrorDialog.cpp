#include "ErrorDialog.h"

#include "ErrorPictures.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "Query.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QToolButton>

TF_Erro* F_Erro = nullptr;

namespace {

// Created at load, before the static layers' initialisers ran: no namespace-scope objects
// with constructors here.
constexpr QRgb navy = 0xFF000080;

QFont formFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

// Lines as a text list takes them: CR LF, LF and CR each end a line, and a break at the end
// opens no further line.
QString asMemoLines(QString text) {
    text.replace(u"\r\n"_qs, u"\n"_qs);
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(u"F_Erro"_qs);
    setWindowTitle(u"Mensagem"_qs);
    setFixedSize(479, 208);
    setFont(formFont());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_qs);
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap::fromImage(drawErrorBackground()));

    Image2 = new QLabel(this);
    Image2->setObjectName(u"Image2"_qs);
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setPixmap(QPixmap::fromImage(drawExclamationSign()));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_qs);
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    // Reading the message with the keyboard needs the caret's selection too.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette memoColours = Memo1->palette();
    memoColours.setColor(QPalette::Text, QColor::fromRgb(navy));
    memoColours.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoColours);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(u"SpeedButton1"_qs);
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText(u"&OK"_qs);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = formFont();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonColours = SpeedButton1->palette();
    buttonColours.setColor(QPalette::ButtonText, QColor::fromRgb(navy));
    SpeedButton1->setPalette(buttonColours);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_qs);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(u"Copiar informações técnicas"_qs);
    Copiarinformaestcnicas1->setObjectName(u"Copiarinformaestcnicas1"_qs);
    Fechar1 = PopupMenu1->addAction(u"Fechar"_qs);
    Fechar1->setObjectName(u"Fechar1"_qs);
    // Enter: the main key and the keypad one are the same key code to the operator.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    // The menu's short-cut works while the memo, which owns the menu, has the focus.
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);

    connect(Memo1, &QWidget::customContextMenuRequested, this,
            ui::guarded([this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); }));
    connect(SpeedButton1, &QToolButton::clicked, this,
            ui::guarded([this](bool) { SpeedButton1Click(SpeedButton1); }));
    connect(Fechar1, &QAction::triggered, this,
            ui::guarded([this](bool) { SpeedButton1Click(Fechar1); }));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            ui::guarded([this](bool) { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); }));

    setFocusProxy(Memo1);
    Memo1->setFocus();
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::Translate(QObject* /*Sender*/, const Exception& E) {
    sMensagemTecnica = E.message();
    showServerWording(E.message());
    exec();
}

void TF_Erro::showServerWording(const QString& message) {
    db::Query query(u"Data_Base"_qs);
    query.setSql({u"select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"_qs});
    query.paramByName(u"1"_qs).setAsString(message);
    query.open();
    Memo1->setPlainText(asMemoLines(query.fieldByName(u"mensagem"_qs).asString()));
}

void TF_Erro::SpeedButton1Click(QObject* /*Sender*/) {
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject* /*Sender*/) {
    const QStringList entries{
        u"****** Mensagem Exibida ******"_qs, memoText(),       QString(),
        u"****** Mensagem Técnica ******"_qs, sMensagemTecnica,
    };
    QString text;
    for (const QString& entry : entries)
        text += entry + u"\r\n"_qs;
    QGuiApplication::clipboard()->setText(text);
}

QString TF_Erro::memoText() const {
    const QTextDocument* document = Memo1->document();
    if (document->isEmpty())
        return QString();
    QString text;
    for (QTextBlock line = document->begin(); line.isValid(); line = line.next())
        text += line.text() + u"\r\n"_qs;
    return text;
}

void TF_Erro::keyPressEvent(QKeyEvent* event) {
    // Esc does nothing: only OK, Enter and "Fechar" leave the dialog.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Erro::showEvent(QShowEvent* event) {
    // Centred on the screen at every showing, as the dialog is placed there by design.
    if (const QScreen* where = screen())
        move(where->geometry().center() - rect().center());
    Memo1->setFocus();
    QDialog::showEvent(event);
}
