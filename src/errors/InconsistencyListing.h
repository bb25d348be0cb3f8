#pragma once

#include "Query.h"
#include "QueryPipeline.h"
#include "Report.h"
#include "SingleForm5.h"

#include <memory>

class QFrame;
class QPrinter;

namespace report {
class Label;
}
namespace ui {
class SpeedButton;
class TableView;
} // namespace ui

// The accounting inconsistency listing (object F_ProcessarContabilizacaoInconsistencia):
// every row of KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO in a table view with a count in its
// footer, and B_Imprime printing the same rows, in the grid's order, as the listing
// Relatorio headed by the company and the period. The error dialog creates one for each
// refused posting of the online accounting and releases it after showing it.
//
// Q_Inconsistencia opens when the screen is made: a failure there fails the creation. A
// failure of FormCreate's own queries is reported and leaves the company or period line
// empty.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT

public:
    // Where Relatorio's output goes when it is printed.
    enum class DeviceType { Screen, Printer };

    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* AOwner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender);
    void RelatorioBeforePrint(QObject* Sender);

    // The printer Relatorio prints on: the default printer, made on first use.
    QPrinter& RelatorioPrinter();

    QFrame* ToolButton1; // divider
    ui::SpeedButton* B_Imprime;
    // The suite's grid and its one table view are a single widget here.
    ui::TableView* cxGrid1DBTableView1;

    db::Query Q_Inconsistencia{u"Data_Base"_qs};
    QueryPipeline Q_Relatorio{u"Q_Relatorio"_qs, Q_Inconsistencia};
    report::Report Relatorio;
    DeviceType RelatorioDeviceType = DeviceType::Screen;
    report::Label* pplbEmpresa;
    report::Label* pplbPeriodo;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

private:
    void buildGrid();
    void buildRelatorio();

    std::unique_ptr<QPrinter> m_printer;
};
