/*
 * Calls the server's posting function for one invoice and turns the result into an Outcome. An
 * error whose text contains CTB_ONLINE counts as a refusal, upon which the inconsistencies are
 * recorded, read and cleared over the same connection; other errors are thrown.
 */
#include "InvoicePosting.h"

#include "Exception.h"
#include "StepBarrier.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QSqlQuery run(QSqlDatabase& database, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query(database);
    bool done = query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    done = done && query.exec();
    if (!done)
        throw Exception(u"%1: %2"_qs.arg(sql, query.lastError().text()));
    return query;
}

} // namespace

InvoicePosting::Outcome InvoicePosting::post(QSqlDatabase& database, qint64 invoice,
                                             const StepBarrier& barrier) {
    Outcome outcome;
    {
        // The block ends the posting query before the next statement runs on the connection.
        QSqlQuery posting(database);
        if (!posting.prepare(
                u"SELECT KORVA_FIS__PKG_CONTABILIZACAO_ONLINE__CONTABILIZA_NOTA_ENTRADA(?)"_qs))
            throw Exception(posting.lastError().text());
        posting.addBindValue(invoice);
        if (!posting.exec()) {
            outcome.reason = posting.lastError().databaseText();
            if (!outcome.reason.contains(u"CTB_ONLINE"_qs))
                throw Exception(
                    u"posting invoice %1 failed: %2"_qs.arg(invoice).arg(outcome.reason));
            outcome.refused = true;
        }
    }
    if (outcome.refused)
        run(database, u"SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()"_qs);
    // A posted invoice reaches the barrier too, so hosts waiting for each other at this step do
    // not depend on a refusal.
    barrier.reach(u"posting"_qs);
    if (!outcome.refused)
        return outcome;
    QSqlQuery listed = run(database, u"SELECT CHAVE, COUNT(*) FROM "
                                     "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO GROUP BY CHAVE "
                                     "ORDER BY CHAVE"_qs);
    while (listed.next()) {
        outcome.invoices << listed.value(0).toLongLong();
        // Two rows for invoice 7 and three for invoice 9 give the invoices 7 and 9 and a `listed`
        // of 5.
        outcome.listed += listed.value(1).toInt();
    }
    run(database, u"SELECT KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()"_qs);
    run(database, u"DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"_qs);
    return outcome;
}
