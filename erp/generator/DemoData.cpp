/*
 * Fills a target with demo rows in a fixed order: master data first, then the fixed scenario
 * invoices, then random ones until the wanted number of item lines is reached. The writer's line
 * count drives both the loop and the progress reports. write() does not validate its options, so
 * check() has to come before it.
 */
#include "DemoData.h"

#include "BulkInvoices.h"
#include "DemoCalendar.h"
#include "Exception.h"
#include "InvoiceWriter.h"
#include "MasterData.h"
#include "Random.h"
#include "ScenarioInvoices.h"

namespace erp {

namespace {

constexpr qint64 progressStep = 10000; // item lines between two progress reports

} // namespace

// Counted from the invoices themselves, returned lines included, so the minimum follows when one
// of them changes.
qint64 DemoData::minimumScale() {
    qint64 lines = 0;
    for (const demo::Invoice& invoice : demo::scenarioInvoices())
        lines += qint64(invoice.items.size() + invoice.returned.size());
    return lines;
}

void DemoData::check(const DemoOptions& options) {
    if (options.scale < minimumScale()) {
        throw Exception(QStringLiteral("The scale must be at least %1 item lines, the fixed "
                                       "invoices' own")
                            .arg(minimumScale()));
    }
    if (!options.referenceDay.isValid() || options.userName.isEmpty())
        throw Exception(QStringLiteral("A demo database needs a reference day and a user name"));
}

qint64 DemoData::write(RowTarget& target, const DemoOptions& options) {
    const auto report = [&](qint64 done) {
        if (options.progress)
            options.progress(QStringLiteral("items"), done, options.scale);
    };
    const demo::DemoCalendar calendar(options.referenceDay);
    const demo::MasterData master =
        demo::MasterDataWriter(target, calendar).write(options.scale, options.userName);
    demo::InvoiceWriter writer(target, master, calendar);
    for (const demo::Invoice& invoice : demo::scenarioInvoices())
        writer.write(invoice);
    Random random(options.seed);
    demo::BulkInvoiceGenerator bulk(master, random);
    qint64 reported = 0;
    // The generator is told how many lines remain; the loop ends only because invoices add lines.
    while (writer.itemLines() < options.scale) {
        writer.write(bulk.next(options.scale - writer.itemLines()));
        // Invoices add several lines at once, so the count may pass the step: after a report at
        // 10004 the next comes at 20004 or later.
        if (writer.itemLines() - reported >= progressStep) {
            reported = writer.itemLines();
            report(reported);
        }
    }
    report(writer.itemLines());
    return writer.itemLines();
}

} // namespace erp
