#include "ErrorDialog.h"

#include "Application.h"
#include "ErrorPictures.h"
#include "Exception.h"
#include "Fonts.h"
#include "GuardedClick.h"
#include "InconsistencyListing.h"
#include "PopupMenu.h"
#include "Query.h"
#include "SpeedButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>

TF_Erro* F_Erro = nullptr;

namespace {

// Runs an anonymous block on Data_Base in a statement of its own.
void runBlock(const QString& text) {
    db::Query block(u"Data_Base"_qs);
    block.setSql({text});
    block.execSql();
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
    : ui::Form(parent) {
    setObjectName(u"F_Erro"_qs);
    // No border and no title bar, hence no close box either.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(u"Mensagem"_qs);
    setFixedSize(479, 208);
    setScreenCentre();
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
    // Reading the message with the keyboard needs the caret's selection too, but a blinking
    // caret in a message reads as a place to type: it is not drawn.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setCursorWidth(0);
    QPalette memoColours = Memo1->palette();
    memoColours.setColor(QPalette::Text, ui::navy());
    memoColours.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memoColours);

    SpeedButton1 = new ui::SpeedButton(u"SpeedButton1"_qs, u"&OK"_qs, this);
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setNavyBold();
    SpeedButton1->setCursor(Qt::PointingHandCursor);

    PopupMenu1 = new ui::PopupMenu(u"PopupMenu1"_qs, this);
    Copiarinformaestcnicas1 =
        PopupMenu1->addItem(u"Copiarinformaestcnicas1"_qs, u"Copiar informações técnicas"_qs);
    // Enter closes the dialog: the memo holding the focus owns this menu.
    Fechar1 = PopupMenu1->addItem(u"Fechar1"_qs, u"Fechar"_qs, QKeySequence(Qt::Key_Return));
    PopupMenu1->attachTo(Memo1);

    ui::onClick(SpeedButton1, this, &TF_Erro::SpeedButton1Click);
    ui::onClick(Fechar1, this, &TF_Erro::SpeedButton1Click);
    ui::onClick(Copiarinformaestcnicas1, this, &TF_Erro::Copiarinformaestcnicas1Click);

    setFocusProxy(Memo1);
    Memo1->setFocus();
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::Translate(QObject* /*Sender*/, const Exception& E) {
    if (E.message().contains(u"CTB_ONLINE"_qs, Qt::CaseSensitive)) {
        recordAndListInconsistencies();
        return;
    }
    sMensagemTecnica = E.message();
    showServerWording(E.message());
    showModal();
}

void TF_Erro::showServerWording(const QString& message) {
    db::Query query(u"Data_Base"_qs);
    query.setSql({u"select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"_qs});
    query.paramByName(u"1"_qs).setAsString(message);
    query.open();
    Memo1->setPlainText(asMemoLines(query.fieldByName(u"mensagem"_qs).asString()));
}

void TF_Erro::recordAndListInconsistencies() {
    runBlock(u"BEGIN"_qs + u"  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"_qs +
             u"END;"_qs);
    QPointer<TF_ProcessarContabilizacaoInconsistencia> listing;
    std::exception_ptr failure;
    try {
        listing = TF_Global_Form5::create<TF_ProcessarContabilizacaoInconsistencia>();
        if (ui::Application* application = ui::Application::instance())
            application->adopt(listing.data());
        listing->Q_Inconsistencia.close();
        listing->Q_Inconsistencia.open();
        if (!listing->Q_Inconsistencia.isEmpty())
            listing->showModal();
    } catch (...) {
        failure = std::current_exception();
    }
    if (listing)
        listing->deleteLater();
    // The server's record is cleared whatever happened to the listing; a failure here is
    // the one that leaves, as from a finally block.
    runBlock(u"BEGIN"_qs + u"  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"_qs +
             u"  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"_qs + u"END;"_qs);
    if (failure)
        std::rethrow_exception(failure);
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

void TF_Erro::showEvent(QShowEvent* event) {
    // The memo holds the focus whenever the dialog is open, so Enter reaches its menu.
    Memo1->setFocus();
    ui::Form::showEvent(event);
}
