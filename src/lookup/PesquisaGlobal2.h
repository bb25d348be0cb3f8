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

// The operator lookup dialog that takes everything as arguments of Open: the statement
// (wrapped as a sub-query under the WHERE and ORDER BY markers), the returned column, and,
// in style pgWordSearch, the search column and operator to preselect. The operator filters
// by one column with "Contendo", "Iniciado", "Finalizado" or a comparison and a letter-case
// rule; the value is always bound as the parameter ValorPesquisa. A title click sorts by
// that column, ascending, keeping the search; a search keeps the sort. One instance,
// F_PesquisaGlobal2, lives from load to LibExit; no screen of the library opens it.
class TF_PesquisaGlobal2 : public ui::Form {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget* AOwner = nullptr);
    ~TF_PesquisaGlobal2() override;

    // The chosen row's value of column ResultField (1-based), or null (cancelled, or OK on
    // an empty list). A statement the database rejects fails out of Open, and so does a
    // ResultField outside the columns when OK is chosen.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style);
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
    ui::SpeedButton* B_Pesquisa;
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
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DBGrid1TitleClick(const ui::GridColumn& Column);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The shared instance; set from load to LibExit.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
