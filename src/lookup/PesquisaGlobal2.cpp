/*
 * Builds a search dialog on OperatorLookupForm, adding its own search button and an Enter key in
 * the grid that accepts the row. Open hands its arguments to the base's openLookup, and the base
 * reports through searchPanelShown whether the button is to show. Searches from the button and
 * from the base's handlers meet in B_PesquisaClick, which ends in runSearch.
 */
#include "PesquisaGlobal2.h"

#include "GuardedBinding.h"
#include "GuardedClick.h"
#include "HourglassCursor.h"
#include "LookupGlyphs.h"
#include "LookupSql.h"
#include "Panel.h"
#include "RecordGrid.h"
#include "SpeedButton.h"

#include <QKeyEvent>
#include <QLineEdit>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* AOwner)
    : OperatorLookupForm(AOwner) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setClientSize(705, 440);
    setScreenCentre();

    addToolBar();
    addSearchPanel(58, lookup::operatorsStartingWithContains());
    // Comes after addSearchPanel because the button is a child of Panel1; the order of
    // construction also sets the tab order.
    B_Pesquisa =
        new ui::SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setGeometry(444, 6, 94, 25);
    B_Pesquisa->setGlyph(lookup::glyphs::search());
    addCaseButtons(QRect(8, 34, 90, 17), QRect(100, 34, 90, 17), QRect(192, 34, 90, 17));
    addGrid();
    DBGrid1->installEventFilter(this);
    addPopupMenus(QStringLiteral("&Pesquisar"), QStringLiteral("&Localizar"), Panel1);

    bindCommonHandlers();
    ui::onClick(B_Pesquisa, this, &TF_PesquisaGlobal2::B_PesquisaClick);
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() = default;

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
    // The empty order field means no initial sort.
    return openLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}

void TF_PesquisaGlobal2::searchPanelShown(bool search) {
    B_Pesquisa->setVisible(search);
}

void TF_PesquisaGlobal2::searchClick(QObject* Sender) {
    B_PesquisaClick(Sender);
}

bool TF_PesquisaGlobal2::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        // The key goes by reference, so a handler that sets it to 0 swallows the event.
        // DBGrid1KeyDown leaves it unchanged, so Return and Enter still go on to the base filter.
        ui::runGuarded([&] { DBGrid1KeyDown(DBGrid1, key, keyEvent->modifiers()); });
        if (key == 0)
            return true;
    }
    return OperatorLookupForm::eventFilter(watched, event);
}

void TF_PesquisaGlobal2::FormShow(QObject*) {
    // The edit takes the focus only while the search panel is there.
    if (!Panel1->isHidden())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) {
    // A named local, so the cursor lasts until runSearch has returned or thrown.
    const ui::HourglassCursor hourglass;
    runSearch();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_OKClick(Sender);
}
