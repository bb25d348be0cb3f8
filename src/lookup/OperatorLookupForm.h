#pragma once

#include "Form.h"
#include "PgStyle.h"
#include "Query.h"

#include <QVariant>

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ui {
class GridColumn;
class Panel;
class PopupMenu;
class RecordGrid;
class SpeedButton;
} // namespace ui

// What the operator lookup dialogs have in common: the OK/Cancel tool bar, the search panel
// (column, operator, text and letter-case rule), the grid of the wrapped statement, the two
// popup menus, and the rewriting of the WHERE and ORDER BY clauses. Each dialog lays out
// its own search button and radio buttons and decides what a search does after it runs.
class OperatorLookupForm : public ui::Form {
    Q_OBJECT

public:
    // The operator part of the search condition ("LIKE :ValorPesquisa", "= :ValorPesquisa").
    QString Predicado(const QString& operador, const QString& valor);

    db::Query Query{QStringLiteral("Data_Base")};

    ui::Panel* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::Panel* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    ui::RecordGrid* DBGrid1;
    ui::PopupMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    ui::PopupMenu* PopupMenu2;
    QAction* Localizar1;

    virtual void FormShow(QObject* Sender) = 0;
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(const ui::GridColumn& Column);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);

protected:
    explicit OperatorLookupForm(QWidget* AOwner);
    ~OperatorLookupForm() override;

    // The dialog's search button handler; Enter in the text and both search items run it.
    virtual void searchClick(QObject* Sender) = 0;
    // Open has chosen whether the search panel shows; the dialog shows its search button.
    virtual void searchPanelShown(bool search) = 0;
    // Takes out of the filled search columns those the user may not search by.
    virtual void pruneSearchColumns() {}

    // The parts are built in a fixed order by the dialog so its tab order stays its own.
    void addToolBar();
    void addSearchPanel(int height, const QStringList& operators);
    void addCaseButtons(const QRect& upper, const QRect& lower, const QRect& asTyped);
    void addGrid();
    void addPopupMenus(const QString& searchCaption, const QString& locateCaption,
                       QWidget* locateTarget);
    // Binds the handlers every dialog has; the search button is bound by the dialog.
    void bindCommonHandlers();

    // Wraps SQL under the WHERE and ORDER BY markers (sorted first by OrderField when not
    // empty), runs the dialog, and returns column ResultField of the chosen row or null.
    QVariant openLookup(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                        pgStyle Style, const QString& OrderField);
    // Rewrites the WHERE clause from the search panel and reopens the rows; the caller
    // shows the hourglass for as long as its whole search takes.
    void runSearch();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
