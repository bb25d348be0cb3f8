/*
 * Runs SQL in a psql child process and takes the wall time around it, so the program's start and
 * login are part of the figure. run() and firstLine() share execute(): one discards the rows and
 * keeps the time, the other keeps the output. Any text on standard error counts as a failure, so
 * even a mere warning raises an Exception.
 */
#include "PsqlTiming.h"

#include "Exception.h"

#include <QElapsedTimer>
#include <QProcess>

namespace {

constexpr int psqlTimeoutMs = 30 * 60 * 1000;

} // namespace

PsqlTiming::PsqlTiming(QString conninfo, QString password)
    : m_conninfo(std::move(conninfo))
    , m_password(std::move(password)) {}

QString PsqlTiming::execute(const QString& sql, bool discardRows, qint64* elapsedMs) const {
    QProcess psql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!m_password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), m_password);
    psql.setProcessEnvironment(environment);
    // -X skips the user's psqlrc, which could change the output or the timing. -A and -t leave
    // bare values without header or padding, so the first line is data. ON_ERROR_STOP gives a
    // failed statement a non-zero exit code.
    QStringList arguments{QStringLiteral("-X"), QStringLiteral("-q"),
                          QStringLiteral("-A"), QStringLiteral("-t"),
                          QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                          QStringLiteral("-d"), m_conninfo};
    if (discardRows)
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/null");
    QElapsedTimer timer;
    timer.start();
    psql.start(QStringLiteral("psql"), arguments);
    if (!psql.waitForStarted())
        throw Exception(QStringLiteral("Cannot start psql: %1").arg(psql.errorString()));
    psql.write(sql.toUtf8() + ";\n");
    // The end of input is what makes psql exit; left open, it would wait for more until the time
    // limit.
    psql.closeWriteChannel();
    if (!psql.waitForFinished(psqlTimeoutMs)) {
        psql.kill();
        psql.waitForFinished();
        throw Exception(QStringLiteral("psql did not finish in time"));
    }
    // Taken before the output is read and decoded, which would otherwise add to the figure.
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    const QString errors = QString::fromUtf8(psql.readAllStandardError()).trimmed();
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0 || !errors.isEmpty())
        throw Exception(
            QStringLiteral("psql failed (exit code %1): %2").arg(psql.exitCode()).arg(errors));
    return QString::fromUtf8(psql.readAllStandardOutput());
}

qint64 PsqlTiming::run(const QString& sql) const {
    qint64 elapsed = 0;
    execute(sql, true, &elapsed);
    return elapsed;
}

QString PsqlTiming::firstLine(const QString& sql) const {
    return execute(sql, false, nullptr).section(u'\n', 0, 0).trimmed();
}
