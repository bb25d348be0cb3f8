#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace db {

// One backend statement produced by the translation.
struct TranslatedStatement {
    QString sql; // with positional '?' placeholders
    // One entry per '?' of `sql`, in order: the index of the parameter in
    // Translation::parameterNames, or -1 for Translation::ownValue.
    QList<int> bindings;
};

// The result of translating one Oracle statement text.
struct Translation {
    // Distinct parameter names in order of first appearance, as first written.
    QStringList parameterNames;
    // One statement, or the inner statements of an anonymous block in order.
    QList<TranslatedStatement> statements;
    // An anonymous block: run all statements or none (a savepoint).
    bool isBlock = false;
    // A value the translation took out of the text to bind it (the SET ROLE password).
    QVariant ownValue;
};

// Translates the library's Oracle SQL into SQLite SQL on a token stream (never on the raw
// text); literals, quoted identifiers and comments are kept as written. Constructs it
// cannot translate raise EDatabaseError naming the construct (and never quoting a
// password). Translations are cached per text, except those that carry a secret.
// UI thread only.
class OracleDialect {
public:
    static std::shared_ptr<const Translation> translate(const QString& text);

    // The distinct parameter names of a text (`:NAME`, `:1`), in order of first
    // appearance, matched without regard to case; names inside literals and comments
    // are not parameters. Same order as Translation::parameterNames.
    static QStringList parameterNames(const QString& text);
};

} // namespace db
