/*
 * Runs one build under a single clock: the builder's progress callback marks when the item lines
 * end, and the printed phases are that mark and the remainder up to the total.
 */
#include "DemoDatabaseBuilder.h"
#include "Exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// Builds a demo ERP database in a temporary directory and prints how fast: the item lines
// phase, the index phase and the whole build. Usage: bench_erp_init [ITEMS] (default 1000000).
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const qint64 scale = arguments.size() > 1 ? arguments[1].toLongLong() : 1000000;

    // Deleted with its contents when main returns, so the database does not outlive the run.
    QTemporaryDir directory;
    erp::DemoOptions options;
    options.directory = directory.path();
    options.scale = scale;
    options.seed = 1;
    options.referenceDay = QDate::currentDate();
    options.userName = QStringLiteral("COMPRADOR");
    options.rolePassword = QStringLiteral("bench");

    QElapsedTimer timer;
    qint64 itemsDone = 0; // ms at the end of the item lines
    // Captures locals by reference, so it must not be called after main's scope ends.
    options.progress = [&](const QString& phase, qint64 done, qint64 total) {
        if (phase == QLatin1String("items") && done == total)
            itemsDone = timer.elapsed();
    };
    timer.start();
    try {
        const erp::DemoSummary summary = erp::DemoDatabaseBuilder::build(options);
        const qint64 total = timer.elapsed();
        // The floor of 1 ms avoids dividing by zero; 1000000 lines in 4000 ms give 250000 lines/s.
        const auto rate = [](qint64 lines, qint64 ms) {
            return double(lines) * 1000.0 / double(qMax<qint64>(ms, 1));
        };
        std::printf("erp init: %lld item lines, %lld invoices\n",
                    static_cast<long long>(summary.itemLines),
                    static_cast<long long>(summary.invoices));
        std::printf("  tables and rows:  %7.2f s  %10.0f item lines/s\n", itemsDone / 1000.0,
                    rate(summary.itemLines, itemsDone));
        // Everything after the mark counts here: 9000 ms in total with the mark at 6500 prints
        // 2.50 s.
        std::printf("  indexes, stats:   %7.2f s\n", (total - itemsDone) / 1000.0);
        std::printf("  whole build:      %7.2f s  %10.0f item lines/s\n", total / 1000.0,
                    rate(summary.itemLines, total));
    } catch (const Exception& failure) {
        std::fprintf(stderr, "bench_erp_init: %s\n", qPrintable(failure.message()));
        return 1;
    }
    return 0;
}
