#pragma once

#include "Form.h"
#include "PgStyle.h"
#include "Query.h"
#include "TableColumn.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;

namespace ui {
struct CustomDrawCell;
class Panel;
class PopupMenu;
class SpeedButton;
class TableView;
} // namespace ui

// The inputs of TF_PesquisaGlobal5Report::Open, back to these defaults after every use.
struct TParametrosPesquisa {
    // The caller's SELECT without ORDER BY; it becomes a sub-query. In multiple choice its
    // first column is the check mark SEL (1 for rows shown ticked).
    QString Sql;
    // 1-based position of the returned column among the columns after SEL (single choice:
    // among all columns).
    QVariant ResultField = 1;
    // 1-based position of the preselected search column and operator.
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3; // "Contendo"
    // The active-flag column (1 active, 0 inactive); empty: "ATIVO" when the statement
    // mentions it.
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch; // the search is offered whatever the value
    // The returned column's value to open on (the caller's current code); null, or a value
    // no row has: the first row.
    QVariant ValorAtual;
    bool utilizaMultiplasSelecao = false;
};

// The lookup dialog that returns its choice as a list of codes. The caller fills
// parametrosPesquisa and calls Open, which wraps the statement in an outer SELECT, shows
// the rows in the suite's table view with a search by one column, operator and letter
// case (the value always bound as the parameter ValorPesquisa), optionally an
// active/inactive filter, and in multiple choice a check mark per row kept in the query's
// cache only:
//
//     F_PesquisaGlobal5Report->parametrosPesquisa.Sql =
//         u" SELECT CODIGO_ALMOXARIFADO \"Código\", NOME , ATIVO  FROM KORVA_MAT.ALMOXARIFADO "_s;
//     if (std::unique_ptr<QStringList> chosen = F_PesquisaGlobal5Report->Open())
//         ... chosen->first() ...
//
// Open returns a new list owned by the caller, or none when the operator cancels or the
// dialog fails (failures inside Open are swallowed). One instance,
// F_PesquisaGlobal5Report, lives from load to LibExit.
class TF_PesquisaGlobal5Report : public ui::Form {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5Report(QWidget* AOwner = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    std::unique_ptr<QStringList> Open();
    // The operator part of the search condition ("LIKE :ValorPesquisa", "= :ValorPesquisa").
    QString Predicado(const QString& operador, const QString& valor);

    TParametrosPesquisa parametrosPesquisa;

    db::Query Query{QStringLiteral("Data_Base")};

    ui::Panel* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    QFrame* ToolButton1; // divider
    ui::SpeedButton* B_Localiza;
    ui::Panel* Panel1;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    ui::Panel* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    ui::TableView* cxGrid1DBTableView1;
    ui::TableColumn grdColunSelecionado;
    ui::TableColumn grdAtivo;
    ui::Panel* pnlMultiplasSelecao;
    ui::SpeedButton* b_SelecionarTodos;
    ui::SpeedButton* b_DesmarcarTodos;
    ui::SpeedButton* b_InverterSelecao;
    ui::PopupMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    ui::PopupMenu* PopupMenu2;
    QAction* Localizar1;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void cxGrid1DBTableView1CustomDrawCell(ui::TableView& Sender, ui::CustomDrawCell& Cell);

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MontarSql();
    void LimparParametros();
    // Sets SEL of every row from the first to the last, then returns to the current row.
    void markEveryRow(const std::function<int(int sel)>& mark);
    // Makes the row whose returned column holds ValorAtual the current one, when one does.
    void goToCurrentValue();
    // Up and Down from the search box move the grid's current row; the focus stays.
    void moveCurrentRow(int key);

    // The search run by FormShow does not accept a single row.
    bool m_showing = false;
};

// The shared instance; set from load to LibExit.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
