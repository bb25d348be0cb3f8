/*
 * Turns an engine query into plain SQL and times it in a separate sqlite3 shell.
 * literalStatement() writes the bound values into the translated text, discardingRows() makes that
 * a script without visible rows, and run() times the script, while firstLine() returns the start
 * of the output instead. Both runs go through execute(), which loads the extensions first, so the
 * shell's start and the loading count in the time.
 */
#include "ShellTiming.h"

#include "Exception.h"
#include "OracleDialect.h"
#include "Query.h"
#include "SqlTokenizer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

namespace {

// A literal of the SQL text for a bound value: text quoted, numbers as they are.
QString literal(const QVariant& value) {
    // A null value still carries a type, so without this test it would be written as 0 or as an
    // empty text.
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // 17 significant digits are enough for a double to read back as the same value.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        // Doubling the quotes keeps them inside the literal: O'Neil becomes 'O''Neil'.
        return u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

constexpr int shellTimeoutMs = 30 * 60 * 1000;

} // namespace

ShellTiming::ShellTiming(QString shell, QString databaseDirectory, QStringList extensions)
    : m_shell(std::move(shell))
    , m_mainFile(QDir(databaseDirectory).filePath(QStringLiteral("korva.db")))
    , m_extensions(std::move(extensions)) {}

QString ShellTiming::literalStatement(db::Query& query, db::Backend backend) {
    const auto translation =
        db::OracleDialect::translateBound(query.text(), query.params(), [backend] {
            return backend;
        }).translation;
    const db::TranslatedStatement& statement = translation->statements.front();
    QString sql;
    qsizetype placeholder = 0;
    for (const db::SqlToken& token : db::tokenizeSql(statement.sql)) {
        if (token.kind != db::SqlToken::Kind::Placeholder) {
            sql += token.text;
            continue;
        }
        // Placeholders are matched by position, and each entry names the parameter to use; a
        // negative one stands for the translation's own value. With bindings 1, -1, 0 the first
        // placeholder takes parameter 1, the second the own value and the third parameter 0.
        const int binding = statement.bindings.at(placeholder++);
        sql += literal(binding < 0 ? translation->ownValue : query.params()[binding].boundValue());
    }
    return sql;
}

QString ShellTiming::discardingRows(const QString& sql) {
    return QStringLiteral(".output /dev/null\n") + sql + QStringLiteral(";\n");
}

QString ShellTiming::execute(const QString& script, qint64* elapsedMs) const {
    // Stops the shell at the first error; otherwise it would go on with the remaining statements.
    // It stands before the .load lines so that a failed load ends the run too.
    QString full = QStringLiteral(".bail on\n");
    for (const QString& extension : m_extensions)
        full += QStringLiteral(".load ") + extension + u'\n';
    full += script;

    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(m_shell, {QStringLiteral("-batch"), m_mainFile});
    if (!shell.waitForStarted())
        throw Exception(QStringLiteral("Cannot start %1: %2").arg(m_shell, shell.errorString()));
    shell.write(full.toUtf8());
    // The shell reads its script from standard input and exits at the end of it.
    shell.closeWriteChannel();
    if (!shell.waitForFinished(shellTimeoutMs)) {
        // After the kill the process is waited for, so it is gone before its QProcess object is
        // destroyed.
        shell.kill();
        shell.waitForFinished();
        throw Exception(QStringLiteral("%1 did not finish in time").arg(m_shell));
    }
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    const QString errors = QString::fromUtf8(shell.readAllStandardError()).trimmed();
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0 || !errors.isEmpty())
        throw Exception(QStringLiteral("%1 failed (exit code %2): %3")
                            .arg(m_shell)
                            .arg(shell.exitCode())
                            .arg(errors));
    return QString::fromUtf8(shell.readAllStandardOutput());
}

qint64 ShellTiming::run(const QString& script) const {
    qint64 elapsed = 0;
    execute(script, &elapsed);
    return elapsed;
}

QString ShellTiming::firstLine(const QString& sql) const {
    return execute(sql + QStringLiteral(";\n"), nullptr).section(u'\n', 0, 0).trimmed();
}
