/*
 * Provides the common parts of the lookup dialogs, in which the operator searches a query's result
 * and picks a row. The add functions build the widgets and bindCommonHandlers connects them; this
 * must be done before openLookup, which opens the query, runs the dialog and returns one field of
 * the chosen row. While the dialog is open, searches and title clicks rewrite the text of the same
 * Query member and reopen it. Each touches only its own marker's section, so a search keeps the
 * sort and a sort keeps the search.
 */
#include "OperatorLookupForm.h"

#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "HourglassCursor.h"
#include "LookupGlyphs.h"
#include "LookupSql.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "RecordGrid.h"
#include "SpeedButton.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>

namespace {

QRadioButton* caseButton(QWidget* panel, const QString& name, const QString& caption,
                         const QRect& geometry) {
    auto* button = new QRadioButton(caption, panel);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

} // namespace

OperatorLookupForm::OperatorLookupForm(QWidget* AOwner)
    : ui::Form(AOwner) {
    setWindowTitle(QStringLiteral("Pesquisa "));
}

OperatorLookupForm::~OperatorLookupForm() = default;

void OperatorLookupForm::addToolBar() {
    ToolBar1 = new ui::Panel(QStringLiteral("ToolBar1"), this);
    ToolBar1->setColor(Qt::white);
    ToolBar1->setFixedHeight(37);
    alignTop(ToolBar1);
    B_OK = new ui::SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), ToolBar1);
    B_OK->setGeometry(2, 5, 75, 27);
    B_OK->setNavyBold();
    B_OK->setGlyph(lookup::glyphs::ok());
    B_Cancela =
        new ui::SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), ToolBar1);
    B_Cancela->setGeometry(77, 5, 95, 27);
    B_Cancela->setNavyBold();
    B_Cancela->setGlyph(lookup::glyphs::cancel());
}

void OperatorLookupForm::addSearchPanel(int height, const QStringList& operators) {
    Panel1 = new ui::Panel(QStringLiteral("Panel1"), this);
    Panel1->setFixedHeight(height);
    alignTop(Panel1);
    // Stays empty here, since its entries are the query's field names, known only once openLookup
    // has opened it.
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 8, 145, 21);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The controls stand 4 pixels apart: the first box ends at 8 + 145 = 153, this one at 157 + 81
    // = 238, and the edit starts at 242.
    ComboBox2->setGeometry(157, 8, 81, 21);
    ComboBox2->addItems(operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(242, 8, 196, 21);
    // Without the filter, eventFilter would not see Enter typed in this field.
    Word_Search->installEventFilter(this);
}

void OperatorLookupForm::addCaseButtons(const QRect& upper, const QRect& lower,
                                        const QRect& asTyped) {
    RadioMaiuscula =
        caseButton(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), upper);
    // The buttons share Panel1 as parent, so Qt unchecks this one when another is chosen.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula =
        caseButton(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), lower);
    RadioIdentico =
        caseButton(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), asTyped);
}

void OperatorLookupForm::addGrid() {
    DBGrid1 = new ui::RecordGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->setOptions(ui::RecordGrid::Titles | ui::RecordGrid::RowIndicator |
                        ui::RecordGrid::ColumnResize | ui::RecordGrid::ColumnLines |
                        ui::RecordGrid::RowLines | ui::RecordGrid::TabKey |
                        ui::RecordGrid::TitleClick | ui::RecordGrid::TitleHotTrack);
    // The grid shows the Query member itself, so its current row is the one openLookup reads the
    // result from.
    DBGrid1->setDataSet(&Query);
    alignClient(DBGrid1);
}

void OperatorLookupForm::addPopupMenus(const QString& searchCaption, const QString& locateCaption,
                                       QWidget* locateTarget) {
    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), searchCaption, Qt::Key_F3);
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 =
        PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    PopupMenu1->attachTo(this);
    PopupMenu1->attachTo(DBGrid1);
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    // Return is used twice: here it searches from locateTarget, while OK1 above accepts from the
    // form and the grid.
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), locateCaption, Qt::Key_Return);
    PopupMenu2->attachTo(locateTarget);
}

void OperatorLookupForm::bindCommonHandlers() {
    // Uses the pointers set by addToolBar, addGrid and addPopupMenus, so those three must have
    // run.
    ui::onClick(B_OK, this, &OperatorLookupForm::B_OKClick);
    ui::onClick(B_Cancela, this, &OperatorLookupForm::B_CancelaClick);
    connect(DBGrid1, &ui::RecordGrid::dblClicked, this,
            ui::guarded([this] { DBGrid1DblClick(DBGrid1); }));
    connect(DBGrid1, &ui::RecordGrid::titleClicked, this,
            ui::guarded([this](const ui::GridColumn& column) { DBGrid1TitleClick(column); }));
    ui::onClick(Pesquisar1, this, &OperatorLookupForm::Pesquisar1Click);
    ui::onClick(OK1, this, &OperatorLookupForm::OK1Click);
    ui::onClick(Cancela1, this, &OperatorLookupForm::Cancela1Click);
    ui::onClick(Localizar1, this, &OperatorLookupForm::Localizar1Click);
}

QVariant OperatorLookupForm::openLookup(const QString& SQL, int ResultField, int DefaultField,
                                        int DefaultOperator, pgStyle Style,
                                        const QString& OrderField) {
    // Closes the query on every way out, exceptions included. The returned value is computed
    // before this destructor runs, so the field is still readable at that point.
    struct QueryCloser {
        db::Query& query;
        ~QueryCloser() { query.close(); }
    } closer{Query};
    Query.close();
    // Wrapping the caller's statement as a subquery lets conditions and sorts be added without
    // parsing it. They can therefore name only columns of its result, and because names are
    // quoted, letter case has to match as well.
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"),
                      lookup::whereMarker.toString(), lookup::orderByMarker.toString()};
    // The name is quoted with its inner quotes doubled, so it cannot end the identifier.
    if (!OrderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + lookup::quotedName(lookup::trimmed(OrderField));
    Query.setSql(lines);
    Query.open();
    const bool search = Style == pgWordSearch;
    searchPanelShown(search);
    // Panel1 is used for every style, so addSearchPanel is needed even when the search is not
    // offered.
    Panel1->setVisible(search);
    Pesquisar1->setEnabled(search);
    if (search) {
        ComboBox1->clear();
        ComboBox1->addItems(Query.fieldNames());
        // Defaults count from 1: DefaultField 1 selects entry 0, and 0 becomes -1, which selects
        // nothing.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // Comes after the default is set, so DefaultField counts over the full field list.
        pruneSearchColumns();
    }
    // Cancelling yields an invalid QVariant.
    if (showModal() != QDialog::Accepted)
        return QVariant();
    // ResultField counts from 1 as well, in the order of the statement's columns.
    return Query.field(ResultField - 1).value();
}

void OperatorLookupForm::runSearch() {
    // Starts from the current text, which still holds the chosen sort. With upper case, column
    // NOME, "Contendo" and " oleo " typed, the condition becomes WHERE Upper("NOME") LIKE
    // :ValorPesquisa and the bound value "%OLEO%".
    QStringList lines = Query.sql();
    const lookup::LetterCase letterCase = RadioMaiuscula->isChecked() ? lookup::LetterCase::Upper
                                          : RadioMinuscula->isChecked()
                                              ? lookup::LetterCase::Lower
                                              : lookup::LetterCase::AsTyped;
    const QString column = lookup::quotedName(ComboBox1->currentText());
    const QString value = lookup::caseValue(letterCase, Word_Search->text());
    const QString operador = ComboBox2->currentText();
    // The earlier condition is replaced, so successive searches do not narrow each other.
    lookup::replaceWhereClause(lines, QStringLiteral("WHERE ") +
                                          lookup::caseExpression(letterCase, column) + u' ' +
                                          Predicado(operador, value));
    Query.setSql(lines);
    // The parameter belongs to the new text, so it is bound after setSql and before open.
    Query.paramByName(QStringLiteral("ValorPesquisa"))
        .setAsString(lookup::predicateValue(operador, value));
    Query.open();
}

QString OperatorLookupForm::Predicado(const QString& operador, const QString&) {
    // The value is ignored here because runSearch binds it separately.
    return lookup::predicate(operador);
}

void OperatorLookupForm::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    // FormShow runs for shows requested by the program, not when the window system restores the
    // window.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}

bool OperatorLookupForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // The handler gets a copy by reference and sets it to 0 to swallow the key; otherwise the
        // event goes on to the edit.
        int key = keyEvent->key();
        ui::runGuarded([&] { Word_SearchKeyDown(Word_Search, key, keyEvent->modifiers()); });
        if (key == 0)
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void OperatorLookupForm::B_OKClick(QObject*) {
    // Ends the modal loop in openLookup, which reads the result only for this code.
    done(QDialog::Accepted);
}

void OperatorLookupForm::B_CancelaClick(QObject*) {
    done(QDialog::Rejected);
}

void OperatorLookupForm::DBGrid1DblClick(QObject* Sender) {
    B_OKClick(Sender);
}

void OperatorLookupForm::DBGrid1TitleClick(const ui::GridColumn& Column) {
    // Lives to the end of the handler, so it spans the reopening of the query.
    const ui::HourglassCursor hourglass;
    QStringList lines = Query.sql();
    // The previous sort is dropped, so the grid is ordered by the clicked column alone.
    lookup::replaceOrderByClause(lines, lookup::quotedName(Column.fieldName()));
    Query.setSql(lines);
    Query.open();
}

void OperatorLookupForm::Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers) {
    // Covers the main and the keypad Enter. Key is left unchanged, so the edit still receives it.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        searchClick(Sender);
}

void OperatorLookupForm::Pesquisar1Click(QObject* Sender) {
    searchClick(Sender);
}

void OperatorLookupForm::OK1Click(QObject* Sender) {
    // Calls the handler directly, so the state of the B_OK button plays no part.
    B_OKClick(Sender);
}

void OperatorLookupForm::Cancela1Click(QObject* Sender) {
    B_CancelaClick(Sender);
}

void OperatorLookupForm::Localizar1Click(QObject* Sender) {
    searchClick(Sender);
    // With the grid focused, the next Return can accept the row through OK1 instead of searching
    // again.
    DBGrid1->setFocus();
}
