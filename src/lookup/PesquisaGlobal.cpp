/*
 * Runs a modal dialog in which the operator picks one row of the statement the caller has put into
 * Query. Open shows the form, showEvent leads to FormShow, and FormShow binds the pattern when
 * WordSearch is set and then opens the rows. Later searches bind a new pattern and reopen the same
 * Query. Accepting ends showModal, after which Open copies the current row into Results and closes
 * Query, so GetResults works from the copy.
 */
#include "PesquisaGlobal.h"

#include "Fonts.h"
#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "LookupGlyphs.h"
#include "LookupSql.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "RecordGrid.h"
#include "SortGridByColumn.h"
#include "SpeedButton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

// Qt makes radio buttons with the same parent exclude each other, so the three modes need no
// button group as long as they share one panel.
QRadioButton* modeButton(QWidget* panel, const QString& name, const QString& caption,
                         const QString& hint, int left) {
    auto* button = new QRadioButton(caption, panel);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setFont(ui::mappedFont(u"Times New Roman", 13, false, true));
    button->setGeometry(left, 6, 100, 17);
    return button;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* AOwner)
    : ui::Form(AOwner) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setClientSize(426, 336);
    setScreenCentre();

    Panel_ToolBar = new ui::Panel(QStringLiteral("Panel_ToolBar"), this);
    Panel_ToolBar->setColor(Qt::white);
    Panel_ToolBar->setFixedHeight(37);
    alignTop(Panel_ToolBar);
    B_OK = new ui::SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), Panel_ToolBar);
    B_OK->setGeometry(2, 5, 75, 27);
    B_OK->setNavyBold();
    B_OK->setGlyph(lookup::glyphs::ok());
    B_Cancela =
        new ui::SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), Panel_ToolBar);
    B_Cancela->setGeometry(77, 5, 95, 27);
    B_Cancela->setNavyBold();
    B_Cancela->setGlyph(lookup::glyphs::cancel());

    Panel1 = new ui::Panel(QStringLiteral("Panel1"), this);
    Panel1->setFixedHeight(62);
    alignTop(Panel1);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 7, 95, 15);
    RadioButton1 =
        modeButton(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                   QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"), 104);
    RadioButton1->setChecked(true);
    RadioButton2 =
        modeButton(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                   QStringLiteral("Considera o início do campo para executar a pesquisa"), 190);
    RadioButton3 =
        modeButton(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                   QStringLiteral("Considera o final do campo para executar a pesquisa"), 290);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(8, 32, 311, 21);
    B_Pesquisa =
        new ui::SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setGeometry(324, 30, 94, 25);
    B_Pesquisa->setGlyph(lookup::glyphs::search());

    DBGrid1 = new ui::RecordGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->setOptions(ui::RecordGrid::Titles | ui::RecordGrid::RowIndicator |
                        ui::RecordGrid::ColumnResize | ui::RecordGrid::ColumnLines |
                        ui::RecordGrid::RowLines | ui::RecordGrid::TabKey |
                        ui::RecordGrid::TitleClick | ui::RecordGrid::TitleHotTrack);
    QFont titleFont = font();
    titleFont.setBold(true);
    DBGrid1->setTitleFont(titleFont);
    DBGrid1->setDataSet(&Query);
    alignClient(DBGrid1);

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Pesquisar1 =
        PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), Qt::Key_F3);
    PopupMenu1->addSeparator();
    // Return is also the key of Pesquisar2 below. The menus are attached to different widgets: the
    // grid's item accepts the row, the search panel's item searches.
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 =
        PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    PopupMenu1->attachTo(DBGrid1);
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    Pesquisar2 = PopupMenu2->addItem(QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"),
                                     Qt::Key_Return);
    PopupMenu2->attachTo(Panel1);

    ui::onClick(B_OK, this, &TF_PesquisaGlobal::B_OKClick);
    ui::onClick(B_Cancela, this, &TF_PesquisaGlobal::B_CancelaClick);
    ui::onClick(B_Pesquisa, this, &TF_PesquisaGlobal::B_PesquisaClick);
    connect(DBGrid1, &ui::RecordGrid::dblClicked, this,
            ui::guarded([this] { DBGrid1DblClick(DBGrid1); }));
    connect(DBGrid1, &ui::RecordGrid::titleClicked, this,
            ui::guarded([this](const ui::GridColumn& column) { DBGrid1TitleClick(column); }));
    ui::onClick(Pesquisar1, this, &TF_PesquisaGlobal::Pesquisar1Click);
    ui::onClick(OK1, this, &TF_PesquisaGlobal::OK1Click);
    ui::onClick(Cancela1, this, &TF_PesquisaGlobal::Cancela1Click);
    ui::onClick(Pesquisar2, this, &TF_PesquisaGlobal::Pesquisar2Click);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

QVariant TF_PesquisaGlobal::Open() {
    // Closes Query on every way out, the cancel return and an exception included. Locals are
    // destroyed after the return value is made, so the fields can still be read below.
    struct QueryCloser {
        db::Query& query;
        ~QueryCloser() { query.close(); }
    } closer{Query};
    if (showModal() != QDialog::Accepted)
        return QVariant();
    // ResultField counts from 1 and the fields from 0, so ResultField 1 reads field 0.
    const QVariant result = Query.field(ResultField - 1).value();
    // Replaced only after an accepted dialog; a cancelled one returns above and leaves the values
    // of the earlier choice.
    Results.clear();
    for (int i = 0; i < Query.fieldCount(); ++i)
        Results.push_back(Query.field(i).value());
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    // Before the first accepted Open there are no values, so every index throws. The message gives
    // the zero-based position: with 3 columns, index 4 reports 3 and index 0 reports -1.
    if (index < 1 || index > int(Results.size()))
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index - 1));
    return Results[size_t(index - 1)];
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the search text and the rows from being reset in the middle of
    // a choice.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}

// Typing ana gives %ANA%, ANA% or %ANA by mode. An empty text leaves only wildcards (%% or %),
// which match any non-null text. Only the typed text is upper-cased here; folding the case of the
// column is up to the statement.
QString TF_PesquisaGlobal::searchPattern() const {
    const QString v = lookup::trimmed(Word_Search->text()).toUpper();
    if (RadioButton2->isChecked())
        return v + u'%';
    if (RadioButton3->isChecked())
        return u'%' + v;
    return u'%' + v + u'%';
}

void TF_PesquisaGlobal::FormShow(QObject*) {
    // Without WordSearch the statement has no such parameter, and B_PesquisaClick binds it
    // unconditionally, so the menu search has to be off.
    Pesquisar1->setEnabled(WordSearch);
    // Cleared before the pattern is built, so the first listing is unfiltered whatever was typed
    // last time; the checked mode is kept.
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        Query.paramByName(QStringLiteral("WordSearch")).setAsString(searchPattern());
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*) {
    // The value has to be bound before the open that uses it; closing first makes that open run
    // the statement again.
    Query.paramByName(QStringLiteral("WordSearch")).setAsString(searchPattern());
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::B_OKClick(QObject*) {
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal::B_CancelaClick(QObject*) {
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject* Sender) {
    B_OKClick(Sender);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(const ui::GridColumn& Column) {
    SortGridByColumn(*DBGrid1, Column);
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject* Sender) {
    B_PesquisaClick(Sender);
}

void TF_PesquisaGlobal::OK1Click(QObject* Sender) {
    B_OKClick(Sender);
}

void TF_PesquisaGlobal::Cancela1Click(QObject* Sender) {
    B_CancelaClick(Sender);
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject* Sender) {
    B_PesquisaClick(Sender);
    // The focus moves only after the search has run, so the next Return goes to the grid and its
    // OK item instead of searching again.
    DBGrid1->setFocus();
}
