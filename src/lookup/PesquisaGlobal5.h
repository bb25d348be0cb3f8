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

// The grid variant of the operator lookup dialog (see TF_PesquisaGlobal2). It differs in
// its layout and operator order ("Iniciado" first), takes an initial ORDER BY column,
// removes a ROWID column from the search columns and hides it in the grid, enables its
// search button only while there is a search text, and accepts a search that finds exactly
// one row at once. One instance, F_PesquisaGlobal5, lives from load to LibExit; no screen
// of the library opens it.
class TF_PesquisaGlobal5 : public ui::Form {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget* AOwner = nullptr);
    ~TF_PesquisaGlobal5() override;

    // As TF_PesquisaGlobal2::Open; `OrderField`, when not empty, is the column the rows are
    // first sorted by.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString& OrderField);
    QString Predicado(const QString& operador, const QString& valor);

    db::Query Query{QStringLiteral("Data_Base")};

    ui::Panel* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Localiza;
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

    void FormShow(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(const ui::GridColumn& Column);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void QueryAfterOpen(db::Query& DataSet);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Open was called with the search panel: FormShow gives the search text the focus.
    bool m_openedForSearching = false;
};

// The shared instance; set from load to LibExit.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
