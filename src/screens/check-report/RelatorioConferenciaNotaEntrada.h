#pragma once

#include "PrintForm.h"
#include "Query.h"
#include "QueryPipeline.h"
#include "Report.h"

#include <QtGlobal>

#include <functional>

class QCheckBox;
class QDate;
class QLabel;

namespace report {
class DBMemo;
class DBText;
class Image;
class Label;
class SubReport;
} // namespace report
namespace ui {
class CurrencyEdit;
class DBLookupComboBox;
class DateEdit;
class SpeedButton;
} // namespace ui

// One incoming invoice as the check report selects it.
struct InvoiceKey {
    int company = 0;
    qint64 supplier = 0;
    qint64 number = 0; // the invoice's own number (NOTA_ENTRADA)
    qint64 category = 0;
};

// The incoming-invoice check report "Conferência Notas Entrada" (ppRelatorio: per invoice
// the header with supplier, bank and invoice figures, the tax summary, orders and due
// dates, the item lines with their taxes and cost objects, item totals and the financial
// distribution) and, shown as a screen (object F_Relatorio_Conferencia_Nota_Entrada), its
// parameter screen: company, supplier, category, invoice number, entry period and whether
// invoices without items print. Both print buttons reach B_VisualizaClick through the
// base's guard.
//
// A caller prints one invoice's check report without showing the screen:
//
//     const InvoiceKey invoice{company, supplier, number, category};
//     TF_Relatorio_Conferencia_Nota_Entrada::printInvoice(invoice, entryDay);    // a preview
//     TF_Relatorio_Conferencia_Nota_Entrada::printInvoice(invoice, entryDay, file); // a PDF
//
// The band events refresh the three sub-report queries from Q_Relatorio's current row.
class TF_Relatorio_Conferencia_Nota_Entrada : public TF_Print_Form {
    Q_OBJECT

public:
    enum class DeviceType { Screen, Printer };

    explicit TF_Relatorio_Conferencia_Nota_Entrada(QWidget* AOwner = nullptr);
    ~TF_Relatorio_Conferencia_Nota_Entrada() override;

    // The check report of `invoice` over its entry day (the day whole), without the parameter
    // screen: in a preview window (the operator told when nothing matches), or written to
    // `pdfFile` as PDF when one is given (Exception when nothing matches, and no file). The
    // form lives for this call only.
    static void printInvoice(const InvoiceKey& invoice, const QDate& entryDay,
                             const QString& pdfFile = QString());

    // Reopens the company list and chooses `codigoEmpresa` in it (no text when it is not
    // one of the session user's companies).
    void SelecionarEmpresa(int codigoEmpresa);
    // Closes Q_Relatorio and gives it the with-items statement, or the all-invoices one.
    void PrepararRelatorio(bool semItens);
    // Shows the report of the open Q_Relatorio in a preview window owned by this form, or
    // prints it through the print dialog; tells the operator and aborts silently when it
    // has no rows. Q_Relatorio is closed afterwards, on every path.
    void Executar(DeviceType device);

    // Screen controls.
    QLabel* Label8;
    ui::DBLookupComboBox* DBLookupComboBox1;
    QLabel* Label2;
    ui::CurrencyEdit* Edit1;
    ui::SpeedButton* b_fornecedor;
    QLabel* Label3;
    QLabel* Label6;
    ui::CurrencyEdit* Edit3;
    ui::SpeedButton* SpeedButton1;
    QLabel* Label7;
    QLabel* Label4;
    ui::CurrencyEdit* Edit2;
    ui::SpeedButton* b_nota;
    QLabel* Label5;
    QLabel* Label1;
    ui::DateEdit* DateEdit1;
    ui::DateEdit* DateEdit2;
    QCheckBox* CheckBox1;

    // Queries. Q_RelatorioBackup, Q_RelatorioSemItens, Q_Nota_Entrada_Custo and
    // Q_Custo_Titulo_Pagar only hold statement texts that are copied into the others.
    db::Query Q_Empresa{QStringLiteral("Data_Base")};
    db::Query Q_Relatorio{QStringLiteral("Data_Base")};
    db::Query Q_RelatorioBackup{QStringLiteral("Data_Base")};
    db::Query Q_RelatorioSemItens{QStringLiteral("Data_Base")};
    db::Query Q_Tributacao{QStringLiteral("Data_Base")};
    db::Query Q_Resumo_Distribuicao{QStringLiteral("Data_Base")};
    db::Query Q_Nota_Entrada_Custo{QStringLiteral("Data_Base")};
    db::Query Q_Custo_Titulo_Pagar{QStringLiteral("Data_Base")};
    db::Query Q_Objeto_Custo_Empenho{QStringLiteral("Data_Base")};
    QueryPipeline ppBDEPipeline1{QStringLiteral("ppBDEPipeline1"), Q_Relatorio};
    QueryPipeline ppBDEPipeline2{QStringLiteral("ppBDEPipeline2"), Q_Resumo_Distribuicao};
    QueryPipeline ppBDEPipeline3{QStringLiteral("ppBDEPipeline3"), Q_Tributacao};
    QueryPipeline ppBDEPipeline4{QStringLiteral("ppBDEPipeline4"), Q_Objeto_Custo_Empenho};

    // The report and the elements its events and callers change.
    report::Report ppRelatorio;
    DeviceType ppRelatorioDeviceType = DeviceType::Screen;
    report::Image* ppImage1;
    report::Label* ppLabel2; // company
    report::Label* ppLabel3; // supplier
    report::Label* ppLabel4; // category
    report::Label* ppLabel5; // invoice
    report::Label* ppLabel6; // period
    report::Label* ppLabel30;
    report::Label* ppLabel31;
    report::Label* ppLabel32;
    report::Label* ppNomeUsuario;
    report::DBMemo* ppDBMemo1;
    report::DBMemo* ppDBMemo2;
    report::DBText* ppDBText33;
    report::DBMemo* ppDBText48;
    report::SubReport* ppSubReport1; // financial distribution
    report::SubReport* ppSubReport2; // tax summary
    report::SubReport* ppSubReport3; // cost objects per item

    void FormShow(QObject* Sender) override;
    void B_VisualizaClick(QObject* Sender) override;
    void b_fornecedorClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void b_notaClick(QObject* Sender);
    void Edit1Exit(QObject* Sender);
    void Edit3Exit(QObject* Sender);
    void Edit2Exit(QObject* Sender);
    void Edit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Edit3KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Edit2KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    void Q_RelatorioAfterOpen(db::Query& DataSet);
    void ppRelatorioBeforePrint();
    void ppHeaderBand1BeforePrint();
    void ppGroupHeaderBand1BeforePrint();
    void ppGroupHeaderBand1AfterPrint();
    void ppDetailBand1BeforePrint();
    void ppSummaryBand1BeforePrint();
    void ppGroupHeaderBand2BeforePrint();
    void ppGroupHeaderBand3AfterPrint();

private:
    void buildControls();
    void bindHandlers();
    void buildRelatorio();
    void buildPageHeader();
    void buildInvoiceHeader();
    void buildItemLine();
    void buildInvoiceFooter();
    void buildPageFooter();
    void buildTaxSummary(report::SubReport& sub);
    void buildDistribution(report::SubReport& sub);
    void buildItemCosts(report::SubReport& sub);

    // Runs one existence check; false (the query freed) when it finds no row.
    bool exists(const QStringList& sql, const std::function<void(db::Query&)>& bind);
    // Shows the check's message, puts the focus on `control` and aborts silently.
    [[noreturn]] void reject(const QString& message, QWidget* control);
    double companyKey() const;

    void refreshDistribution();
    void refreshTaxSummary();
    void refreshItemCosts();
};
