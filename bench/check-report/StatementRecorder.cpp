/*
 * Turns query openings into lines of a shell script: a listener on each watched query, or a direct
 * call, leads to one shared write step that appends the statement and counts it. Failures there
 * are held back until finish() throws them, so a script is complete only once finish() has
 * returned.
 */
#include "StatementRecorder.h"

#include "Exception.h"
#include "Query.h"
#include "ShellTiming.h"

#include <algorithm>

using namespace Qt::StringLiterals;

StatementRecorder::StatementRecorder(const QString& fileName)
    : m_file(fileName) {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(u"Cannot write %1: %2"_s.arg(fileName, m_file.errorString()));
    m_file.write(".output /dev/null\n");
}

StatementRecorder::~StatementRecorder() {
    // The listeners capture this recorder, so they must go before it does.
    stopWatching();
}

void StatementRecorder::watch(db::Query& query, const QString& label) {
    db::Query* watched = &query;
    const int id = query.addListener([this, watched, label](db::QueryChange change, int) {
        if (change == db::QueryChange::Opened) {
            write(*watched, label);
        } else if (change == db::QueryChange::Destroyed) {
            // Forgetting a destroyed query keeps stopWatching() from calling removeListener
            // through a dangling pointer.
            m_watched.removeIf([watched](const Watched& w) { return w.query == watched; });
        }
    });
    m_watched.append({watched, id});
}

void StatementRecorder::record(db::Query& query, const QString& label) {
    write(query, label);
}

void StatementRecorder::write(db::Query& query, const QString& label) {
    // Called from a query's listener, which must not throw.
    try {
        m_file.write((ShellTiming::literalStatement(query) + u";\n"_s).toUtf8());
    } catch (const Exception& failure) {
        // Only the first failure is kept; the count below rises even when the statement failed.
        if (m_failure.isEmpty())
            m_failure = failure.message();
    }
    const auto found = std::find_if(m_counts.begin(), m_counts.end(),
                                    [&label](const auto& count) { return count.first == label; });
    if (found == m_counts.end())
        m_counts.append({label, 1});
    else
        ++found->second;
}

void StatementRecorder::stopWatching() {
    for (const Watched& w : std::as_const(m_watched))
        w.query->removeListener(w.listener);
    m_watched.clear();
}

void StatementRecorder::finish() {
    // Detached first, so no later opening writes to the closed file.
    stopWatching();
    m_file.close();
    // Checked after closing, because close() flushes buffered text and that can fail too.
    if (m_file.error() != QFileDevice::NoError && m_failure.isEmpty())
        m_failure = m_file.errorString();
    if (!m_failure.isEmpty())
        throw Exception(u"The script could not be recorded: "_s + m_failure);
}
