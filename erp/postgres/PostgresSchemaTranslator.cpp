/*
 * Turns one SQLite schema script into a list of PostgreSQL statements, working on tokens rather
 * than on raw text. The script is tokenized, cut into statements at semicolons, and each statement
 * is then dispatched on the kind of object it creates. Tables are taken apart and rebuilt column
 * by column, while indexes are copied with only their table's name changed. A statement comes back
 * as text, as nothing when its object is built apart, or as an Exception when there is no
 * translation for it. The name and DATE columns of the table in hand are kept as state that the
 * column and constraint steps read, so they must be set before those steps run.
 */
#include "PostgresSchemaTranslator.h"

#include "Exception.h"
#include "SqlTokenizer.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace erp {

namespace {

struct Token {
    enum Kind { Word, Quoted, Number, String, Symbol };
    Kind kind;
    QString text;
    bool spaceBefore; // whitespace or a comment before it in the script

    // Only an unquoted word can match, so a quoted name or a string that spells a keyword is never
    // mistaken for one.
    bool is(QStringView keyword) const {
        return kind == Word && text.compare(keyword, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QChar symbol) const { return kind == Symbol && text == symbol; }
    bool isName() const { return kind == Word || kind == Quoted; }
};
using Tokens = std::vector<Token>;

// SQLite's declared types and the PostgreSQL types that hold the same values.
const QHash<QString, QString>& typeMap() {
    // Keys are compared with the whole declared type in upper case. A type with a length, such as
    // TEXT(20), is therefore not found, and the column is refused.
    static const QHash<QString, QString> map{
        {u"INTEGER"_s, u"BIGINT"_s},                      // SQLite's integers are 64-bit
        {u"REAL"_s, u"NUMERIC"_s},                        // money, quantities: exact
        {u"TEXT"_s, u"VARCHAR"_s},                        //
        {u"DATE"_s, u"TIMESTAMP(0) WITHOUT TIME ZONE"_s}, // wall-clock values, never converted
        {u"BLOB"_s, u"BYTEA"_s},
    };
    return map;
}

// The words that end a column's declared type: its constraints begin.
bool startsConstraint(const Token& token) {
    // Serves two decisions: where a column's type ends, and whether an item of the column list is
    // a table constraint rather than a column. A quoted name never counts, so a column may be
    // called "CHECK" in quotes.
    static const QStringList keywords{u"CONSTRAINT"_s, u"PRIMARY"_s,   u"NOT"_s,     u"NULL"_s,
                                      u"UNIQUE"_s,     u"CHECK"_s,     u"DEFAULT"_s, u"COLLATE"_s,
                                      u"REFERENCES"_s, u"GENERATED"_s, u"AS"_s,      u"FOREIGN"_s};
    return token.kind == Token::Word && keywords.contains(token.text, Qt::CaseInsensitive);
}

// The script's significant tokens, each knowing whether whitespace or a comment came before it.
Tokens tokenize(const QString& sql) {
    Tokens tokens;
    // Remembers skipped whitespace and comments until the next significant token takes the flag
    // over; render() later turns it into one space.
    bool space = false;
    for (const db::SqlToken& token : db::tokenizeSql(sql)) {
        if (!token.isSignificant()) {
            space = true;
            continue;
        }
        Token::Kind kind = Token::Symbol;
        switch (token.kind) {
        case db::SqlToken::Kind::Word:
            kind = Token::Word;
            break;
        case db::SqlToken::Kind::QuotedIdentifier:
            kind = Token::Quoted;
            break;
        case db::SqlToken::Kind::String:
            kind = Token::String;
            break;
        case db::SqlToken::Kind::Number:
            kind = Token::Number;
            break;
        default:
            break;
        }
        tokens.push_back({kind, token.text, space});
        space = false;
    }
    return tokens;
}

// The kind of object a CREATE statement makes ("TABLE", "INDEX", ...); empty for other
// statements.
QString createdKind(const Tokens& statement) {
    // The modifiers are stepped over, so CREATE UNIQUE INDEX gives INDEX. Any other word right
    // after CREATE is returned as it stands, and statement() refuses the kinds it does not know.
    if (statement.empty() || !statement.front().is(u"CREATE"))
        return {};
    for (size_t at = 1; at < statement.size(); ++at) {
        const Token& token = statement[at];
        if (!token.is(u"UNIQUE") && !token.is(u"TEMP") && !token.is(u"TEMPORARY"))
            return token.kind == Token::Word ? token.text.toUpper() : QString();
    }
    return {};
}

// The script's statements. A trigger's body holds semicolons of its own and ends at END.
std::vector<Tokens> splitStatements(const Tokens& tokens) {
    std::vector<Tokens> statements;
    Tokens current;
    for (const Token& token : tokens) {
        // While current is empty, createdKind() returns an empty string, and the && then keeps
        // back() from being called on an empty vector. In a trigger, only a semicolon directly
        // after END closes the statement.
        const bool insideTrigger =
            createdKind(current) == u"TRIGGER"_s && !current.back().is(u"END");
        if (token.isSymbol(u';') && !insideTrigger) {
            if (!current.empty())
                statements.push_back(std::move(current));
            // A moved-from vector has no guaranteed content, so it is emptied before the next
            // statement is collected.
            current.clear();
        } else {
            current.push_back(token);
        }
    }
    // The last statement of a script may lack its semicolon.
    if (!current.empty())
        statements.push_back(std::move(current));
    return statements;
}

// Tokens [from, to) as text, single spaces where the script had whitespace or comments.
QString render(const Tokens& tokens, size_t from = 0, size_t to = size_t(-1)) {
    QString text;
    // The default end is the largest size_t, so clamping makes it mean "to the last token".
    // Callers may also pass an end beyond the list, as checkName() does.
    to = std::min(to, tokens.size());
    for (size_t at = from; at < to; ++at) {
        if (at > from && tokens[at].spaceBefore)
            text += u' ';
        text += tokens[at].text;
    }
    return text;
}

// The index of the parenthesis that closes the one at open.
size_t closingParenthesis(const Tokens& tokens, size_t open) {
    // The token at open must be the opening parenthesis, which brings the depth to 1. For the
    // tokens ( a , ( b ) ) the depth is 2 at index 3, 1 at index 5 and 0 at index 6, so 6 is
    // returned.
    int depth = 0;
    for (size_t at = open; at < tokens.size(); ++at) {
        if (tokens[at].isSymbol(u'('))
            ++depth;
        else if (tokens[at].isSymbol(u')') && --depth == 0)
            return at;
    }
    throw Exception(u"Unbalanced parentheses in: %1"_s.arg(render(tokens)));
}

// Translates the statements of one schema script.
class ScriptTranslator {
public:
    ScriptTranslator(const QString& schema, const QStringList& builtApart)
        : m_schema(schema)
        , m_builtApart(builtApart) {}

    // An empty optional means the object was left out on purpose; a statement that cannot be
    // translated throws instead.
    std::optional<QString> statement(const Tokens& tokens) {
        const QString kind = createdKind(tokens);
        if (kind == u"TABLE"_s)
            return table(tokens);
        if (kind == u"INDEX"_s)
            return index(tokens);
        if (kind == u"VIEW"_s || kind == u"TRIGGER"_s) {
            const size_t name = nameAfter(tokens, kind);
            // A view is looked up by its own name, but a trigger by the table or view it is
            // attached to, so leaving an object out also leaves out its triggers.
            const QString object =
                kind == u"VIEW"_s ? tokens[name].text : tokens[tableAfterOn(tokens, name)].text;
            if (isBuiltApart(object))
                return std::nullopt;
            throw Exception(u"No PostgreSQL translation for the %1 %2.%3; build it apart"_s.arg(
                kind.toLower(), m_schema, tokens[name].text));
        }
        throw Exception(u"No PostgreSQL translation for the statement: %1"_s.arg(render(tokens)));
    }

private:
    bool isBuiltApart(const QString& name) const {
        return m_builtApart.contains(m_schema + u'.' + name, Qt::CaseInsensitive);
    }

    QString qualified(const Token& name) const { return m_schema + u'.' + name.text; }

    // The position of the created object's name: after the kind's keyword and IF NOT EXISTS.
    size_t nameAfter(const Tokens& tokens, const QString& kind) const {
        // Running past the end is harmless here: checkName() rejects a position outside the
        // statement before the caller uses it.
        size_t at = 1;
        while (at < tokens.size() && !tokens[at].is(kind))
            ++at;
        ++at;
        if (at + 2 < tokens.size() && tokens[at].is(u"IF") && tokens[at + 1].is(u"NOT") &&
            tokens[at + 2].is(u"EXISTS"))
            at += 3;
        checkName(tokens, at);
        return at;
    }

    // A name of this schema: unqualified, since the translation adds the schema.
    void checkName(const Tokens& tokens, size_t at) const {
        if (at >= tokens.size() || !tokens[at].isName())
            throw Exception(u"A name is missing in: %1"_s.arg(render(tokens)));
        if (at + 1 < tokens.size() && tokens[at + 1].isSymbol(u'.'))
            throw Exception(u"%1 names a schema of its own; the scripts of %2 name none"_s.arg(
                render(tokens, at, at + 3), m_schema));
    }

    size_t tableAfterOn(const Tokens& tokens, size_t from) const {
        for (size_t at = from; at < tokens.size(); ++at) {
            if (tokens[at].is(u"ON")) {
                checkName(tokens, at + 1);
                return at + 1;
            }
        }
        throw Exception(u"No table named in: %1"_s.arg(render(tokens)));
    }

    std::optional<QString> index(const Tokens& tokens) const {
        // The search for ON starts after the index's own name. CREATE INDEX IX_A ON ITEM (ID) in
        // KORVA_MAT becomes CREATE INDEX IX_A ON KORVA_MAT.ITEM (ID); all other tokens keep their
        // text and spacing.
        const size_t table = tableAfterOn(tokens, nameAfter(tokens, u"INDEX"_s) + 1);
        if (isBuiltApart(tokens[table].text))
            return std::nullopt;
        // PostgreSQL places an index in its table's schema; its own name takes none.
        Tokens translated = tokens;
        translated[table].text = qualified(tokens[table]);
        return render(translated);
    }

    std::optional<QString> table(const Tokens& tokens) {
        const size_t name = nameAfter(tokens, u"TABLE"_s);
        // Set before anything can fail, since column(), constraints() and their error messages
        // read it.
        m_table = tokens[name].text;
        if (isBuiltApart(m_table))
            return std::nullopt;
        const size_t open = name + 1;
        if (open >= tokens.size() || !tokens[open].isSymbol(u'('))
            throw Exception(u"No column list in: %1"_s.arg(render(tokens)));
        const size_t close = closingParenthesis(tokens, open);
        // The closing parenthesis has to be the last token, so table options such as WITHOUT ROWID
        // are refused instead of being silently lost.
        if (close + 1 != tokens.size())
            throw Exception(u"No PostgreSQL translation for the options of table %1.%2: %3"_s.arg(
                m_schema, m_table, render(tokens, close + 1)));

        // Splits the column list at its top-level commas only: the comma in CHECK (A IN (1, 2))
        // lies at depth 2 and stays in its item. The list starts with one empty item, so empty
        // parentheses or a trailing comma leave an empty item that is refused below.
        std::vector<Tokens> items(1);
        int depth = 0;
        for (size_t at = open + 1; at < close; ++at) {
            const Token& token = tokens[at];
            depth += token.isSymbol(u'(') ? 1 : token.isSymbol(u')') ? -1 : 0;
            if (depth == 0 && token.isSymbol(u','))
                items.emplace_back();
            else
                items.back().push_back(token);
        }
        // One translator handles all tables of a script, so the previous table's columns are
        // cleared. The DATE columns are gathered in a pass of their own because a CHECK may name a
        // column declared after it.
        m_dateColumns.clear();
        for (const Tokens& item : items) {
            if (!item.empty() && !startsConstraint(item.front()) && item.size() > 1 &&
                item[1].is(u"DATE"))
                m_dateColumns << item.front().text;
        }

        QStringList lines;
        for (const Tokens& item : items) {
            if (item.empty())
                throw Exception(u"An empty column in table %1.%2"_s.arg(m_schema, m_table));
            const QString line =
                startsConstraint(item.front()) ? constraints(item, 0) : column(item);
            // A table constraint that was nothing but a dropped date check renders as empty text;
            // adding it would leave a stray comma in the statement.
            if (!line.isEmpty())
                lines << u"    "_s + line;
        }
        // The statement is rebuilt from its parts, so TEMP and IF NOT EXISTS do not carry over.
        // Passing both values to one arg() call keeps a %1 inside a constraint's text from being
        // taken for a placeholder.
        return u"CREATE TABLE %1 (\n%2\n)"_s.arg(qualified(tokens[name]), lines.join(u",\n"_s));
    }

    QString column(const Tokens& item) const {
        // Token 0 is the column's name and the type runs from token 1. In ID INTEGER NOT NULL the
        // scan stops at position 2: INTEGER maps to BIGINT, NOT NULL goes to constraints(), and
        // the result is ID BIGINT NOT NULL.
        size_t at = 1;
        while (at < item.size() && item[at].kind == Token::Word && !startsConstraint(item[at]))
            ++at;
        if (at < item.size() && item[at].isSymbol(u'('))
            at = closingParenthesis(item, at) + 1;
        const QString declared = render(item, 1, at).toUpper();
        const QString where = u"%1.%2.%3"_s.arg(m_schema, m_table, item.front().text);
        if (declared.isEmpty())
            throw Exception(u"Column %1 declares no type"_s.arg(where));
        const auto type = typeMap().constFind(declared);
        if (type == typeMap().constEnd())
            throw Exception(u"Column %1: no PostgreSQL type for %2"_s.arg(where, declared));
        const QString rest = constraints(item, at);
        return item.front().text + u' ' + *type + (rest.isEmpty() ? QString() : u' ' + rest);
    }

    // The constraints from position from on: referenced tables qualified, the canonical-text
    // checks of DATE columns dropped (with their constraint names).
    QString constraints(const Tokens& item, size_t from) const {
        Tokens kept;
        for (size_t at = from; at < item.size(); ++at) {
            const Token& token = item[at];
            if (token.is(u"CHECK") && at + 1 < item.size() && item[at + 1].isSymbol(u'(')) {
                const size_t close = closingParenthesis(item, at + 1);
                const Tokens check(item.begin() + qsizetype(at),
                                   item.begin() + qsizetype(close) + 1);
                if (isDateTextCheck(check)) {
                    // By now CONSTRAINT and its name have already been kept, and without their
                    // CHECK they would be a syntax error. For CONSTRAINT CK_D CHECK (...) the last
                    // two kept tokens go; after an unnamed check's NOT NULL, the second to last is
                    // NOT, so nothing is removed.
                    if (kept.size() >= 2 && kept[kept.size() - 2].is(u"CONSTRAINT"))
                        kept.resize(kept.size() - 2);
                } else {
                    kept.insert(kept.end(), check.begin(), check.end());
                }
                // The loop's own increment then steps past the closing parenthesis.
                at = close;
            } else if (token.is(u"REFERENCES")) {
                checkName(item, at + 1);
                kept.push_back(token);
                kept.push_back(item[at + 1]);
                // Only the text changes, so the space before the name survives: REFERENCES ITEM
                // (ID) becomes REFERENCES KORVA_MAT.ITEM (ID). References thus always point into
                // the script's own schema.
                kept.back().text = qualified(item[at + 1]);
                ++at;
            } else {
                kept.push_back(token);
            }
        }
        return render(kept);
    }

    // CHECK (COLUMN GLOB '...') on a DATE column: SQLite's guard of the canonical date text,
    // which a timestamp column needs no more. Any other GLOB has no PostgreSQL translation.
    bool isDateTextCheck(const Tokens& check) const {
        const bool glob =
            std::any_of(check.begin(), check.end(), [](const Token& t) { return t.is(u"GLOB"); });
        if (!glob)
            return false;
        // The six tokens are CHECK, the opening parenthesis, the column, GLOB, the string and the
        // closing parenthesis. The pattern itself is not examined. A condition joined with AND has
        // more tokens and is refused, because dropping it would lose the other half.
        if (check.size() == 6 && check[2].isName() && check[3].is(u"GLOB") &&
            check[4].kind == Token::String &&
            m_dateColumns.contains(check[2].text, Qt::CaseInsensitive))
            return true;
        throw Exception(
            u"No PostgreSQL translation for %1 in table %2.%3: only the date text's"
            u" GLOB check of a DATE column is dropped"_s.arg(render(check), m_schema, m_table));
    }

    // References, not copies: the strings handed to the constructor must outlive the translator.
    // translate() ensures this by passing its own object's members to a local translator.
    const QString& m_schema;
    const QStringList& m_builtApart;
    QString m_table;
    QStringList m_dateColumns;
};

} // namespace

PostgresSchemaTranslator::PostgresSchemaTranslator(QString schema, QStringList builtApart)
    : m_schema(std::move(schema))
    , m_builtApart(std::move(builtApart)) {}

QStringList PostgresSchemaTranslator::translate(const QString& script) const {
    // A fresh translator for each call keeps table state from leaking between scripts and lets
    // this method be const. An Exception from any statement abandons the whole script, so no
    // partial list is returned.
    ScriptTranslator translator(m_schema, m_builtApart);
    QStringList result;
    for (const Tokens& statement : splitStatements(tokenize(script))) {
        if (const auto translated = translator.statement(statement))
            result << *translated;
    }
    return result;
}

} // namespace erp
