#include "PesquisaGlobal5.h"

#include "GuardedBinding.h"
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

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

QRadioButton* caseButton(QWidget* panel, const QString& name, const QString& caption, int top) {
    auto* button = new QRadioButton(caption, panel);
    button->setObjectName(name);
    button->setGeometry(446, top, 88, 16);
    return button;
}

ui::SpeedButton* toolButton(QWidget* bar, const QString& name, const QString& caption,
                            const QIcon& glyph, int left, int width) {
    auto* button = new ui::SpeedButton(name, caption, bar);
    button->setGeometry(left, 5, width, 27);
    button->setNavyBold();
    button->setGlyph(glyph);
    return button;
}

bool isRowId(const QString& name) {
    return name.toUpper() == u"ROWID";
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* AOwner)
    : ui::Form(AOwner) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setClientSize(540, 438);
    setDesignedPosition(QPoint(209, 128));

    ToolBar1 = new ui::Panel(QStringLiteral("ToolBar1"), this);
    ToolBar1->setColor(Qt::white);
    ToolBar1->setFixedHeight(37);
    alignTop(ToolBar1);
    B_OK = toolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), lookup::glyphs::ok(),
                      2, 75);
    B_Cancela = toolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                           lookup::glyphs::cancel(), 77, 95);
    B_Localiza = toolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                            lookup::glyphs::search(), 180, 100);
    B_Localiza->setHint(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);

    Panel1 = new ui::Panel(QStringLiteral("Panel1"), this);
    Panel1->setFixedHeight(56);
    alignTop(Panel1);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 8, 145, 21);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(157, 8, 81, 21);
    ComboBox2->addItems(lookup::operatorsStartingWithStarts());
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setGeometry(242, 8, 196, 21);
    Word_Search->installEventFilter(this);
    RadioMaiuscula =
        caseButton(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"), 3);
    RadioMaiuscula->setChecked(true);
    RadioMinuscula =
        caseButton(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"), 19);
    RadioIdentico =
        caseButton(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"), 35);

    DBGrid1 = new ui::RecordGrid(QStringLiteral("DBGrid1"), this);
    DBGrid1->setOptions(ui::RecordGrid::Titles | ui::RecordGrid::RowIndicator |
                        ui::RecordGrid::ColumnResize | ui::RecordGrid::ColumnLines |
                        ui::RecordGrid::RowLines | ui::RecordGrid::TabKey |
                        ui::RecordGrid::TitleClick | ui::RecordGrid::TitleHotTrack);
    DBGrid1->setDataSet(&Query);
    alignClient(DBGrid1);
    Query.setAfterOpen(ui::guarded([this](db::Query& dataSet) { QueryAfterOpen(dataSet); }));

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Pesquisar1 =
        PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), Qt::Key_F3);
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 =
        PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    PopupMenu1->attachTo(this);
    PopupMenu1->attachTo(DBGrid1);
    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                     Qt::Key_Return);
    PopupMenu2->attachTo(Word_Search);

    connect(B_OK, &ui::SpeedButton::clicked, this, ui::guarded([this](bool) { B_OKClick(B_OK); }));
    connect(B_Cancela, &ui::SpeedButton::clicked, this,
            ui::guarded([this](bool) { B_CancelaClick(B_Cancela); }));
    connect(B_Localiza, &ui::SpeedButton::clicked, this,
            ui::guarded([this](bool) { B_LocalizaClick(B_Localiza); }));
    connect(DBGrid1, &ui::RecordGrid::dblClicked, this,
            ui::guarded([this] { DBGrid1DblClick(DBGrid1); }));
    connect(DBGrid1, &ui::RecordGrid::titleClicked, this,
            ui::guarded([this](const ui::GridColumn& column) { DBGrid1TitleClick(column); }));
    connect(Word_Search, &QLineEdit::textChanged, this,
            ui::guarded([this](const QString&) { Word_SearchChange(Word_Search); }));
    connect(Pesquisar1, &QAction::triggered, this,
            ui::guarded([this](bool) { Pesquisar1Click(Pesquisar1); }));
    connect(OK1, &QAction::triggered, this, ui::guarded([this](bool) { OK1Click(OK1); }));
    connect(Cancela1, &QAction::triggered, this,
            ui::guarded([this](bool) { Cancela1Click(Cancela1); }));
    connect(Localizar1, &QAction::triggered, this,
            ui::guarded([this](bool) { Localizar1Click(Localizar1); }));
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    struct QueryCloser {
        db::Query& query;
        ~QueryCloser() { query.close(); }
    } closer{Query};
    Query.close();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"),
                      lookup::whereMarker.toString(), lookup::orderByMarker.toString()};
    // The name is quoted with its inner quotes doubled, so it cannot end the identifier.
    if (!OrderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + lookup::quotedName(lookup::trimmed(OrderField));
    Query.setSql(lines);
    Query.open();
    const bool search = Style == pgWordSearch;
    B_Localiza->setVisible(search);
    Panel1->setVisible(search);
    Pesquisar1->setEnabled(search);
    m_openedForSearching = search;
    if (search) {
        ComboBox1->clear();
        ComboBox1->addItems(Query.fieldNames());
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (!isRowId(ComboBox1->itemText(i)))
                continue;
            const bool wasSelected = ComboBox1->currentIndex() == i;
            ComboBox1->removeItem(i);
            if (wasSelected)
                ComboBox1->setCurrentIndex(-1);
            break;
        }
    }
    if (showModal() != QDialog::Accepted)
        return QVariant();
    return Query.field(ResultField - 1).value();
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString&) {
    return lookup::predicate(operador);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* event) {
    ui::Form::showEvent(event);
    if (!event->spontaneous())
        ui::runGuarded([this] { FormShow(this); });
}

bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Word_Search && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        ui::runGuarded([&] { Word_SearchKeyDown(Word_Search, key, keyEvent->modifiers()); });
        if (key == 0)
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

void TF_PesquisaGlobal5::FormShow(QObject*) {
    if (m_openedForSearching) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_OKClick(QObject*) {
    done(QDialog::Accepted);
}

void TF_PesquisaGlobal5::B_CancelaClick(QObject*) {
    done(QDialog::Rejected);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    const ui::HourglassCursor hourglass;
    QStringList lines = Query.sql();
    const lookup::LetterCase letterCase = RadioMaiuscula->isChecked() ? lookup::LetterCase::Upper
                                          : RadioMinuscula->isChecked()
                                              ? lookup::LetterCase::Lower
                                              : lookup::LetterCase::AsTyped;
    const QString column = lookup::quotedName(ComboBox1->currentText());
    const QString value = lookup::caseValue(letterCase, Word_Search->text());
    const QString operador = ComboBox2->currentText();
    lookup::replaceWhereClause(lines, QStringLiteral("WHERE ") +
                                          lookup::caseExpression(letterCase, column) + u' ' +
                                          Predicado(operador, value));
    Query.setSql(lines);
    Query.paramByName(QStringLiteral("ValorPesquisa"))
        .setAsString(lookup::predicateValue(operador, value));
    Query.open();
    if (Query.isEmpty())
        return;
    Query.first();
    Query.next();
    if (Query.eof())
        B_OKClick(B_OK);
    else
        Query.first();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject* Sender) {
    B_OKClick(Sender);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const ui::GridColumn& Column) {
    const ui::HourglassCursor hourglass;
    QStringList lines = Query.sql();
    lookup::replaceOrderByClause(lines, lookup::quotedName(Column.fieldName()));
    Query.setSql(lines);
    Query.open();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*) {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_LocalizaClick(Sender);
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::Query&) {
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        if (isRowId(DBGrid1->column(c).fieldName()))
            DBGrid1->column(c).setVisible(false);
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject* Sender) {
    B_LocalizaClick(Sender);
}

void TF_PesquisaGlobal5::OK1Click(QObject* Sender) {
    B_OKClick(Sender);
}

void TF_PesquisaGlobal5::Cancela1Click(QObject* Sender) {
    B_CancelaClick(Sender);
}

void TF_PesquisaGlobal5::Localizar1Click(QObject* Sender) {
    B_LocalizaClick(Sender);
    DBGrid1->setFocus();
}
