#pragma once

#include "OperatorLookupForm.h"

// The grid variant of the operator lookup dialog (see TF_PesquisaGlobal2). It differs in
// its layout and operator order ("Iniciado" first), takes an initial ORDER BY column,
// removes a ROWID column from the search columns and hides it in the grid, enables its
// search button only while there is a search text, and accepts a search that finds exactly
// one row at once. One instance, F_PesquisaGlobal5, lives from load to LibExit; no screen
// of the library opens it.
class TF_PesquisaGlobal5 : public OperatorLookupForm {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget* AOwner = nullptr);
    ~TF_PesquisaGlobal5() override;

    // As TF_PesquisaGlobal2::Open; `OrderField`, when not empty, is the column the rows are
    // first sorted by.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField);

    ui::SpeedButton* B_Localiza;

    void FormShow(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void QueryAfterOpen(db::Query& DataSet);

protected:
    void searchClick(QObject* Sender) override;
    void searchPanelShown(bool search) override;
    void pruneSearchColumns() override;

private:
    // Open was called with the search panel: FormShow gives the search text the focus.
    bool m_openedForSearching = false;
};

// The shared instance; set from load to LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
