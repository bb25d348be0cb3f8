#include "SelectItemTypes.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace db {

namespace {

using Kind = SelectItemType::Kind;

// Oracle functions whose result is a text or a number, never a date.
bool yieldsNoDate(const QString& name) {
    static const QSet<QString> functions = {
        u"UPPER"_s, u"LOWER"_s,  u"INITCAP"_s, u"SUBSTR"_s, u"TO_CHAR"_s,   u"REPLACE"_s,
        u"LPAD"_s,  u"RPAD"_s,   u"TRIM"_s,    u"LTRIM"_s,  u"RTRIM"_s,     u"TRANSLATE"_s,
        u"CHR"_s,   u"CONCAT"_s, u"COUNT"_s,   u"SUM"_s,    u"AVG"_s,       u"LENGTH"_s,
        u"INSTR"_s, u"ABS"_s,    u"SIGN"_s,    u"MOD"_s,    u"TO_NUMBER"_s,
    };
    return functions.contains(name);
}

// Oracle functions whose result has the type of one of their arguments: its index, or -1.
int passesOnArgument(const QString& name) {
    if (name == u"NVL" || name == u"COALESCE" || name == u"MAX" || name == u"MIN" ||
        name == u"GREATEST" || name == u"LEAST" || name == u"TRUNC" || name == u"ROUND")
        return 0;
    if (name == u"NVL2")
        return 1;
    if (name == u"DECODE")
        return 2; // the first result
    return -1;
}

// Reads the select list over the significant tokens of a text, each parenthesised group
// known by its closing parenthesis.
class SelectListReader {
public:
    SelectListReader(const QList<SqlToken>& tokens, const QStringList& parameterNames)
        : m_names(parameterNames) {
        for (const SqlToken& t : tokens) {
            if (t.isSignificant())
                m_tokens << t;
        }
        m_close.fill(-1, m_tokens.size());
        QList<qsizetype> open;
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            if (isSymbol(i, "("))
                open << i;
            else if (isSymbol(i, ")") && !open.isEmpty())
                m_close[open.takeLast()] = i;
        }
    }

    QList<SelectItemType> outermostItems() const {
        const QList<std::pair<qsizetype, qsizetype>> items = selectList(0, m_tokens.size());
        QList<SelectItemType> types;
        for (const auto& [begin, end] : items) {
            if (isSymbol(end - 1, "*"))
                return {};
            types << item(begin, end);
        }
        return types;
    }

private:
    bool isWord(qsizetype i, const char* word) const {
        return i >= 0 && i < m_tokens.size() && m_tokens[i].isWord(QLatin1StringView(word));
    }
    bool isSymbol(qsizetype i, const char* symbol) const {
        return i >= 0 && i < m_tokens.size() && m_tokens[i].isSymbol(QLatin1StringView(symbol));
    }
    // The index past the token at i, or past its whole group when it opens one.
    qsizetype pastToken(qsizetype i) const {
        return isSymbol(i, "(") && m_close[i] >= 0 ? m_close[i] + 1 : i + 1;
    }

    // The items of the first select list in [begin, end) outside any group, each as its
    // token range; empty when there is none.
    QList<std::pair<qsizetype, qsizetype>> selectList(qsizetype begin, qsizetype end) const {
        qsizetype i = begin;
        while (i < end && !isWord(i, "SELECT"))
            i = pastToken(i);
        if (i >= end)
            return {};
        ++i;
        if (isWord(i, "DISTINCT") || isWord(i, "UNIQUE") || isWord(i, "ALL"))
            ++i;
        qsizetype listEnd = i;
        while (listEnd < end && !isWord(listEnd, "FROM"))
            listEnd = pastToken(listEnd);
        return split(i, listEnd);
    }

    // [begin, end) cut at its commas outside any group.
    QList<std::pair<qsizetype, qsizetype>> split(qsizetype begin, qsizetype end) const {
        QList<std::pair<qsizetype, qsizetype>> parts;
        qsizetype start = begin;
        for (qsizetype i = begin; i < end; i = pastToken(i)) {
            if (isSymbol(i, ",")) {
                parts.append({start, i});
                start = i + 1;
            }
        }
        if (start < end)
            parts.append({start, end});
        return parts;
    }

    // A select item: an expression and perhaps its alias.
    SelectItemType item(qsizetype begin, qsizetype end) const {
        if (end - begin >= 2) {
            const SqlToken& last = m_tokens[end - 1];
            const bool name = (last.kind == SqlToken::Kind::Word && !isWord(end - 1, "END") &&
                               !isWord(end - 1, "NULL")) ||
                              last.kind == SqlToken::Kind::QuotedIdentifier;
            if (name && isWord(end - 2, "AS"))
                end -= 2;
            else if (name && endsOperand(end - 2))
                end -= 1;
        }
        return expression(begin, end);
    }

    bool endsOperand(qsizetype i) const {
        const SqlToken::Kind kind = m_tokens[i].kind;
        return isSymbol(i, ")") || kind == SqlToken::Kind::Word ||
               kind == SqlToken::Kind::QuotedIdentifier || kind == SqlToken::Kind::String ||
               kind == SqlToken::Kind::Number || kind == SqlToken::Kind::Parameter;
    }

    SelectItemType expression(qsizetype begin, qsizetype end) const {
        // Deeper than any real statement nests its results: the values decide.
        if (begin >= end || m_depth >= maxDepth)
            return {};
        ++m_depth;
        const SelectItemType type = expressionAtDepth(begin, end);
        --m_depth;
        return type;
    }

    SelectItemType expressionAtDepth(qsizetype begin, qsizetype end) const {
        for (qsizetype i = begin; i < end; i = pastCase(i)) {
            if (isSymbol(i, "||"))
                return {Kind::NoDate};
        }
        if (primaryEnd(begin, end) != end)
            return {}; // an operation: the values decide
        const SqlToken& head = m_tokens[begin];
        switch (head.kind) {
        case SqlToken::Kind::String:
        case SqlToken::Kind::Number:
            return {Kind::NoDate};
        case SqlToken::Kind::Parameter: {
            for (qsizetype index = 0; index < m_names.size(); ++index) {
                if (m_names[index].compare(head.parameterName(), Qt::CaseInsensitive) == 0)
                    return {Kind::Parameter, int(index)};
            }
            return {};
        }
        default:
            break;
        }
        if (isSymbol(begin, "("))
            return isWord(begin + 1, "SELECT") ? firstItem(begin + 1, m_close[begin])
                                               : expression(begin + 1, m_close[begin]);
        if (isWord(begin, "CASE"))
            return firstResult(begin, end);
        if (isWord(begin, "SYSDATE") && end == begin + 1)
            return {Kind::Date};
        const qsizetype group = nameEnd(begin);
        if (group < end && isSymbol(group, "("))
            return call(begin, group);
        return {};
    }

    SelectItemType firstItem(qsizetype begin, qsizetype end) const {
        const QList<std::pair<qsizetype, qsizetype>> items = selectList(begin, end);
        return items.isEmpty() ? SelectItemType{} : item(items[0].first, items[0].second);
    }

    // The result after a CASE's first THEN, up to its next WHEN, ELSE or END.
    SelectItemType firstResult(qsizetype caseAt, qsizetype end) const {
        qsizetype then = caseAt + 1;
        while (then < end && !isWord(then, "THEN"))
            then = pastCase(then);
        qsizetype resultEnd = then + 1;
        while (resultEnd < end && !isWord(resultEnd, "WHEN") && !isWord(resultEnd, "ELSE") &&
               !isWord(resultEnd, "END"))
            resultEnd = pastCase(resultEnd);
        return then < end ? expression(then + 1, resultEnd) : SelectItemType{};
    }

    // Past the token at i, or past a whole nested CASE or group.
    qsizetype pastCase(qsizetype i) const {
        if (!isWord(i, "CASE"))
            return pastToken(i);
        int depth = 0;
        for (; i < m_tokens.size(); i = pastToken(i)) {
            if (isWord(i, "CASE"))
                ++depth;
            else if (isWord(i, "END") && --depth == 0)
                return i + 1;
        }
        return i;
    }

    // The end of a dotted name starting at i (a word alone is one).
    qsizetype nameEnd(qsizetype i) const {
        while (isSymbol(i + 1, ".") && i + 2 < m_tokens.size())
            i += 2;
        return i + 1;
    }

    // The end of the primary expression at begin: a literal, a name, a call (with an
    // analytic OVER clause), a group or a CASE.
    qsizetype primaryEnd(qsizetype begin, qsizetype end) const {
        if (isWord(begin, "CASE"))
            return pastCase(begin);
        if (isSymbol(begin, "("))
            return pastToken(begin);
        if (m_tokens[begin].kind != SqlToken::Kind::Word &&
            m_tokens[begin].kind != SqlToken::Kind::QuotedIdentifier)
            return begin + 1;
        qsizetype i = nameEnd(begin);
        if (i < end && isSymbol(i, "(")) {
            i = pastToken(i);
            if (isWord(i, "OVER") && isSymbol(i + 1, "("))
                i = pastToken(i + 1);
        }
        return i;
    }

    // A call of the function named at [begin, group) with its arguments' group.
    SelectItemType call(qsizetype begin, qsizetype group) const {
        // A stored unit's function (a dotted name) declares no type the text could show: its
        // text result stays text.
        if (group - begin > 1)
            return {Kind::NoDate};
        const QString name = m_tokens[begin].text.toUpper();
        const QList<std::pair<qsizetype, qsizetype>> arguments = split(group + 1, m_close[group]);
        if (yieldsNoDate(name))
            return {Kind::NoDate};
        const int passed = passesOnArgument(name);
        if (passed < 0)
            return {}; // a function the text does not tell the type of
        if (passed >= arguments.size())
            return {};
        return expression(arguments[passed].first, arguments[passed].second);
    }

    static constexpr int maxDepth = 32;

    QList<SqlToken> m_tokens;
    QList<qsizetype> m_close; // per token: its closing parenthesis when it opens a group, else -1
    const QStringList& m_names;
    mutable int m_depth = 0; // expressions being read, one inside the other
};

} // namespace

QList<SelectItemType> selectItemTypes(const QList<SqlToken>& tokens,
                                      const QStringList& parameterNames) {
    return SelectListReader(tokens, parameterNames).outermostItems();
}

} // namespace db
