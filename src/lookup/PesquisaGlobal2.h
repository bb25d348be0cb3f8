#pragma once

#include "OperatorLookupForm.h"

// The operator lookup dialog that takes everything as arguments of Open: the statement
// (wrapped as a sub-query under the WHERE and ORDER BY markers), the returned column, and,
// in style pgWordSearch, the search column and operator to preselect. The operator filters
// by one column with "Contendo", "Iniciado", "Finalizado" or a comparison and a letter-case
// rule; the value is always bound as the parameter ValorPesquisa. A title click sorts by
// that column, ascending, keeping the search; a search keeps the sort. Enter in the grid
// chooses the row. One instance, F_PesquisaGlobal2, lives from load to LibExit; no screen
// of the library opens it.
class TF_PesquisaGlobal2 : public OperatorLookupForm {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget* AOwner = nullptr);
    ~TF_PesquisaGlobal2() override;

    // The chosen row's value of column ResultField (1-based), or null (cancelled, or OK on
    // an empty list). A statement the database rejects fails out of Open, and so does a
    // ResultField outside the columns when OK is chosen.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style);

    ui::SpeedButton* B_Pesquisa;

    void FormShow(QObject* Sender) override;
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

protected:
    void searchClick(QObject* Sender) override;
    void searchPanelShown(bool search) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The shared instance; set from load to LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
