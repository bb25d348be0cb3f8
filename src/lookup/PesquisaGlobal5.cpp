/*
 * Builds a search dialog on OperatorLookupForm that accepts by itself when a search finds a single
 * row. B_LocalizaClick runs the base's runSearch and then probes Query for a second row. A column
 * named ROWID is kept from the operator in two places: pruneSearchColumns drops it from the search
 * columns, and QueryAfterOpen hides it in the grid.
 */
#include "PesquisaGlobal5.h"

#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "HourglassCursor.h"
#include "LookupGlyphs.h"
#include "LookupSql.h"
#include "Panel.h"
#include "RecordGrid.h"
#include "SpeedButton.h"

#include <QComboBox>
#include <QLineEdit>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

bool isRowId(const QString& name) {
    return name.toUpper() == u"ROWID";
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* AOwner)
    : OperatorLookupForm(AOwner) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setClientSize(540, 438);
    setDesignedPosition(QPoint(209, 128));

    addToolBar();
    B_Localiza =
        new ui::SpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), ToolBar1);
    B_Localiza->setGeometry(180, 5, 100, 27);
    B_Localiza->setNavyBold();
    B_Localiza->setGlyph(lookup::glyphs::search());
    B_Localiza->setHint(QStringLiteral("Localiza um registro"));
    // The search text starts empty; Word_SearchChange enables the button once there is a character
    // in it.
    B_Localiza->setEnabled(false);
    addSearchPanel(56, lookup::operatorsStartingWithStarts());
    addCaseButtons(QRect(446, 3, 88, 16), QRect(446, 19, 88, 16), QRect(446, 35, 88, 16));
    addGrid();
    // Runs after each open, so the column is hidden again when a search reopens the rows.
    Query.setAfterOpen(ui::guarded([this](db::Query& dataSet) { QueryAfterOpen(dataSet); }));
    addPopupMenus(QStringLiteral("&Localizar"), QStringLiteral("Localizar"), Word_Search);

    bindCommonHandlers();
    ui::onClick(B_Localiza, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    connect(Word_Search, &QLineEdit::textChanged, this,
            ui::guarded([this](const QString&) { Word_SearchChange(Word_Search); }));
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() = default;

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
    return openLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::searchPanelShown(bool search) {
    B_Localiza->setVisible(search);
    // Kept for FormShow, which chooses the focus when the dialog appears.
    m_openedForSearching = search;
}

void TF_PesquisaGlobal5::pruneSearchColumns() {
    for (int i = ComboBox1->count() - 1; i >= 0; --i) {
        if (!isRowId(ComboBox1->itemText(i)))
            continue;
        // Read before the removal, because QComboBox moves the selection to a neighbour when its
        // current item goes. Setting -1 then leaves no column selected instead of one nobody
        // chose.
        const bool wasSelected = ComboBox1->currentIndex() == i;
        ComboBox1->removeItem(i);
        if (wasSelected)
            ComboBox1->setCurrentIndex(-1);
        // At most one item is removed, the last match in the list.
        break;
    }
}

void TF_PesquisaGlobal5::searchClick(QObject* Sender) {
    B_LocalizaClick(Sender);
}

void TF_PesquisaGlobal5::FormShow(QObject*) {
    if (m_openedForSearching) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    const ui::HourglassCursor hourglass;
    runSearch();
    // A search that finds exactly one row chooses it at once.
    if (Query.isEmpty())
        return;
    Query.first();
    // Stepping past the first row tells one row from several without counting. With one row eof is
    // true and the dialog is accepted; with two or more it is false and the cursor returns to the
    // first.
    Query.next();
    if (Query.eof())
        B_OKClick(B_OK);
    else
        Query.first();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*) {
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::Query&) {
    for (int c = 0; c < DBGrid1->columnCount(); ++c)
        if (isRowId(DBGrid1->column(c).fieldName()))
            DBGrid1->column(c).setVisible(false);
}
