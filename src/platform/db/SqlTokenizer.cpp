/*
 * Cuts an SQL text into consecutive tokens and can rebuild it with numbered placeholders. A single
 * left-to-right scan picks the token kind from the current character and the one after it, finds
 * the token's end and continues from there, so no character is skipped or read twice. The order of
 * the tests matters, since comments, quotes and q-literals must be recognised before words and
 * single symbols. Numbering works on the finished tokens and so never has to parse quotes or
 * comments itself.
 */
#include "SqlTokenizer.h"

#include "EDatabaseError.h"

namespace db {

namespace {

bool isWordStart(QChar c) {
    return c.isLetter() || c == u'_';
}

// Digits, `$` and `#` may continue a word but not start one; parameter names use this test from
// their first character, which is what admits `:1`.
bool isWordPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Index just past a quoted run that starts at `start` (the opening quote) and uses a
// doubled quote as escape; -1 when the text ends first.
qsizetype endOfQuoted(QStringView text, qsizetype start, QChar quote) {
    // For `'it''s'` from 0, the quotes at 3 and 4 are skipped as a pair and the one at 6 closes
    // the run, giving 7.
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return -1;
}

// Tells a name's dot from a decimal point by the last significant token: in `t.5` the dot becomes
// a Symbol, in `(.5` it starts a Number. With no significant token yet the answer is false.
bool endsOperand(const QList<SqlToken>& tokens) {
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        const SqlToken& t = tokens[i];
        if (!t.isSignificant())
            continue;
        return t.kind == SqlToken::Kind::Word || t.kind == SqlToken::Kind::QuotedIdentifier ||
               t.isSymbol(QLatin1StringView(")"));
    }
    return false;
}

} // namespace

QList<SqlToken> tokenizeSql(QStringView text) {
    using Kind = SqlToken::Kind;
    // SQLite would end the statement at a NUL, silently dropping the rest of the text.
    if (text.contains(QChar(0)))
        throw EDatabaseError(QStringLiteral("NUL character in SQL text"));
    QList<SqlToken> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Each branch passes an end greater than `i`, which is what makes the loop finish.
    auto push = [&](Kind kind, qsizetype end) {
        tokens.append(SqlToken{kind, text.mid(i, end - i).toString()});
        i = end;
    };
    while (i < n) {
        const QChar c = text[i];
        // At the end of the text this is a null character, which matches none of the tests below.
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c.isSpace()) {
            qsizetype j = i + 1;
            while (j < n && text[j].isSpace())
                ++j;
            push(Kind::Whitespace, j);
        } else if (c == u'-' && next == u'-') {
            qsizetype j = i + 2;
            while (j < n && text[j] != u'\n' && text[j] != u'\r')
                ++j;
            push(Kind::Comment, j);
        } else if (c == u'/' && next == u'*') {
            const qsizetype close = text.indexOf(u"*/", i + 2);
            if (close < 0)
                throw EDatabaseError(QStringLiteral("Unterminated comment in SQL text"));
            push(Kind::Comment, close + 2);
        } else if (c == u'\'') {
            const qsizetype end = endOfQuoted(text, i, u'\'');
            if (end < 0)
                throw EDatabaseError(QStringLiteral("Unterminated string literal in SQL text"));
            push(Kind::String, end);
        } else if (c == u'"') {
            const qsizetype end = endOfQuoted(text, i, u'"');
            if (end < 0)
                throw EDatabaseError(QStringLiteral("Unterminated quoted identifier in SQL text"));
            push(Kind::QuotedIdentifier, end);
        } else if ((c == u'q' || c == u'Q') && next == u'\'') {
            throw EDatabaseError(
                QStringLiteral("Unsupported construct: q-quoted string literal (q'...')"));
        } else if (isWordStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isWordPart(text[j]))
                ++j;
            push(Kind::Word, j);
        } else if (c.isDigit() || (c == u'.' && next.isDigit() && !endsOperand(tokens))) {
            qsizetype j = i;
            while (j < n && text[j].isDigit())
                ++j;
            if (j < n && text[j] == u'.') {
                ++j;
                while (j < n && text[j].isDigit())
                    ++j;
            }
            if (j < n && (text[j] == u'e' || text[j] == u'E')) {
                // The exponent is taken only if a digit follows: `1e-3` is one Number, while `2em`
                // gives Number `2` and Word `em`.
                qsizetype k = j + 1;
                if (k < n && (text[k] == u'+' || text[k] == u'-'))
                    ++k;
                if (k < n && text[k].isDigit()) {
                    while (k < n && text[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            push(Kind::Number, j);
        } else if (c == u':' && (isWordPart(next))) {
            qsizetype j = i + 1;
            while (j < n && isWordPart(text[j]))
                ++j;
            push(Kind::Parameter, j);
        } else if (c == u'?') {
            push(Kind::Placeholder, i + 1);
        } else {
            static const QStringView pairs[] = {u"||", u"<=", u">=", u"<>", u"!=", u"^="};
            qsizetype end = i + 1;
            for (QStringView p : pairs) {
                if (text.mid(i, 2) == p) {
                    end = i + 2;
                    break;
                }
            }
            push(Kind::Symbol, end);
        }
    }
    return tokens;
}

// Only Placeholder tokens count, so `a = ? AND b = '?' AND c = ?` becomes `a = $1 AND b = '?' AND
// c = $2`.
QString numberedPlaceholders(const QList<SqlToken>& tokens) {
    QString out;
    int number = 0;
    for (const SqlToken& token : tokens) {
        if (token.kind == SqlToken::Kind::Placeholder)
            out += u'$' + QString::number(++number);
        else
            out += token.text;
    }
    return out;
}

} // namespace db
