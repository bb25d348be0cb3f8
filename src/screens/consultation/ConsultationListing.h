#pragma once

#include "BackgroundQuery.h"
#include "ConsultationFilter.h"
#include "ConsultationTotals.h"
#include "Query.h"
#include "QueryPipeline.h"
#include "Report.h"

#include <optional>

class QDate;

namespace report {
class Image;
class Label;
class Memo;
} // namespace report

// The consultation's listing "Materiais Nota Entrada": the item lines of the consultation's
// statement grouped by material (code and name on a shaded line, then the column captions),
// newest issue date first inside a material, the three totals once at the end, on A4
// portrait with the company logo, the period and the warehouse in the page header.
//
// The screen opens the listing for its last run's filter (open), sets the header's period and
// warehouse lines (setHeader), shows or writes ppReport1 and closes the listing (close). The
// totals are computed in the background while the pages are made: neither the first page nor
// the last waits for the aggregate on the UI thread.
// The query is read forward only, once, by the report: it holds no rows behind the one being
// printed, so a long period is not kept in memory beside the screen's own result. The logo is
// fetched once per listing, the first time a header prints, so a logo added since the last
// listing shows on the next one.
class ConsultationListing {
public:
    ConsultationListing();
    ~ConsultationListing();
    ConsultationListing(const ConsultationListing&) = delete;
    ConsultationListing& operator=(const ConsultationListing&) = delete;

    // The consultation's statement ordered by material, then newest issue date first.
    static QStringList statement();

    // Starts a listing: the header's period ("first até last", short dates) and warehouse
    // lines, the logo to be fetched anew.
    void setHeader(const QDate& first, const QDate& last, const QString& warehouse);
    // Reads the rows of `filter` for the report and starts their totals, which the summary
    // waits for only if they are not ready by then. Throws the database's error when the rows
    // cannot be read.
    void open(const ConsultationFilter& filter);
    // Closes the rows and abandons totals still running.
    void close();

    db::Query Q_Relatorio_Materias{QStringLiteral("Data_Base")};
    QueryPipeline ppBDEPipeline1{QStringLiteral("BDEPipeline1"), Q_Relatorio_Materias};
    report::Report ppReport1;
    report::Image* ppImage2;  // company logo
    report::Label* ppLabel12; // period
    report::Memo* ppLabel13;  // warehouse
    // The totals over the listing's filter, for the summary.
    db::BackgroundQuery Q_Totais{QStringLiteral("Data_Base")};
    report::Label* ppDBText6;  // VALOR_TOTAL_ITENS
    report::Label* ppDBText23; // QUANTIDADE_NOTAS
    report::Label* ppDBText24; // VALOR_TOTAL_NOTAS

    void Q_Relatorio_MateriasAfterOpen(db::Query& DataSet);
    void ppHeaderBand1BeforePrint();
    void ppSummaryBand1BeforePrint();

private:
    void buildHeader();
    void buildMaterialGroup();
    void buildDetail();
    void buildSummary();
    void buildPageFooter();

    // The totals of the same statement on the rows' connection; throws the database's error.
    ConsultationTotals totalsOnTheRowsConnection() const;

    ConsultationFilter m_filter;                // of the listing open
    std::optional<ConsultationTotals> m_totals; // once known
};
