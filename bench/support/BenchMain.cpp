/*
 * Gives benchmarks one entry point with two roles: a --build call with its two operands builds a
 * database and exits, and anything else prepares the environment and hands over to the callback.
 */
#include "BenchMain.h"

#include "BenchDatabase.h"
#include "Exception.h"

#include <QApplication>

#include <cstdio>

int benchMain(int argc, char* argv[], const char* name,
              const std::function<int(const QStringList& arguments)>& benchmark) {
    if (argc == 4 && qstrcmp(argv[1], "--build") == 0) {
        QCoreApplication app(argc, argv);
        try {
            BenchDatabase::build(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
        } catch (const Exception& failure) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(failure.message()));
            return 1;
        }
        return 0;
    }
    // Has to come before the first output, since a stream's buffering may only be chosen while it
    // is unused.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Dates read with no zone set, as on an operator's desktop.
    qunsetenv("TZ");
    // Set before the QApplication below, whose constructor picks the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return benchmark(QCoreApplication::arguments());
    } catch (const Exception& failure) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(failure.message()));
        return 1;
    }
}
