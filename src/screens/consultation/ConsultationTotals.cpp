/*
 * Builds the aggregate statement for a consultation's totals and turns its single result row into
 * figures and their texts. The statement has two levels: the inner query gives one row per
 * invoice, the outer one adds those rows up. Both public readers differ only in how they look a
 * column up; they pass that lookup to one shared routine.
 */
#include "ConsultationTotals.h"

#include "ConsultationStatements.h"
#include "NumberFormat.h"
#include "Query.h"
#include "ResultRow.h"

using namespace Qt::StringLiterals;

// An invoice of 100 with three listed lines becomes one inner row holding 100 and LINHAS 3, so the
// outer sums add 100 once and 3 lines. Summing over the joined lines directly would give 300.
QStringList ConsultationTotals::statement() {
    // Grouped by issue date first: the database reads the invoices in the order of its
    // index on the issue date, one invoice after the other, without sorting the lines.
    QStringList lines{
        u"SELECT COUNT(1) QUANTIDADE_NOTAS,"_s,
        u"       SUM(NOTA.VALOR_TOTAL) VALOR_TOTAL_NOTAS,"_s,
        u"       SUM(NOTA.VALOR_TOTAL_ITENS) VALOR_TOTAL_ITENS,"_s,
        u"       SUM(NOTA.LINHAS) QUANTIDADE_LINHAS"_s,
        u"  FROM (SELECT NE.VALOR_TOTAL,"_s,
        u"               SUM(IE.VALOR_TOTAL) VALOR_TOTAL_ITENS,"_s,
        u"               COUNT(1) LINHAS"_s,
    };
    lines << consultation::fromAndFilter();
    lines << u" GROUP BY NE.DATA_EMISSAO, NE.SEQUENCIAL_NOTA_ENTRADA, NE.VALOR_TOTAL) NOTA"_s;
    return lines;
}

ConsultationTotals ConsultationTotals::fromRow(const db::ResultRow& row) {
    return from([&row](const QString& name) { return row.value(name); });
}

ConsultationTotals ConsultationTotals::fromQuery(db::Query& query) {
    // An empty query yields invalid variants, which convert to 0, so the figures are zeros.
    return from([&query](const QString& name) {
        return query.isEmpty() ? QVariant() : query.fieldByName(name).value();
    });
}

ConsultationTotals
ConsultationTotals::from(const std::function<QVariant(const QString&)>& valueOf) {
    ConsultationTotals totals;
    totals.lines = valueOf(u"QUANTIDADE_LINHAS"_s).toLongLong();
    totals.invoices = valueOf(u"QUANTIDADE_NOTAS"_s).toLongLong();
    totals.itemsTotal = valueOf(u"VALOR_TOTAL_ITENS"_s).toDouble();
    totals.invoicesTotal = valueOf(u"VALOR_TOTAL_NOTAS"_s).toDouble();
    return totals;
}

QString ConsultationTotals::invoicesText() const {
    return QString::number(invoices);
}

QString ConsultationTotals::itemsTotalText(const QString& pattern) const {
    return format::formatFloat(pattern, itemsTotal);
}

QString ConsultationTotals::invoicesTotalText(const QString& pattern) const {
    return format::formatFloat(pattern, invoicesTotal);
}
