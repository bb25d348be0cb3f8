#pragma once

#include <QDate>
#include <QString>

// The stand-in ERP database of the benchmark: built once with a fixed seed and reference day,
// or reused when the directory already holds one.
struct BenchDatabase {
    QString directory;
    QDate referenceDay;
    qint64 scale = 0; // item lines
    bool built = false;

    static constexpr quint64 seed = 1;
    static QDate defaultReferenceDay() { return QDate(2025, 3, 14); }

    // Builds a database of `scale` item lines in `directory` unless one is there already; the
    // build runs in a child process (this program with --build) so that its memory does not
    // count in this process's peak. Throws Exception.
    static BenchDatabase ensure(const QString& directory, qint64 scale);

    // The build itself, for the child process. Throws Exception.
    static void build(const QString& directory, qint64 scale);
};
