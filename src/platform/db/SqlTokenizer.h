#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace db {

// One lexical token of an SQL text. Whitespace and comments are tokens too, so that a
// translated text keeps every comment (the lookup dialogs' marker lines among them).
struct SqlToken {
    enum class Kind {
        Whitespace,
        Comment,          // /* ... */ or -- to the end of the line
        Word,             // identifier or keyword, unquoted
        QuotedIdentifier, // "..." with "" as an escaped quote
        String,           // '...' with '' as an escaped quote (text holds the quotes)
        Number,
        Parameter,   // :NAME or :1 (text holds the colon)
        Placeholder, // ?
        Symbol,      // operators and punctuation; "||", "<=", ">=", "<>", "!=" are one token
    };

    Kind kind = Kind::Symbol;
    QString text;

    bool isSignificant() const { return kind != Kind::Whitespace && kind != Kind::Comment; }
    bool isWord(QLatin1StringView word) const {
        return kind == Kind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QLatin1StringView symbol) const { return kind == Kind::Symbol && text == symbol; }
    // Parameter name without the colon.
    QString parameterName() const { return text.mid(1); }
};

// Splits an SQL text into tokens; joining the tokens' texts gives the input back.
// Throws EDatabaseError on an unterminated literal, quoted identifier or comment, and
// on an Oracle q-quoted literal (q'[...]'), which it does not read.
QList<SqlToken> tokenizeSql(QStringView text);

// The tokens joined, each positional '?' placeholder numbered as libpq takes them ($1, $2, ...).
QString numberedPlaceholders(const QList<SqlToken>& tokens);

} // namespace db
