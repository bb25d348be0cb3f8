#pragma once

#include "BackgroundQuery.h"
#include "ConsultForm.h"
#include "ConsultationFilter.h"
#include "ConsultationListing.h"
#include "ConsultationTotals.h"
#include "PdfPrintouts.h"
#include "Query.h"

#include <QDateTime>
#include <QPointer>

#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;

namespace ui {
class CurrencyEdit;
class DateEdit;
class GridColumn;
struct GridTotal;
class Panel;
class PopupMenu;
class RecordGrid;
class SpeedButton;
} // namespace ui

// "Consulta Materiais Nota Entrada": the item lines of incoming invoices issued in a range
// of days, optionally of one warehouse and one material, with the invoice's supplier,
// category and values on every line and three totals over the whole result. Lines of
// every company are listed. Title clicks sort the result, and the order stays for later
// runs of the query.
//
// Two printouts, both shown in a preview window first: b_imprime the listing of the
// result on the screen, its last run's filter bound again (ConsultationListing), and
// SpeedButton4 the check report of the one selected row's invoice, over the row's own
// entry day. writePdf() writes either to a PDF file without showing anything, for a host
// without a display (PdfPrintouts).
class TF_Consulta_Materiais_Nota_Entrada : public TF_Consult_Form, public PdfPrintouts {
    Q_OBJECT
    Q_INTERFACES(PdfPrintouts)

public:
    explicit TF_Consulta_Materiais_Nota_Entrada(QWidget* AOwner = nullptr);
    ~TF_Consulta_Materiais_Nota_Entrada() override;

    // The printouts as PDF: "listing", the listing of the result on the screen, or
    // "check-report", the check report of the result's first row.
    QString writePdf(const QString& printout, const QString& fileName) override;

    QFrame* ToolButton2; // divider
    ui::SpeedButton* SpeedButton4;

    ui::Panel* Panel3;
    QLabel* Label2;
    ui::CurrencyEdit* Edit2;
    ui::SpeedButton* SpeedButton2;
    QLabel* Label8;
    QLabel* Label1;
    ui::CurrencyEdit* Edit1;
    ui::SpeedButton* SpeedButton1;
    QLabel* Label7;
    QLabel* Label3;
    ui::DateEdit* TarvikDateTimeEdit1;
    ui::DateEdit* TarvikDateTimeEdit2;
    ui::SpeedButton* SpeedButton3;

    ui::RecordGrid* DBGrid1;
    // The grid's context menu: the result as a CSV file or as an Excel workbook.
    ui::PopupMenu* PopupMenuGrid;
    QAction* ExportarCSV1;
    QAction* ExportarExcel1;

    ui::Panel* Panel2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    // The totals of the last run; they say so while they are being computed.
    QLabel* DBText1; // VALOR_TOTAL_ITENS
    QLabel* DBText2; // QUANTIDADE_NOTAS
    QLabel* DBText3; // VALOR_TOTAL_NOTAS

    db::Query Q_Consulta_Material{QStringLiteral("Data_Base")};
    // The totals over the same filter, computed beside the rows once they are painted.
    db::BackgroundQuery Q_Totais{QStringLiteral("Data_Base"), this};
    // The listing with Q_Relatorio_Materias and ppReport1.
    ConsultationListing listing;

    void FormShow(QObject* Sender) override;
    void SpeedButton3Click(QObject* Sender);
    void Edit1Exit(QObject* Sender);
    void Edit2Exit(QObject* Sender);
    void Edit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Edit2KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void Q_Consulta_MaterialAfterOpen(db::Query& DataSet);
    void DBGrid1TitleClick(const ui::GridColumn& Column);
    void ExportarCSV1Click(QObject* Sender);
    void b_imprimeClick(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void ExportarExcel1Click(QObject* Sender);
    void Q_TotaisFinished(const db::ResultRow& row);
    void Q_TotaisFailed(const QString& message);

    // The totals of the last run, once they are in; nothing while they are being computed,
    // after a failure or before the first run.
    const std::optional<ConsultationTotals>& totals() const { return m_totals; }
    // The filter of the last run, which the result on the screen and its printouts show.
    const ConsultationFilter& lastRun() const { return m_lastRun; }

private:
    void buildToolBar();
    void buildFilterPanel();
    void buildGrid();
    void buildTotalsPanel();
    void bindHandlers();
    // F5 runs the query as ▶ does; F6 moves the focus to the grid and back to the filter it
    // came from (the grid stays out of the Tab order).
    void bindKeys();
    void toggleGridFocus();
    // A click on a tool button leaves the focus where it was: the focused filter is left
    // first, so that its exit handling runs (a code's name) before anything reads the
    // filters. Aborts, the operator told, while a date edit shows text that is no date, so
    // that what runs is always what the fields show.
    void leaveFocusedFilter();
    // Closes the result, binds the period and the codes, opens it again and, once its
    // first rows are painted, starts its totals.
    void runQuery(qint64 codigoMaterial, qint64 codigoAlmoxarifado);
    // The period of the date edits (the first day from midnight, the last day whole) with
    // the codes.
    ConsultationFilter filterOf(qint64 codigoMaterial, qint64 codigoAlmoxarifado) const;
    // The totals panel: the figures of m_totals, blank without them, or that they are
    // being computed.
    void showTotals();
    void showTotalsPending();
    // No totals, nor totals on their way, for a result that is no longer open.
    void forgetTotalsOfAClosedResult();
    // Opens the listing for the filter of the screen's last run and sets its header; the
    // caller closes the listing.
    void openListing();
    // The check report of the invoice on `row` (0-based) of the result, over the row's
    // entry day: in a preview window, or written to `pdfFile` when one is given. The check
    // report form lives for this call only.
    void printCheckReport(int row, const QString& pdfFile = QString());
    // The totals panel's figures as the last row of an export; none while the
    // result is empty.
    std::vector<ui::GridTotal> totalsRow();

    std::optional<ConsultationTotals> m_totals;
    ConsultationFilter m_lastRun;
    // The filter the focus left for the grid, to go back to.
    QPointer<QWidget> m_filterBeforeGrid;
};
