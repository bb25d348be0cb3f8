#pragma once

#include <QString>

// Runs statements in psql on a PostgreSQL database and times them from outside, as the
// shell's timing does for SQLite: the login's password goes to psql through its environment,
// never its command line.
class PsqlTiming {
public:
    PsqlTiming(QString conninfo, QString password);

    // Milliseconds psql takes to run `sql` (rows written to /dev/null) from start to exit;
    // throws Exception when psql fails or reports an error.
    qint64 run(const QString& sql) const;
    // The first output line of `sql`.
    QString firstLine(const QString& sql) const;

private:
    QString execute(const QString& sql, bool discardRows, qint64* elapsedMs) const;

    QString m_conninfo;
    QString m_password;
};
