#pragma once

#include "Form.h"
#include "Query.h"

#include <QVariant>

#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class GridColumn;
class Panel;
class PopupMenu;
class RecordGrid;
class SpeedButton;
} // namespace ui

// The library's dialog for picking one row of a table. The caller writes the statement
// into Query (its column aliases become the grid's titles), binds every parameter but
// WordSearch, sets ResultField and WordSearch, and calls Open:
//
//     F_PesquisaGlobal->Query.clearSql();
//     F_PesquisaGlobal->Query.addSql(u" SELECT CODIGO_MATERIAL \"Código\", ..."_s);
//     F_PesquisaGlobal->Query.addSql(u"  WHERE NOME LIKE :WordSearch"_s);
//     F_PesquisaGlobal->ResultField = 1;
//     F_PesquisaGlobal->WordSearch = true;
//     const QVariant code = F_PesquisaGlobal->Open(); // null: cancelled
//
// With WordSearch the search panel binds the operator's text, upper-cased, as the pattern
// WordSearch ("%text%", "text%" or "%text" by the match mode, which carries over from one
// use to the next). A title click sorts through SortGridByColumn. Open closes the query;
// the statement and the parameter values stay until the next caller replaces them.
// One instance, F_PesquisaGlobal, lives from load to LibExit.
class TF_PesquisaGlobal : public ui::Form {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget* AOwner = nullptr);
    ~TF_PesquisaGlobal() override;

    // Shows the dialog modally; the chosen row's value of column ResultField (1-based),
    // or null when the operator cancels or chooses from an empty list.
    QVariant Open();
    // The chosen row's value of column `index` (1-based) from the last Open ended with OK.
    // Throws Exception for an index outside the columns.
    QVariant GetResults(int index) const;

    // 1-based position of the column whose value Open returns.
    int ResultField = 0;
    // The search panel is offered and the statement has the parameter WordSearch.
    bool WordSearch = false;

    db::Query Query{QStringLiteral("Data_Base")};

    ui::Panel* Panel_ToolBar;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::Panel* Panel1;
    QLabel* Label1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLineEdit* Word_Search;
    ui::SpeedButton* B_Pesquisa;
    ui::RecordGrid* DBGrid1;
    ui::PopupMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    ui::PopupMenu* PopupMenu2;
    QAction* Pesquisar2;

    void FormShow(QObject* Sender);
    void B_PesquisaClick(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(const ui::GridColumn& Column);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar2Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The search text as the pattern of the checked match mode.
    QString searchPattern() const;

    std::vector<QVariant> Results;
};

// The shared instance; set from load to LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
