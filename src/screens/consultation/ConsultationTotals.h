#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QVariant;

namespace db {
class Query;
struct ResultRow;
} // namespace db

// The totals over a consultation's result, from an aggregate over the same filter as the
// rows (its own statement, so that the rows can stream out first): the item lines, the
// distinct invoices, the item values and the invoices' own totals, each invoice counted
// once however many of its lines are listed.
struct ConsultationTotals {
    qint64 lines = 0;
    qint64 invoices = 0;
    double itemsTotal = 0;
    double invoicesTotal = 0;

    // The aggregate, with the parameters of the rows' statement.
    static QStringList statement();
    // The figures of the aggregate's row, as a background run or an open query gives it.
    static ConsultationTotals fromRow(const db::ResultRow& row);
    static ConsultationTotals fromQuery(db::Query& query);

    // The figures as the totals panel and the listing show them.
    QString invoicesText() const;
    QString itemsTotalText(const QString& pattern) const;
    QString invoicesTotalText(const QString& pattern) const;

private:
    static ConsultationTotals from(const std::function<QVariant(const QString&)>& valueOf);
};
