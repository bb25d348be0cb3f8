#pragma once

#include <QString>
#include <exception>

// The failure model of the whole library: database, conversion and layout failures
// throw an Exception subclass, and only the guarded event binding catches them.
class Exception : public std::exception {
public:
    explicit Exception(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8()) {}

    // The operator-facing message, as the raising layer worded it.
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Text that does not convert to the requested type (a number, a date).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The silent abort: a handler that already told the operator stops with it, and the
// application-wide handler ignores it.
class EAbort : public Exception {
public:
    EAbort()
        : Exception(QStringLiteral("Operation aborted")) {}
};
