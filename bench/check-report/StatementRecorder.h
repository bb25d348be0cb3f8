#pragma once

#include <QFile>
#include <QList>
#include <QString>

#include <utility>

namespace db {
class Query;
}

// Writes the statements a run of the report opens into a script for the sqlite3 shell, as
// the engine ran them: translated for the bound values, those values written in as literals
// (ShellTiming::literalStatement), the rows discarded. Counts them per query.
class StatementRecorder {
public:
    // Throws Exception when the file cannot be written.
    explicit StatementRecorder(const QString& fileName);
    ~StatementRecorder(); // stops watching
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    // Records `query`'s statement each time it opens, counted under `label`.
    void watch(db::Query& query, const QString& label);
    // Records the statement `query` has open now.
    void record(db::Query& query, const QString& label);
    // Stops watching and closes the script; throws Exception when a statement could not be
    // recorded.
    void finish();

    // Statements recorded per label, in the order the labels were first seen.
    const QList<std::pair<QString, int>>& counts() const { return m_counts; }

private:
    void write(db::Query& query, const QString& label);
    void stopWatching();

    struct Watched {
        db::Query* query;
        int listener;
    };
    QFile m_file;
    QList<Watched> m_watched;
    QList<std::pair<QString, int>> m_counts;
    QString m_failure;
};
