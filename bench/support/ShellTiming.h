#pragma once

#include "OracleDialect.h"

#include <QString>
#include <QStringList>

namespace db {
class Query;
}

// Runs a statement in the sqlite3 command-line shell on an ERP database, with the ERP
// extension and the engine's function pack loaded, and times it from outside.
class ShellTiming {
public:
    ShellTiming(QString shell, QString databaseDirectory, QStringList extensions);

    // The statement the engine runs for `query` on `backend` (its first translated statement),
    // with the parameters' bound values written in as literals. Throws EDatabaseError.
    static QString literalStatement(db::Query& query, db::Backend backend = db::Backend::SQLite);

    // Milliseconds the shell takes to run `script` (statements and dot-commands) from start
    // to exit; throws Exception when the shell fails or reports an error.
    qint64 run(const QString& script) const;

    // The script that runs `sql` with its rows written to /dev/null.
    static QString discardingRows(const QString& sql);

    // The first output line of `sql` run in the shell.
    QString firstLine(const QString& sql) const;

private:
    QString execute(const QString& script, qint64* elapsedMs) const;

    QString m_shell;
    QString m_mainFile;
    QStringList m_extensions; // "path entry-point"
};
