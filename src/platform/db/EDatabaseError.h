#pragma once

#include "Exception.h"
#include "PostgresHandles.h"

#include <QSqlError>

class QSqlDriver;

namespace db {

// A database failure: the backend's own wording of the error (or the engine's, for
// failures found before the backend is reached). The message never holds a password:
// secrets are bound as parameters and never appear in statement texts or messages.
class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(QString message, QString statement = QString())
        : Exception(std::move(message))
        , m_statement(std::move(statement)) {}

    // The backend's message: the database's text (PostgreSQL's primary message only), or the
    // driver's when the database gave none.
    static EDatabaseError fromSqlError(const QSqlError& error, QString statement = QString()) {
        QString text = error.databaseText();
        if (text.isEmpty())
            text = error.driverText();
        if (text.isEmpty())
            text = QStringLiteral("Unknown database error");
        text = postgresPrimaryMessage(text);
        return EDatabaseError(std::move(text), std::move(statement));
    }

    // The same, naming the file of a SQLite connection that failed where the database's
    // wording does not (see FailingFile.h).
    static EDatabaseError fromSqlError(const QSqlError& error, QString statement,
                                       const QSqlDriver* driver);

    // The statement as sent to the backend (after translation), for diagnostics; empty
    // when the failure did not come from a statement.
    const QString& statement() const noexcept { return m_statement; }

private:
    QString m_statement;
};

} // namespace db
