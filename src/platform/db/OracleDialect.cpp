#include "OracleDialect.h"

#include "EDatabaseError.h"
#include "OracleText.h"
#include "SqlTokenizer.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace db {

namespace {

using Kind = SqlToken::Kind;

EDatabaseError unsupported(const QString& what) {
    return EDatabaseError(QStringLiteral("Unsupported construct: ") + what);
}

// A token, or a parenthesised group holding the tokens between its parentheses. The
// rewrites replace a run of nodes in place (see replaceRange), never shifting the nodes after
// it, so that a long text translates in linear time.
struct Node {
    SqlToken token;
    std::vector<Node> children;
    bool group = false;
    bool bare = false;      // a group written without its parentheses: a rewritten run
    qsizetype caseEnd = -1; // a CASE word: index just past its END in the same nodes

    bool isSymbol(QLatin1StringView s) const { return !group && token.isSymbol(s); }
    bool isWord(QLatin1StringView w) const { return !group && token.isWord(w); }
    bool isSignificant() const { return group || token.isSignificant(); }
};

using Nodes = std::vector<Node>;

Node textNode(const QString& text) {
    return Node{SqlToken{Kind::Word, text}, {}, false};
}

Node emptyGroup() {
    return Node{SqlToken{Kind::Symbol, QStringLiteral("(")}, {}, true};
}

// Where each CASE of these nodes ends (its matching END), found once rather than by a scan
// from every CASE, which would take quadratic time on nested ones.
void markCases(std::vector<Node>& nodes) {
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i) {
        Node& n = nodes[size_t(i)];
        n.caseEnd = -1;
        if (n.isWord(QLatin1StringView("CASE"))) {
            open.push_back(i);
        } else if (n.isWord(QLatin1StringView("END")) && !open.empty()) {
            nodes[size_t(open.back())].caseEnd = i + 1;
            open.pop_back();
        }
    }
}

// Replaces nodes [begin, end) with `replacement`, written in their place: the first node
// becomes a bare group holding it, the others empty blanks.
void replaceRange(std::vector<Node>& nodes, qsizetype begin, qsizetype end,
                  std::vector<Node> replacement) {
    markCases(replacement);
    Node run{SqlToken{Kind::Symbol, QString()}, std::move(replacement), true, true};
    for (qsizetype k = begin + 1; k < end; ++k)
        nodes[size_t(k)] = Node{SqlToken{Kind::Whitespace, QString()}, {}, false};
    nodes[size_t(begin)] = std::move(run);
}

// Moves nodes [begin, end) out, leaving them to be replaced.
std::vector<Node> takeRange(std::vector<Node>& nodes, qsizetype begin, qsizetype end) {
    return std::vector<Node>(std::make_move_iterator(nodes.begin() + begin),
                             std::make_move_iterator(nodes.begin() + end));
}

// The deepest nesting of parentheses translated; the rewrites walk the groups recursively.
constexpr size_t maxNesting = 200;

// Builds the tree of parenthesised groups from tokens [begin, end).
Nodes buildTree(const QList<SqlToken>& tokens, qsizetype begin, qsizetype end) {
    std::vector<Nodes> stack(1);
    std::vector<SqlToken> openers;
    for (qsizetype i = begin; i < end; ++i) {
        const SqlToken& t = tokens[i];
        if (t.isSymbol(QLatin1StringView("("))) {
            if (stack.size() > maxNesting)
                throw EDatabaseError(
                    QStringLiteral("SQL text nested deeper than %1 parentheses").arg(maxNesting));
            stack.emplace_back();
            openers.push_back(t);
        } else if (t.isSymbol(QLatin1StringView(")"))) {
            if (stack.size() < 2)
                throw EDatabaseError(QStringLiteral("Unbalanced parentheses in SQL text"));
            markCases(stack.back());
            Node g{openers.back(), std::move(stack.back()), true};
            openers.pop_back();
            stack.pop_back();
            stack.back().push_back(std::move(g));
        } else {
            stack.back().push_back(Node{t, {}, false});
        }
    }
    if (stack.size() != 1)
        throw EDatabaseError(QStringLiteral("Unbalanced parentheses in SQL text"));
    markCases(stack.front());
    return std::move(stack.front());
}

qsizetype nextSig(const Nodes& nodes, qsizetype i) {
    while (i < qsizetype(nodes.size()) && !nodes[i].isSignificant())
        ++i;
    return i;
}

qsizetype prevSig(const Nodes& nodes, qsizetype i) {
    --i;
    while (i >= 0 && !nodes[i].isSignificant())
        --i;
    return i;
}

const Node* at(const Nodes& nodes, qsizetype i) {
    return i >= 0 && i < qsizetype(nodes.size()) ? &nodes[i] : nullptr;
}

// Words that never start an operand of '||'.
bool isKeyword(const SqlToken& t) {
    static const QSet<QString> keywords = {
        u"SELECT"_s, u"FROM"_s,   u"WHERE"_s,     u"AND"_s,       u"OR"_s,    u"NOT"_s,
        u"IN"_s,     u"IS"_s,     u"LIKE"_s,      u"BETWEEN"_s,   u"THEN"_s,  u"WHEN"_s,
        u"ELSE"_s,   u"END"_s,    u"AS"_s,        u"ON"_s,        u"JOIN"_s,  u"LEFT"_s,
        u"RIGHT"_s,  u"INNER"_s,  u"OUTER"_s,     u"FULL"_s,      u"CROSS"_s, u"UNION"_s,
        u"ALL"_s,    u"EXCEPT"_s, u"MINUS"_s,     u"INTERSECT"_s, u"ORDER"_s, u"GROUP"_s,
        u"BY"_s,     u"HAVING"_s, u"DISTINCT"_s,  u"ASC"_s,       u"DESC"_s,  u"NULLS"_s,
        u"ESCAPE"_s, u"EXISTS"_s, u"SET"_s,       u"VALUES"_s,    u"INTO"_s,  u"INSERT"_s,
        u"UPDATE"_s, u"DELETE"_s, u"PARTITION"_s, u"OVER"_s,      u"WITH"_s,  u"ROWS"_s,
        u"RANGE"_s,  u"CASE"_s,   u"COLLATE"_s,
    };
    return t.kind == Kind::Word && keywords.contains(t.text.toUpper());
}

// Oracle functions that the function pack provides as ORA_<name>: SQLite has built-ins of
// some of these names with other rules, and the connection may be the host's. PostgreSQL's own
// SIGN and TRANSLATE follow Oracle's rules, and DECODE and NVL become native expressions
// (rewriteDecode), which its planner sees through; its UPPER and LOWER take only texts, where
// Oracle converts a number or a date first (the pack's are the server's own for a text).
bool isPackFunction(const SqlToken& t, Backend backend) {
    static const QSet<QString> functions = {
        u"DECODE"_s, u"NVL"_s,  u"UPPER"_s, u"LOWER"_s,    u"SUBSTR"_s,  u"TO_CHAR"_s,
        u"TRUNC"_s,  u"SIGN"_s, u"LEAST"_s, u"GREATEST"_s, u"REPLACE"_s, u"TRANSLATE"_s,
    };
    static const QSet<QString> postgresFunctions = {
        u"SUBSTR"_s,   u"TO_CHAR"_s, u"TRUNC"_s, u"LEAST"_s,
        u"GREATEST"_s, u"REPLACE"_s, u"UPPER"_s, u"LOWER"_s,
    };
    return t.kind == Kind::Word && (backend == Backend::PostgreSQL ? postgresFunctions : functions)
                                       .contains(t.text.toUpper());
}

// Oracle's argument counts of the functions the dialect translates, checked here so that a
// wrong count gets Oracle's words on every backend (PostgreSQL would find no such function).
void checkArgumentCount(const SqlToken& name, const Node& group) {
    struct Range {
        int min;
        int max;
    };
    constexpr int any = std::numeric_limits<int>::max();
    static const QHash<QString, Range> counts = {
        {u"DECODE"_s, {3, any}},   {u"NVL"_s, {2, 2}},     {u"UPPER"_s, {1, 1}},
        {u"LOWER"_s, {1, 1}},      {u"SIGN"_s, {1, 1}},    {u"SUBSTR"_s, {2, 3}},
        {u"TO_CHAR"_s, {1, 2}},    {u"TRUNC"_s, {1, 2}},   {u"LEAST"_s, {1, any}},
        {u"GREATEST"_s, {1, any}}, {u"REPLACE"_s, {2, 3}}, {u"TRANSLATE"_s, {3, 3}},
    };
    if (name.kind != Kind::Word)
        return;
    const auto range = counts.constFind(name.text.toUpper());
    if (range == counts.cend())
        return;
    int commas = 0;
    bool empty = true;
    for (const Node& n : group.children) {
        commas += n.isSymbol(QLatin1StringView(",")) ? 1 : 0;
        empty = empty && !n.isSignificant();
    }
    const int count = empty ? 0 : commas + 1;
    if (count < range->min)
        throw EDatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"));
    if (count > range->max)
        throw EDatabaseError(QStringLiteral("ORA-00939: too many arguments for function"));
}

// ---------------------------------------------------------------------------------------
// '||' with Oracle's rules: NULL acts as '', numbers convert as TO_CHAR does, and the
// operator binds like '+' and '-' (looser than '*' and '/', unlike SQLite). A chain
// a || b || c becomes ORA_CONCAT(a, b, c).

bool endsOperand(const Node& n) {
    if (n.group)
        return true;
    switch (n.token.kind) {
    case Kind::Word:
        return !isKeyword(n.token) || n.token.isWord(QLatin1StringView("END"));
    case Kind::QuotedIdentifier:
    case Kind::String:
    case Kind::Number:
    case Kind::Parameter:
        return true;
    default:
        return false;
    }
}

bool isUnarySign(const Nodes& nodes, qsizetype i) {
    if (!(nodes[i].isSymbol(QLatin1StringView("-")) || nodes[i].isSymbol(QLatin1StringView("+"))))
        return false;
    const qsizetype p = prevSig(nodes, i);
    return p < 0 || !endsOperand(nodes[p]);
}

// End (exclusive) of the primary expression starting at significant node i, or -1.
qsizetype parsePrimary(const Nodes& nodes, qsizetype i) {
    const Node* n = at(nodes, i);
    if (!n)
        return -1;
    // Signs in a row (- - 1) without recursion: a text of many would exhaust the stack.
    while (isUnarySign(nodes, i)) {
        i = nextSig(nodes, i + 1);
        n = at(nodes, i);
        if (!n)
            return -1;
    }
    if (n->group)
        return i + 1;
    switch (n->token.kind) {
    case Kind::String:
    case Kind::Number:
    case Kind::Parameter:
        return i + 1;
    case Kind::Word:
    case Kind::QuotedIdentifier:
        break;
    default:
        return -1;
    }
    if (n->isWord(QLatin1StringView("CASE")))
        return n->caseEnd;
    if (n->token.kind == Kind::Word && isKeyword(n->token))
        return -1;
    qsizetype end = i + 1;
    // Dotted name.
    for (;;) {
        const qsizetype dot = nextSig(nodes, end);
        const Node* d = at(nodes, dot);
        if (!d || !d->isSymbol(QLatin1StringView(".")))
            break;
        const qsizetype part = nextSig(nodes, dot + 1);
        const Node* p = at(nodes, part);
        if (!p || p->group ||
            (p->token.kind != Kind::Word && p->token.kind != Kind::QuotedIdentifier))
            break;
        end = part + 1;
    }
    // Function call, optionally a window function.
    const qsizetype call = nextSig(nodes, end);
    if (const Node* g = at(nodes, call); g && g->group) {
        end = call + 1;
        const qsizetype over = nextSig(nodes, end);
        if (const Node* o = at(nodes, over); o && o->isWord(QLatin1StringView("OVER"))) {
            const qsizetype win = nextSig(nodes, over + 1);
            if (const Node* w = at(nodes, win); w && (w->group || w->token.kind == Kind::Word))
                end = win + 1;
        }
    }
    return end;
}

// A primary followed by any '*' or '/' factors: Oracle evaluates those before '||'.
qsizetype parseOperand(const Nodes& nodes, qsizetype i) {
    qsizetype end = parsePrimary(nodes, i);
    while (end >= 0) {
        const qsizetype op = nextSig(nodes, end);
        const Node* o = at(nodes, op);
        if (!o || !(o->isSymbol(QLatin1StringView("*")) || o->isSymbol(QLatin1StringView("/"))))
            break;
        const qsizetype factorEnd = parsePrimary(nodes, nextSig(nodes, op + 1));
        if (factorEnd < 0)
            break;
        end = factorEnd;
    }
    return end;
}

bool isAdditive(const Node* n) {
    return n && (n->isSymbol(QLatin1StringView("+")) || n->isSymbol(QLatin1StringView("-")));
}

// The arguments of a call's group, each without the blanks around it.
std::vector<Nodes> splitArguments(Node& group) {
    std::vector<Nodes> arguments(1);
    for (Node& n : group.children) {
        if (!n.group && n.token.text == u",") // the separators rewriteConcatenation wrote
            arguments.emplace_back();
        else if (n.isSignificant() || !arguments.back().empty())
            arguments.back().push_back(std::move(n));
    }
    for (Nodes& a : arguments) {
        while (!a.empty() && !a.back().isSignificant())
            a.pop_back();
    }
    return arguments;
}

void rewriteConcatenation(Nodes& nodes, Backend backend) {
    for (qsizetype i = nextSig(nodes, 0); i < qsizetype(nodes.size()); i = nextSig(nodes, i + 1)) {
        // An operand that starts with signs starts at the first of them: parsing it again
        // from each later one would take quadratic time on a long run of signs.
        if (isUnarySign(nodes, i)) {
            const qsizetype before = prevSig(nodes, i);
            if (before >= 0 && isUnarySign(nodes, before))
                continue;
        }
        const qsizetype first = parseOperand(nodes, i);
        if (first < 0)
            continue;
        qsizetype op = nextSig(nodes, first);
        if (!at(nodes, op) || !nodes[op].isSymbol(QLatin1StringView("||")))
            continue;
        qsizetype end = first;
        while (at(nodes, op) && nodes[op].isSymbol(QLatin1StringView("||"))) {
            end = parseOperand(nodes, nextSig(nodes, op + 1));
            if (end < 0)
                throw unsupported(QStringLiteral("operand of '||' that is not a name, literal, "
                                                 "parameter, call or parenthesised expression"));
            op = nextSig(nodes, end);
        }
        if (isAdditive(at(nodes, prevSig(nodes, i))) || isAdditive(at(nodes, op)))
            throw unsupported(QStringLiteral("'||' next to '+' or '-' without parentheses"));
        Node call = emptyGroup();
        for (qsizetype k = i; k < end; ++k) {
            if (nodes[k].isSymbol(QLatin1StringView("||")))
                call.children.push_back(textNode(QStringLiteral(",")));
            else
                call.children.push_back(std::move(nodes[k]));
        }
        markCases(call.children);
        Nodes replacement;
        if (backend == Backend::PostgreSQL) {
            // Each operand as Oracle writes it (numbers in their shortest form), NULL as '';
            // all of them NULL give '', which Oracle holds NULL.
            Node nullIf = emptyGroup();
            bool first = true;
            for (Nodes& operand : splitArguments(call)) {
                if (!first)
                    nullIf.children.push_back(textNode(QStringLiteral(" || ")));
                first = false;
                const bool literal = operand.size() == 1 && !operand.front().group &&
                                     operand.front().token.kind == Kind::String;
                if (literal) {
                    nullIf.children.push_back(std::move(operand.front()));
                    continue;
                }
                Node g = emptyGroup();
                g.children = std::move(operand);
                markCases(g.children);
                nullIf.children.push_back(textNode(QStringLiteral("ORA_STR")));
                nullIf.children.push_back(std::move(g));
            }
            nullIf.children.push_back(textNode(QStringLiteral(", ''")));
            replacement.push_back(textNode(QStringLiteral("NULLIF")));
            replacement.push_back(std::move(nullIf));
        } else {
            replacement.push_back(textNode(QStringLiteral("ORA_CONCAT")));
            replacement.push_back(std::move(call));
        }
        replaceRange(nodes, i, end, std::move(replacement));
    }
}

// ---------------------------------------------------------------------------------------
// Oracle semantics SQLite does not share.

// Wraps the nodes from..to (inclusive) in CAST(... AS type).
void castRange(Nodes& nodes, qsizetype from, qsizetype to, const QString& type) {
    Node group = emptyGroup();
    group.children = takeRange(nodes, from, to + 1);
    group.children.push_back(textNode(u" AS " + type));
    Nodes replacement;
    replacement.push_back(textNode(QStringLiteral("CAST")));
    replacement.push_back(std::move(group));
    replaceRange(nodes, from, to + 1, std::move(replacement));
}

bool isComparison(const Node* n) {
    static const QLatin1StringView operators[] = {QLatin1StringView("="),  QLatin1StringView("<>"),
                                                  QLatin1StringView("!="), QLatin1StringView("^="),
                                                  QLatin1StringView("<"),  QLatin1StringView(">"),
                                                  QLatin1StringView("<="), QLatin1StringView(">=")};
    if (!n)
        return false;
    for (QLatin1StringView op : operators) {
        if (n->isSymbol(op))
            return true;
    }
    return false;
}

// Oracle compares text with a number as numbers. SQLite converts only towards a side that
// has a numeric affinity, which a bare literal lacks ('1' = 1 is false): a number literal
// beside a comparison becomes CAST(n AS NUMERIC), whose affinity makes SQLite convert the
// other side as Oracle does.
void rewriteNumberComparisons(Nodes& nodes) {
    for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i) {
        if (!isComparison(&nodes[size_t(i)]))
            continue;
        const qsizetype before = prevSig(nodes, i);
        qsizetype afterBegin = nextSig(nodes, i + 1);
        qsizetype afterEnd = afterBegin;
        while (at(nodes, afterEnd) && isUnarySign(nodes, afterEnd))
            afterEnd = nextSig(nodes, afterEnd + 1);
        auto isNumber = [&nodes](qsizetype k) {
            const Node* n = at(nodes, k);
            return n && !n->group && n->token.kind == Kind::Number;
        };
        if (isNumber(afterEnd))
            castRange(nodes, afterBegin, afterEnd, QStringLiteral("NUMERIC"));
        const qsizetype sign = prevSig(nodes, before);
        if (isNumber(before) && !(sign >= 0 && isUnarySign(nodes, sign)))
            castRange(nodes, before, before, QStringLiteral("NUMERIC"));
    }
}

bool isStringLiteral(const Node* n) {
    return n && !n->group && n->token.kind == Kind::String;
}

// A string literal as a TEXT value: PostgreSQL reads an untyped literal beside a number as
// that number's type ('1.0' = 1 would read '1.0' as an integer), where Oracle converts the
// text to a number; typed as text, the comparison goes through the pack's text-with-number
// operators, which convert as Oracle does.
void castToText(Nodes& nodes, qsizetype i) {
    castRange(nodes, i, i, QStringLiteral("TEXT"));
}

// On PostgreSQL, a string literal that is a whole operand of a comparison whose other side
// ends (or starts) with a number literal.
void rewriteTextComparisons(Nodes& nodes) {
    auto isNumber = [&nodes](qsizetype k) {
        while (at(nodes, k) && isUnarySign(nodes, k))
            k = nextSig(nodes, k + 1);
        const Node* n = at(nodes, k);
        return n && !n->group && n->token.kind == Kind::Number;
    };
    auto binds = [](const Node* n) {
        return n && (isAdditive(n) || n->isSymbol(QLatin1StringView("*")) ||
                     n->isSymbol(QLatin1StringView("/")) || n->isSymbol(QLatin1StringView("||")));
    };
    for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i) {
        if (!isComparison(&nodes[size_t(i)]))
            continue;
        const qsizetype before = prevSig(nodes, i);
        const qsizetype after = nextSig(nodes, i + 1);
        if (isStringLiteral(at(nodes, after)) && !binds(at(nodes, nextSig(nodes, after + 1))) &&
            isNumber(before))
            castToText(nodes, after);
        if (isStringLiteral(at(nodes, before)) && !binds(at(nodes, prevSig(nodes, before))) &&
            isNumber(after))
            castToText(nodes, before);
    }
}

// Oracle divides NUMBERs exactly (7/2 is 3.5) and refuses a zero divisor; SQLite divides
// integers as integers and gives NULL for zero. The divisor becomes ORA_DIVISOR(d): d as a
// double, or ORA-01476. '*' and '/' associate to the left, so a / b * c / d needs no other
// change.
void rewriteDivision(Nodes& nodes) {
    for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i) {
        if (!nodes[size_t(i)].isSymbol(QLatin1StringView("/")))
            continue;
        const qsizetype begin = nextSig(nodes, i + 1);
        const qsizetype end = parsePrimary(nodes, begin);
        if (end < 0)
            throw unsupported(QStringLiteral("divisor that is not a name, literal, parameter, "
                                             "call or parenthesised expression"));
        Node call = emptyGroup();
        call.children = takeRange(nodes, begin, end);
        markCases(call.children);
        Nodes replacement;
        replacement.push_back(textNode(QStringLiteral("ORA_DIVISOR")));
        replacement.push_back(std::move(call));
        replaceRange(nodes, begin, end, std::move(replacement));
    }
}

// Words after which the items of an ORDER BY have ended.
bool endsOrderBy(const Node& n) {
    static const QSet<QString> words = {
        u"LIMIT"_s,  u"OFFSET"_s, u"FETCH"_s,  u"FOR"_s,   u"ROWS"_s,      u"RANGE"_s,
        u"GROUPS"_s, u"UNION"_s,  u"EXCEPT"_s, u"MINUS"_s, u"INTERSECT"_s,
    };
    return n.isSymbol(QLatin1StringView(";")) ||
           (!n.group && n.token.kind == Kind::Word && words.contains(n.token.text.toUpper()));
}

// Oracle sorts NULLs last ascending and first descending, SQLite the other way round: each
// ORDER BY item without a NULLS clause gets Oracle's.
void rewriteOrderBy(Nodes& nodes) {
    for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i) {
        if (!nodes[size_t(i)].isWord(QLatin1StringView("ORDER")))
            continue;
        const qsizetype by = nextSig(nodes, i + 1);
        if (!at(nodes, by) || !nodes[size_t(by)].isWord(QLatin1StringView("BY")))
            continue;
        qsizetype last = -1; // last significant node of the current item
        auto close = [&nodes, &last]() {
            if (last < 0)
                return;
            const qsizetype item = std::exchange(last, -1);
            const Node& n = nodes[size_t(item)];
            const Node* before = at(nodes, prevSig(nodes, item));
            if ((n.isWord(QLatin1StringView("FIRST")) || n.isWord(QLatin1StringView("LAST"))) &&
                before && before->isWord(QLatin1StringView("NULLS")))
                return;
            const bool descending = n.isWord(QLatin1StringView("DESC"));
            Nodes replacement = takeRange(nodes, item, item + 1);
            replacement.push_back(textNode(descending ? QStringLiteral(" NULLS FIRST")
                                                      : QStringLiteral(" NULLS LAST")));
            replaceRange(nodes, item, item + 1, std::move(replacement));
        };
        qsizetype k = by + 1;
        for (; k < qsizetype(nodes.size()); ++k) {
            const Node& n = nodes[size_t(k)];
            if (!n.isSignificant())
                continue;
            if (endsOrderBy(n))
                break;
            if (n.isSymbol(QLatin1StringView(","))) {
                close();
                continue;
            }
            last = k;
        }
        close();
        i = by;
    }
}

// ---------------------------------------------------------------------------------------
// Word-level rewrites.

// Joins a dotted name of plain words into the SQLite function name of a stored unit.
QString unitFunctionName(const Nodes& nodes, const QList<qsizetype>& parts) {
    QStringList names;
    for (qsizetype p : parts)
        names << nodes[p].token.text;
    return names.join(u"__");
}

// Indices of the parts of the dotted name that starts at i.
QList<qsizetype> dottedName(const Nodes& nodes, qsizetype i) {
    QList<qsizetype> parts{i};
    qsizetype end = i + 1;
    for (;;) {
        const qsizetype dot = nextSig(nodes, end);
        const Node* d = at(nodes, dot);
        if (!d || !d->isSymbol(QLatin1StringView(".")))
            break;
        const qsizetype part = nextSig(nodes, dot + 1);
        const Node* p = at(nodes, part);
        if (!p || p->group ||
            (p->token.kind != Kind::Word && p->token.kind != Kind::QuotedIdentifier))
            break;
        parts << part;
        end = part + 1;
    }
    return parts;
}

bool allPlainWords(const Nodes& nodes, const QList<qsizetype>& parts) {
    for (qsizetype p : parts) {
        if (nodes[p].token.kind != Kind::Word)
            return false;
    }
    return true;
}

// Replaces the dotted name at `parts` with one function-name node followed by its
// argument group (an empty one when the text has none).
void replaceWithCall(Nodes& nodes, const QList<qsizetype>& parts) {
    const qsizetype first = parts.first();
    const qsizetype last = parts.last();
    const QString name = unitFunctionName(nodes, parts);
    const qsizetype g = nextSig(nodes, last + 1);
    const bool hasArgs = at(nodes, g) && nodes[g].group;
    Nodes replacement;
    replacement.push_back(textNode(name));
    if (!hasArgs)
        replacement.push_back(emptyGroup());
    if (hasArgs) {
        // The name stays a word before its argument group.
        for (qsizetype k = first + 1; k <= last; ++k)
            nodes[size_t(k)] = Node{SqlToken{Kind::Whitespace, QString()}, {}, false};
        nodes[size_t(first)] = std::move(replacement.front());
    } else {
        replaceRange(nodes, first, last + 1, std::move(replacement));
    }
}

// DECODE(e, s1, r1, ..., [d]) -> CASE WHEN e IS NOT DISTINCT FROM s1 THEN r1 ... ELSE d END
// (NULL matches NULL, as in DECODE); NVL(a, b) -> COALESCE(a, b). Refused with Oracle's
// message when the argument count is wrong.
void rewriteDecode(Nodes& nodes, qsizetype call, qsizetype group) {
    std::vector<Nodes> arguments(1);
    for (Node& n : nodes[size_t(group)].children) {
        if (n.isSymbol(QLatin1StringView(",")))
            arguments.emplace_back();
        else
            arguments.back().push_back(std::move(n));
    }
    auto operand = [](const Nodes& argument) {
        // One node needs no parentheses; a bare one keeps the parameters' neighbours.
        Nodes out;
        qsizetype significantCount = 0;
        for (const Node& n : argument)
            significantCount += n.isSignificant() ? 1 : 0;
        if (significantCount == 1) {
            for (const Node& n : argument) {
                if (n.isSignificant())
                    out.push_back(n);
            }
            return out;
        }
        // Without the blanks around the argument: (B * 2), not ( B * 2).
        qsizetype first = 0;
        qsizetype last = qsizetype(argument.size());
        while (first < last && !argument[size_t(first)].isSignificant())
            ++first;
        while (last > first && !argument[size_t(last - 1)].isSignificant())
            --last;
        Node g = emptyGroup();
        g.children.assign(argument.begin() + first, argument.begin() + last);
        markCases(g.children);
        out.push_back(std::move(g));
        return out;
    };
    const qsizetype count = qsizetype(arguments.size());
    if (count < 3)
        throw EDatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"));
    // A string literal searched with a number (or a number with a string) is typed as text,
    // so that the comparison converts it as Oracle does (see castToText).
    auto literalOf = [](const Nodes& o) {
        return o.size() == 1 && !o.front().group ? o.front().token.kind : Kind::Symbol;
    };
    auto asText = [](Nodes o) {
        Node group = emptyGroup();
        group.children = std::move(o);
        group.children.push_back(textNode(QStringLiteral(" AS TEXT")));
        Nodes cast;
        cast.push_back(textNode(QStringLiteral("CAST")));
        cast.push_back(std::move(group));
        return cast;
    };
    Nodes replacement;
    replacement.push_back(textNode(QStringLiteral("CASE")));
    Nodes subject = operand(arguments[0]);
    const Kind subjectKind = literalOf(subject);
    for (qsizetype k = 1; k + 1 < count && subjectKind == Kind::String; k += 2) {
        if (literalOf(operand(arguments[size_t(k)])) == Kind::Number) {
            subject = asText(std::move(subject));
            break;
        }
    }
    for (qsizetype k = 1; k + 1 < count; k += 2) {
        replacement.push_back(textNode(QStringLiteral(" WHEN ")));
        for (const Node& n : subject)
            replacement.push_back(n);
        Nodes search = operand(arguments[size_t(k)]);
        if (subjectKind == Kind::Number && literalOf(search) == Kind::String)
            search = asText(std::move(search));
        if (search.size() == 1 && search.front().isWord(QLatin1StringView("NULL"))) {
            replacement.push_back(textNode(QStringLiteral(" IS NULL")));
        } else {
            replacement.push_back(textNode(QStringLiteral(" IS NOT DISTINCT FROM ")));
            for (Node& n : search)
                replacement.push_back(std::move(n));
        }
        replacement.push_back(textNode(QStringLiteral(" THEN ")));
        for (Node& n : operand(arguments[size_t(k + 1)]))
            replacement.push_back(std::move(n));
    }
    if (count % 2 == 0) {
        replacement.push_back(textNode(QStringLiteral(" ELSE ")));
        for (Node& n : operand(arguments.back()))
            replacement.push_back(std::move(n));
    }
    replacement.push_back(textNode(QStringLiteral(" END")));
    replaceRange(nodes, call, group + 1, std::move(replacement));
}

// TRUNC's first argument written as a date-time text in the session's date format (the stored
// form, YYYY-MM-DD HH24:MI:SS, the time optional) is a date, as the SQLite pack reads it;
// PostgreSQL would pick TRUNC of a text, which reads a number.
void typeDateLiteral(Node& group) {
    static const QRegularExpression dateForm(
        QStringLiteral("^'\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?'$"));
    const qsizetype first = nextSig(group.children, 0);
    const Node* literal = at(group.children, first);
    if (!isStringLiteral(literal) || !dateForm.match(literal->token.text).hasMatch())
        return;
    const Node* after = at(group.children, nextSig(group.children, first + 1));
    if (after && !after->isSymbol(QLatin1StringView(",")))
        return;
    Node cast = emptyGroup();
    cast.children = takeRange(group.children, first, first + 1);
    cast.children.push_back(textNode(QStringLiteral(" AS TIMESTAMP")));
    Nodes replacement;
    replacement.push_back(textNode(QStringLiteral("CAST")));
    replacement.push_back(std::move(cast));
    replaceRange(group.children, first, first + 1, std::move(replacement));
}

// PostgreSQL 15 wants a name for each subquery in FROM, which Oracle does not.
void nameSubqueries(Nodes& nodes) {
    int count = 0;
    for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i) {
        if (!nodes[size_t(i)].group)
            continue;
        const Node* before = at(nodes, prevSig(nodes, i));
        if (!before || !(before->isWord(QLatin1StringView("FROM")) ||
                         before->isWord(QLatin1StringView("JOIN"))))
            continue;
        const Node& g = nodes[size_t(i)];
        const Node* head = at(g.children, nextSig(g.children, 0));
        if (!head || !head->isWord(QLatin1StringView("SELECT")))
            continue;
        const Node* after = at(nodes, nextSig(nodes, i + 1));
        if (after && !after->group &&
            (after->token.kind == Kind::QuotedIdentifier ||
             (after->token.kind == Kind::Word && !isKeyword(after->token))))
            continue;
        Nodes replacement = takeRange(nodes, i, i + 1);
        replacement.push_back(textNode(QStringLiteral(" KORVA_SUBQUERY_%1").arg(++count)));
        replaceRange(nodes, i, i + 1, std::move(replacement));
    }
}

// Oracle's ROWID, the address of a table's row, is PostgreSQL's ctid (as text, as Oracle
// shows it); a select item keeps the name ROWID.
QString rowIdOnPostgres(const Node* prev, const Node* next) {
    const bool selectItem =
        prev &&
        (prev->isWord(QLatin1StringView("SELECT")) || prev->isSymbol(QLatin1StringView(","))) &&
        next && (next->isWord(QLatin1StringView("FROM")) || next->isSymbol(QLatin1StringView(",")));
    return selectItem ? QStringLiteral("CAST(ctid AS TEXT) ROWID")
                      : QStringLiteral("CAST(ctid AS TEXT)");
}

void rewriteWords(Nodes& nodes, Backend backend) {
    if (backend == Backend::PostgreSQL)
        nameSubqueries(nodes);
    for (qsizetype i = 0; i < qsizetype(nodes.size()); ++i) {
        Node& n = nodes[i];
        if (n.group)
            continue;
        const SqlToken& t = n.token;
        if (t.kind == Kind::Placeholder)
            throw unsupported(QStringLiteral("'?' placeholder (use named parameters)"));
        if (t.kind == Kind::String && t.text == u"''") {
            // Oracle: the empty string is NULL.
            n.token.text = QStringLiteral("NULL");
            continue;
        }
        if (backend == Backend::PostgreSQL && t.kind == Kind::QuotedIdentifier &&
            t.text == t.text.toUpper()) {
            // Oracle's "NOME" is the name NOME, which PostgreSQL folds to nome.
            n.token.text = t.text.toLower();
            continue;
        }
        if (t.kind != Kind::Word)
            continue;
        const Node* prev = at(nodes, prevSig(nodes, i));
        if (prev && prev->isSymbol(QLatin1StringView(".")))
            continue; // inside a dotted name handled from its first part
        const Node* next = at(nodes, nextSig(nodes, i + 1));
        const bool qualified = next && next->isSymbol(QLatin1StringView("."));
        if (t.isWord(QLatin1StringView("ROWNUM")))
            throw unsupported(QStringLiteral("ROWNUM (write ROW_NUMBER() OVER () instead)"));
        if (t.isWord(QLatin1StringView("CONNECT")) && next && next->isWord(QLatin1StringView("BY")))
            throw unsupported(QStringLiteral("CONNECT BY (hierarchical query)"));
        if (!qualified && next && next->group)
            checkArgumentCount(t, *next);
        if (t.isWord(QLatin1StringView("MINUS"))) {
            n.token.text = QStringLiteral("EXCEPT");
        } else if (t.isWord(QLatin1StringView("FROM")) && next &&
                   next->isWord(QLatin1StringView("DUAL"))) {
            const qsizetype d = nextSig(nodes, i + 1);
            const Node* after = at(nodes, nextSig(nodes, d + 1));
            if (after && after->isSymbol(QLatin1StringView(".")))
                continue;
            const bool aliased = after && after->token.kind == Kind::Word && !after->group &&
                                 !isKeyword(after->token);
            nodes[d] = textNode(aliased ? QStringLiteral("(SELECT 'X' AS DUMMY)")
                                        : QStringLiteral("(SELECT 'X' AS DUMMY) DUAL"));
        } else if (qualified) {
            const QList<qsizetype> parts = dottedName(nodes, i);
            const Node* after = at(nodes, nextSig(nodes, parts.last() + 1));
            const bool call = after && after->group;
            if (parts.size() > 3 || (parts.size() == 3 && !allPlainWords(nodes, parts)))
                throw unsupported(QStringLiteral("name with more than two parts that is not "
                                                 "SCHEMA.PACKAGE.UNIT"));
            if (parts.size() == 3 || (call && allPlainWords(nodes, parts)))
                replaceWithCall(nodes, parts);
        } else if (next && next->group && backend == Backend::PostgreSQL &&
                   t.isWord(QLatin1StringView("DECODE"))) {
            rewriteDecode(nodes, i, nextSig(nodes, i + 1));
        } else if (next && next->group && backend == Backend::PostgreSQL &&
                   t.isWord(QLatin1StringView("NVL"))) {
            n.token.text = QStringLiteral("COALESCE");
        } else if (next && next->group && isPackFunction(t, backend)) {
            if (backend == Backend::PostgreSQL && t.isWord(QLatin1StringView("TRUNC")))
                typeDateLiteral(nodes[size_t(nextSig(nodes, i + 1))]);
            n.token.text = QStringLiteral("ORA_") + t.text.toUpper();
        } else if (!(next && next->group)) {
            if (t.isWord(QLatin1StringView("SYSDATE")))
                n.token.text = QStringLiteral("ORA_SYSDATE()");
            else if (t.isWord(QLatin1StringView("USER")))
                n.token.text = QStringLiteral("SESSION_USER_NAME()");
            else if (backend == Backend::PostgreSQL && t.isWord(QLatin1StringView("ROWID")))
                n.token.text = rowIdOnPostgres(prev, next);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Filters where 0 means all: X = DECODE(:P, 0, X, :P).
//
// SQLite plans a statement once, before any value is bound, so a single text for both "the
// rows of one key" and "all rows" scans the table: X = DECODE(...) and (X = :P OR :P = 0)
// alike. A range X BETWEEN CASE WHEN :P = 0 THEN <lowest> ELSE :P END AND ... can search an
// index, but no pair of bounds holds every value of every column: SQLite converts a bound
// to the column's affinity (a text column turns a numeric bound into text, where '' would be
// the lowest, and a numeric column leaves '' above every number), and blobs sort above
// everything; for 0 it would also walk the whole index and look each row up, slower than the
// scan it replaces. So the text has one translation per set of parameters bound to 0, and
// the DECODE call becomes what it yields for the bound value: :P (X = :P searches an index on
// X, NULL finds nothing as before) or, for 0, +X (X = +X keeps the rows whose X is not NULL,
// and the unary plus tells SQLite it is no index constraint). Either replacement has no
// affinity, like the call's result, and the column on the left keeps its affinity and
// collation, so the comparison means what it meant. The column must be the whole left
// operand of the '=' and the call its whole right operand: beside an operator that binds
// tighter, the collation that +X carries could count.

struct ZeroMeansAll {
    QStringList zeroNames; // parameters whose bound value is 0
    QStringList found;     // parameters of the filters met, as written
    Backend backend = Backend::SQLite;
};

// Words after which an expression starts afresh, so that a column there is the whole left
// operand of a following '='.
bool startsCondition(const Node* n) {
    if (!n)
        return true;
    if (n->isSymbol(QLatin1StringView(",")))
        return true;
    static const QSet<QString> words = {
        u"WHERE"_s, u"AND"_s,  u"OR"_s,   u"NOT"_s,    u"ON"_s,
        u"WHEN"_s,  u"THEN"_s, u"ELSE"_s, u"HAVING"_s, u"SELECT"_s,
    };
    return !n->group && n->token.kind == Kind::Word && words.contains(n->token.text.toUpper());
}

// Words and symbols before which an expression ends, so that a call there is the whole right
// operand of the '=' before it.
bool endsCondition(const Node* n) {
    if (!n)
        return true;
    if (n->isSymbol(QLatin1StringView(",")) || n->isSymbol(QLatin1StringView(";")))
        return true;
    static const QSet<QString> words = {
        u"AND"_s,   u"OR"_s,    u"FROM"_s,   u"WHERE"_s, u"JOIN"_s,    u"LEFT"_s,
        u"RIGHT"_s, u"INNER"_s, u"CROSS"_s,  u"FULL"_s,  u"NATURAL"_s, u"THEN"_s,
        u"ELSE"_s,  u"END"_s,   u"WHEN"_s,   u"ORDER"_s, u"GROUP"_s,   u"HAVING"_s,
        u"UNION"_s, u"MINUS"_s, u"EXCEPT"_s, u"LIMIT"_s, u"WINDOW"_s,  u"INTERSECT"_s,
    };
    return !n->group && n->token.kind == Kind::Word && words.contains(n->token.text.toUpper());
}

// Whether the AND at `i` closes a BETWEEN (x BETWEEN a AND b) rather than joining conditions.
bool closesBetween(const Nodes& nodes, qsizetype i) {
    for (qsizetype k = prevSig(nodes, i); k >= 0; k = prevSig(nodes, k)) {
        if (nodes[k].isWord(QLatin1StringView("BETWEEN")))
            return true;
        if (startsCondition(&nodes[k]))
            return false;
    }
    return false;
}

// Whether an operand starting at `i` stands alone: after the start of a condition, but not
// after the AND of a BETWEEN or the NOT of an IS NOT.
bool startsOperand(const Nodes& nodes, qsizetype i) {
    const qsizetype before = prevSig(nodes, i);
    const Node* previous = at(nodes, before);
    if (!startsCondition(previous))
        return false;
    if (previous && previous->isWord(QLatin1StringView("AND")))
        return !closesBetween(nodes, before);
    if (previous && previous->isWord(QLatin1StringView("NOT"))) {
        const Node* is = at(nodes, prevSig(nodes, before));
        return !(is && is->isWord(QLatin1StringView("IS")));
    }
    return true;
}

bool sameToken(const Node& a, const Node& b) {
    if (a.group || b.group || a.token.kind != b.token.kind)
        return false;
    if (a.token.kind == Kind::Word)
        return a.token.text.compare(b.token.text, Qt::CaseInsensitive) == 0;
    return a.token.text == b.token.text;
}

// The significant nodes of each argument of a call's argument group.
std::vector<QList<qsizetype>> callArguments(const Node& group) {
    std::vector<QList<qsizetype>> arguments(1);
    for (qsizetype i = 0; i < qsizetype(group.children.size()); ++i) {
        const Node& n = group.children[size_t(i)];
        if (n.isSymbol(QLatin1StringView(",")))
            arguments.emplace_back();
        else if (n.isSignificant())
            arguments.back() << i;
    }
    return arguments;
}

// A filter X = DECODE(:P, 0, X, :P) whose column starts at node i.
struct ZeroMeansAllFilter {
    qsizetype call; // the DECODE word, its argument group next
    qsizetype group;
    Node parameter; // :P as written first
    Nodes column;   // the third argument, X, with any blanks inside it
};

std::optional<ZeroMeansAllFilter> zeroMeansAllFilter(const Nodes& nodes, qsizetype i) {
    const Node& first = nodes[size_t(i)];
    if (first.group || !(first.token.kind == Kind::QuotedIdentifier ||
                         (first.token.kind == Kind::Word && !isKeyword(first.token))))
        return std::nullopt;
    if (!startsOperand(nodes, i))
        return std::nullopt;
    const QList<qsizetype> parts = dottedName(nodes, i);
    QList<qsizetype> column;
    for (qsizetype k = i; k <= parts.last(); ++k) {
        if (nodes[size_t(k)].isSignificant())
            column << k;
    }
    const qsizetype equals = nextSig(nodes, parts.last() + 1);
    const qsizetype call = nextSig(nodes, equals + 1);
    const qsizetype group = nextSig(nodes, call + 1);
    const Node* e = at(nodes, equals);
    const Node* c = at(nodes, call);
    const Node* g = at(nodes, group);
    if (!e || !e->isSymbol(QLatin1StringView("=")) || !c ||
        !c->isWord(QLatin1StringView("DECODE")) || !g || !g->group ||
        !endsCondition(at(nodes, nextSig(nodes, group + 1))))
        return std::nullopt;
    const std::vector<QList<qsizetype>> arguments = callArguments(*g);
    if (arguments.size() != 4 || arguments[0].size() != 1 || arguments[1].size() != 1 ||
        arguments[3].size() != 1 || arguments[2].size() != column.size())
        return std::nullopt;
    const Nodes& a = g->children;
    const Node& parameter = a[size_t(arguments[0].first())];
    const Node& zero = a[size_t(arguments[1].first())];
    const Node& again = a[size_t(arguments[3].first())];
    if (parameter.group || parameter.token.kind != Kind::Parameter || zero.group ||
        zero.token.kind != Kind::Number || zero.token.text != u"0" || again.group ||
        again.token.kind != Kind::Parameter ||
        again.token.parameterName().compare(parameter.token.parameterName(), Qt::CaseInsensitive) !=
            0)
        return std::nullopt;
    for (qsizetype k = 0; k < column.size(); ++k) {
        if (!sameToken(nodes[size_t(column[k])], a[size_t(arguments[2][k])]))
            return std::nullopt;
    }
    return ZeroMeansAllFilter{
        call, group, parameter,
        Nodes(a.begin() + arguments[2].first(), a.begin() + arguments[2].last() + 1)};
}

void rewriteZeroMeansAll(Nodes& nodes, ZeroMeansAll& filters) {
    for (qsizetype i = nextSig(nodes, 0); i < qsizetype(nodes.size()); i = nextSig(nodes, i + 1)) {
        std::optional<ZeroMeansAllFilter> filter = zeroMeansAllFilter(nodes, i);
        if (!filter)
            continue;
        const QString name = filter->parameter.token.parameterName();
        if (!filters.found.contains(name, Qt::CaseInsensitive))
            filters.found << name;
        Nodes replacement;
        if (filters.zeroNames.contains(name, Qt::CaseInsensitive)) {
            // PostgreSQL plans with the values bound, and has no unary '+' for text.
            if (filters.backend == Backend::SQLite)
                replacement.push_back(Node{SqlToken{Kind::Symbol, QStringLiteral("+")}, {}, false});
            for (Node& n : filter->column)
                replacement.push_back(std::move(n));
        } else {
            replacement.push_back(std::move(filter->parameter));
        }
        replaceRange(nodes, filter->call, filter->group + 1, std::move(replacement));
        i = filter->group;
    }
}

void rewriteLevel(Nodes& nodes, ZeroMeansAll& filters) {
    rewriteZeroMeansAll(nodes, filters);
    for (Node& n : nodes) {
        if (!n.group)
            continue;
        const qsizetype only = nextSig(n.children, 0);
        if (only < qsizetype(n.children.size()) &&
            n.children[only].isSymbol(QLatin1StringView("+")) &&
            nextSig(n.children, only + 1) == qsizetype(n.children.size()))
            throw unsupported(QStringLiteral("Oracle outer join operator (+) (write the join as "
                                             "LEFT JOIN)"));
        rewriteLevel(n.children, filters);
    }
    rewriteWords(nodes, filters.backend);
    rewriteDivision(nodes);
    // PostgreSQL compares a number literal with a numeric column as it is (a CAST would hide
    // the column's index), and already sorts NULLs as Oracle does.
    if (filters.backend == Backend::SQLite)
        rewriteNumberComparisons(nodes);
    else
        rewriteTextComparisons(nodes);
    rewriteConcatenation(nodes, filters.backend);
    if (filters.backend == Backend::SQLite)
        rewriteOrderBy(nodes);
}

// ---------------------------------------------------------------------------------------
// Statements.

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

class Translator {
public:
    Translator(QStringList names, QStringList zeroNames, Backend backend)
        : m_names(std::move(names)) {
        m_filters.zeroNames = std::move(zeroNames);
        m_filters.backend = backend;
    }

    // The parameters of the zero-means-all filters met so far, as indices into the names.
    QList<int> zeroMeansAll() const {
        QList<int> indices;
        for (const QString& name : m_filters.found)
            indices << indexOf(name);
        std::sort(indices.begin(), indices.end());
        return indices;
    }

    // Index of a parameter name in the text's names.
    int indexOf(const QString& name) const {
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        Q_ASSERT(false);
        return -1;
    }

    TranslatedStatement statement(const QList<SqlToken>& tokens, qsizetype begin, qsizetype end) {
        Nodes nodes = buildTree(tokens, begin, end);
        const qsizetype first = nextSig(nodes, 0);
        if (const Node* f = at(nodes, first); f && f->isWord(QLatin1StringView("DELETE"))) {
            const Node* target = at(nodes, nextSig(nodes, first + 1));
            if (target && !target->isWord(QLatin1StringView("FROM")))
                nodes[size_t(first)].token.text += QStringLiteral(" FROM");
        }
        const Node* head = at(nodes, first);
        const bool query = head && (head->group || head->isWord(QLatin1StringView("SELECT")) ||
                                    head->isWord(QLatin1StringView("WITH")) ||
                                    head->isWord(QLatin1StringView("EXPLAIN")));
        rewriteLevel(nodes, m_filters);
        TranslatedStatement out;
        out.returnsRows = query;
        writeNodes(nodes, out);
        return out;
    }

private:
    void writeNodes(const Nodes& nodes, TranslatedStatement& out) const {
        for (const Node& n : nodes) {
            // A rewrite may put a word where the text had none ('' -> NULL in x''FROM):
            // keep it a word of its own.
            if (!n.group && !out.sql.isEmpty() && !n.token.text.isEmpty() &&
                isWordChar(out.sql.back()) && isWordChar(n.token.text.front()))
                out.sql += u' ';
            if (n.bare) {
                writeNodes(n.children, out);
            } else if (n.group) {
                out.sql += u'(';
                writeNodes(n.children, out);
                out.sql += u')';
            } else if (n.token.kind == Kind::Parameter) {
                out.sql += u'?';
                out.bindings << indexOf(n.token.parameterName());
            } else {
                out.sql += n.token.text;
            }
        }
    }

    QStringList m_names;
    ZeroMeansAll m_filters;
};

QStringList namesOf(const QList<SqlToken>& tokens) {
    QStringList names;
    for (const SqlToken& t : tokens) {
        if (t.kind != Kind::Parameter)
            continue;
        const QString name = t.parameterName();
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QList<qsizetype> significant(const QList<SqlToken>& tokens, qsizetype begin, qsizetype end) {
    QList<qsizetype> result;
    for (qsizetype i = begin; i < end; ++i) {
        if (tokens[i].isSignificant())
            result << i;
    }
    return result;
}

// Top-level ';' positions in [begin, end).
QList<qsizetype> separators(const QList<SqlToken>& tokens, qsizetype begin, qsizetype end) {
    QList<qsizetype> result;
    int depth = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (tokens[i].isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (tokens[i].isSymbol(QLatin1StringView(")")))
            --depth;
        else if (depth == 0 && tokens[i].isSymbol(QLatin1StringView(";")))
            result << i;
    }
    return result;
}

QString identifierText(const SqlToken& t) {
    if (t.kind == Kind::QuotedIdentifier)
        return t.text.mid(1, t.text.size() - 2).replace(u"\"\""_s, u"\""_s);
    return t.text;
}

// SET ROLE r IDENTIFIED BY p -> SELECT SET_ROLE('R', ?) with p bound: the parameter :P
// (any characters, never in the text) or a password written as one name. Messages here
// never quote the text: it may hold a password.
void translateSetRole(const QList<SqlToken>& tokens, const Translator& translator, Translation& out,
                      bool& cacheable) {
    QList<qsizetype> sig = significant(tokens, 0, tokens.size());
    if (!sig.isEmpty() && tokens[sig.last()].isSymbol(QLatin1StringView(";")))
        sig.removeLast();
    auto isName = [](const SqlToken& t) {
        return t.kind == Kind::Word || t.kind == Kind::QuotedIdentifier;
    };
    if (sig.size() != 6 || !isName(tokens[sig[2]]) ||
        !tokens[sig[3]].isWord(QLatin1StringView("IDENTIFIED")) ||
        !tokens[sig[4]].isWord(QLatin1StringView("BY")) ||
        !(isName(tokens[sig[5]]) || tokens[sig[5]].kind == Kind::Number ||
          tokens[sig[5]].kind == Kind::Parameter))
        throw unsupported(QStringLiteral("SET ROLE other than 'SET ROLE role IDENTIFIED BY "
                                         "password'"));
    const SqlToken& role = tokens[sig[2]];
    QString roleName = identifierText(role);
    if (role.kind == Kind::Word)
        roleName = roleName.toUpper();
    roleName.replace(u"'"_s, u"''"_s);
    const SqlToken& password = tokens[sig[5]];
    const bool bound = password.kind == Kind::Parameter;
    out.statements << TranslatedStatement{
        QStringLiteral("SELECT SET_ROLE('") + roleName + QStringLiteral("', ?)"),
        {bound ? translator.indexOf(password.parameterName()) : -1},
        false};
    if (!bound)
        out.ownValue = identifierText(password);
    out.bindsSecret = true;
    cacheable = bound;
}

// BEGIN stmt; ... END; -> the inner statements in order. Procedure calls become
// SELECT unit(args); DML is translated as a statement of its own.
void translateBlock(const QList<SqlToken>& tokens, qsizetype beginIndex, Translator& translator,
                    Translation& out) {
    QList<qsizetype> sig = significant(tokens, beginIndex + 1, tokens.size());
    if (!sig.isEmpty() && tokens[sig.last()].isSymbol(QLatin1StringView(";")))
        sig.removeLast();
    if (sig.isEmpty() || !tokens[sig.last()].isWord(QLatin1StringView("END")))
        throw unsupported(QStringLiteral("anonymous block without END"));
    const qsizetype bodyEnd = sig.last();
    QList<qsizetype> cuts = separators(tokens, beginIndex + 1, bodyEnd);
    cuts << bodyEnd;
    qsizetype start = beginIndex + 1;
    for (qsizetype cut : cuts) {
        const QList<qsizetype> s = significant(tokens, start, cut);
        const qsizetype from = start;
        start = cut + 1;
        if (s.isEmpty() || (s.size() == 1 && tokens[s[0]].isWord(QLatin1StringView("NULL"))))
            continue;
        const SqlToken& head = tokens[s[0]];
        if (head.isWord(QLatin1StringView("INSERT")) || head.isWord(QLatin1StringView("UPDATE")) ||
            head.isWord(QLatin1StringView("DELETE"))) {
            out.statements << translator.statement(tokens, from, cut);
            continue;
        }
        // A procedure call: NAME[.NAME[.NAME]] [ (args) ].
        qsizetype k = 0;
        QStringList parts;
        while (k < s.size() && tokens[s[k]].kind == Kind::Word && !isKeyword(tokens[s[k]]) &&
               !tokens[s[k]].isWord(QLatin1StringView("BEGIN"))) {
            parts << tokens[s[k]].text;
            ++k;
            if (k < s.size() && tokens[s[k]].isSymbol(QLatin1StringView(".")))
                ++k;
            else
                break;
        }
        const bool nameOk = !parts.isEmpty() && parts.size() <= 3 &&
                            (k == s.size() || tokens[s[k]].isSymbol(QLatin1StringView("(")));
        const bool argsOk = k == s.size() || tokens[s.last()].isSymbol(QLatin1StringView(")"));
        if (!nameOk || !argsOk)
            throw unsupported(QStringLiteral("'%1' in an anonymous block").arg(head.text));
        QList<SqlToken> call{SqlToken{Kind::Word, QStringLiteral("SELECT")},
                             SqlToken{Kind::Whitespace, QStringLiteral(" ")},
                             SqlToken{Kind::Word, parts.join(u"__")}};
        if (k == s.size()) {
            call << SqlToken{Kind::Symbol, QStringLiteral("(")}
                 << SqlToken{Kind::Symbol, QStringLiteral(")")};
        } else {
            for (qsizetype j = s[k]; j < cut; ++j)
                call << tokens[j];
        }
        out.statements << translator.statement(call, 0, call.size());
    }
    out.isBlock = true;
}

// ---------------------------------------------------------------------------------------
// Parameter types on PostgreSQL. The server infers a parameter's type from where it stands
// (so a double in ? * 2 is taken as an integer); a comparison with a column infers the
// column's own type, which keeps the column's index usable and converts a text as Oracle
// does. Elsewhere each '?' gets the cast of its bound type; date-times always, being bound as
// the wall-clock text.

bool fixesParameterType(const SqlToken* t) {
    if (!t)
        return false;
    static const QLatin1StringView operators[] = {QLatin1StringView("="),  QLatin1StringView("<>"),
                                                  QLatin1StringView("!="), QLatin1StringView("^="),
                                                  QLatin1StringView("<"),  QLatin1StringView(">"),
                                                  QLatin1StringView("<="), QLatin1StringView(">=")};
    for (QLatin1StringView op : operators) {
        if (t->isSymbol(op))
            return true;
    }
    return t->isWord(QLatin1StringView("LIKE"));
}

bool isArithmetic(const SqlToken* t) {
    return t && (t->isSymbol(QLatin1StringView("*")) || t->isSymbol(QLatin1StringView("/")) ||
                 t->isSymbol(QLatin1StringView("+")) || t->isSymbol(QLatin1StringView("-")) ||
                 t->isSymbol(QLatin1StringView("||")));
}

QString castOf(ParamType type) {
    switch (type) {
    case ParamType::Integer:
        return QStringLiteral("BIGINT");
    case ParamType::Float:
        return QStringLiteral("NUMERIC");
    case ParamType::String:
    case ParamType::Null:
        return QStringLiteral("TEXT");
    case ParamType::DateTime:
        return QStringLiteral("TIMESTAMP");
    default:
        return QString();
    }
}

void castParameters(TranslatedStatement& statement, const QList<ParamType>& types) {
    const QList<SqlToken> tokens = tokenizeSql(statement.sql);
    QList<qsizetype> sig = significant(tokens, 0, tokens.size());
    auto sigAt = [&tokens, &sig](qsizetype k) -> const SqlToken* {
        return k >= 0 && k < sig.size() ? &tokens[sig[k]] : nullptr;
    };
    QString out;
    qsizetype placeholder = 0;
    qsizetype position = 0; // in sig
    // For each open parenthesis, whether it holds COALESCE's arguments.
    QList<bool> coalesce;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.kind == Kind::Comment) {
            // Qt's driver reads a '?' in a comment as a placeholder.
            out += u' ';
            continue;
        }
        if (t.isSymbol(QLatin1StringView("("))) {
            const SqlToken* word = sigAt(position - 1);
            coalesce << (word && word->isWord(QLatin1StringView("COALESCE")));
        } else if (t.isSymbol(QLatin1StringView(")")) && !coalesce.isEmpty()) {
            coalesce.removeLast();
        }
        if (t.kind != Kind::Placeholder) {
            out += t.text;
            if (t.isSignificant())
                ++position;
            continue;
        }
        const int binding = statement.bindings[placeholder++];
        const ParamType type =
            binding >= 0 && binding < types.size() ? types[binding] : ParamType::String;
        const SqlToken* before = sigAt(position - 1);
        const SqlToken* after = sigAt(position + 1);
        const bool distinctFrom = before && before->isWord(QLatin1StringView("FROM")) &&
                                  sigAt(position - 2) &&
                                  sigAt(position - 2)->isWord(QLatin1StringView("DISTINCT"));
        const bool isNotDistinct = after && after->isWord(QLatin1StringView("IS")) &&
                                   sigAt(position + 3) &&
                                   sigAt(position + 3)->isWord(QLatin1StringView("DISTINCT"));
        // A result of DECODE's CASE takes the type of the other results, as in Oracle.
        const bool result =
            before &&
            (before->isWord(QLatin1StringView("THEN")) ||
             before->isWord(QLatin1StringView("ELSE"))) &&
            after &&
            (after->isWord(QLatin1StringView("WHEN")) || after->isWord(QLatin1StringView("ELSE")) ||
             after->isWord(QLatin1StringView("END")));
        // A NULL among NVL's arguments takes the type of the others, as in Oracle (NVL(:P, 0)
        // with :P NULL is 0); a text there would not match them.
        const bool nullArgument =
            type == ParamType::Null && !coalesce.isEmpty() && coalesce.last() && before &&
            (before->isSymbol(QLatin1StringView("(")) ||
             before->isSymbol(QLatin1StringView(","))) &&
            after &&
            (after->isSymbol(QLatin1StringView(")")) || after->isSymbol(QLatin1StringView(",")));
        const bool fixed = result || nullArgument ||
                           ((fixesParameterType(before) || distinctFrom) && !isArithmetic(after)) ||
                           ((fixesParameterType(after) || isNotDistinct) && !isArithmetic(before));
        const QString cast = castOf(type);
        // A fraction stays NUMERIC even beside an integer column, which could not hold it.
        if (cast.isEmpty() || (fixed && type != ParamType::DateTime && type != ParamType::Float))
            out += u'?';
        else
            out += QStringLiteral("CAST(? AS ") + cast + u')';
        ++position;
    }
    statement.sql = out;
}

std::shared_ptr<const Translation> translateText(const QString& text, const QList<int>& zeros,
                                                 Backend backend, const QList<ParamType>& types,
                                                 bool& cacheable) {
    const QList<SqlToken> tokens = tokenizeSql(text);
    auto out = std::make_shared<Translation>();
    out->parameterNames = namesOf(tokens);
    QStringList zeroNames;
    for (int index : zeros) {
        Q_ASSERT(index >= 0 && index < out->parameterNames.size());
        zeroNames << out->parameterNames[index];
    }
    Translator translator(out->parameterNames, zeroNames, backend);
    const QList<qsizetype> sig = significant(tokens, 0, tokens.size());
    if (sig.isEmpty())
        throw EDatabaseError(QStringLiteral("Empty SQL statement"));
    const SqlToken& head = tokens[sig[0]];
    cacheable = true;
    if (head.isWord(QLatin1StringView("BEGIN"))) {
        translateBlock(tokens, sig[0], translator, *out);
    } else if (head.isWord(QLatin1StringView("DECLARE"))) {
        throw unsupported(QStringLiteral("DECLARE section of an anonymous block"));
    } else if (head.isWord(QLatin1StringView("SET")) && sig.size() > 1 &&
               tokens[sig[1]].isWord(QLatin1StringView("ROLE"))) {
        translateSetRole(tokens, translator, *out, cacheable);
    } else {
        const QList<qsizetype> cuts = separators(tokens, 0, tokens.size());
        qsizetype end = tokens.size();
        if (!cuts.isEmpty()) {
            if (!significant(tokens, cuts.first() + 1, tokens.size()).isEmpty())
                throw unsupported(
                    QStringLiteral("several statements in one text (write BEGIN ... END;)"));
            end = cuts.first();
        }
        out->statements << translator.statement(tokens, 0, end);
        if (out->statements.front().returnsRows)
            out->selectItems = selectItemTypes(tokens, out->parameterNames);
    }
    out->zeroMeansAll = translator.zeroMeansAll();
    if (backend == Backend::PostgreSQL) {
        for (TranslatedStatement& statement : out->statements)
            castParameters(statement, types);
    }
    return out;
}

// Whether a bound value matches DECODE's search value 0.
bool isZero(const QVariant& bound) {
    if (bound.isNull())
        return false;
    std::optional<double> number;
    switch (bound.metaType().id()) {
    case QMetaType::QString:
        if (bound.toString().isEmpty())
            return false; // Oracle: the empty string is NULL
        number = oracle::parseNumber(bound.toString());
        break;
    case QMetaType::QByteArray:
        break;
    default: {
        bool ok = false;
        const double value = bound.toDouble(&ok);
        if (ok)
            number = value;
        break;
    }
    }
    if (!number)
        throw EDatabaseError(QStringLiteral("ORA-01722: invalid number"));
    return *number == 0;
}

} // namespace

std::shared_ptr<const Translation> OracleDialect::translate(const QString& text,
                                                            const QList<int>& zeros,
                                                            Backend backend,
                                                            const QList<ParamType>& types) {
    struct Key {
        QString text;
        QList<int> zeros;
        Backend backend;
        QList<ParamType> types;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept {
            size_t seed = qHash(k.text) ^ qHash(k.zeros) ^ size_t(k.backend);
            for (ParamType t : k.types)
                seed = seed * 31 + size_t(t);
            return seed;
        }
    };
    static std::unordered_map<Key, std::shared_ptr<const Translation>, KeyHash> cache;
    constexpr size_t maxCached = 512;
    // SQLite takes each value as it comes: its translation does not depend on the types.
    Key key{text, zeros, backend, backend == Backend::PostgreSQL ? types : QList<ParamType>()};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    bool cacheable = false;
    std::shared_ptr<const Translation> result =
        translateText(text, zeros, backend, key.types, cacheable);
    if (cacheable) {
        if (cache.size() >= maxCached)
            cache.clear();
        cache.emplace(std::move(key), result);
    }
    return result;
}

QString OracleDialect::reportedName(const QString& postgresName) {
    for (QChar c : postgresName) {
        if (c.isUpper())
            return postgresName;
    }
    return postgresName.toUpper();
}

QStringList OracleDialect::parameterNames(const QString& text) {
    return namesOf(tokenizeSql(text));
}

QList<ParamType> OracleDialect::boundTypes(const ParamList& params) {
    QList<ParamType> types;
    for (qsizetype i = 0; i < params.count(); ++i) {
        const Param& p = params[i];
        const QVariant& bound = p.boundValue();
        if (bound.isNull())
            types << ParamType::Null;
        else if (p.type() == ParamType::DateTime)
            types << ParamType::DateTime;
        else if (bound.metaType().id() == QMetaType::LongLong)
            types << ParamType::Integer;
        else if (bound.metaType().id() == QMetaType::Double)
            types << ParamType::Float;
        else
            types << ParamType::String;
    }
    return types;
}

QList<ParamType> OracleDialect::castTypes(const ParamList& params, Backend backend) {
    return backend == Backend::PostgreSQL ? boundTypes(params) : QList<ParamType>();
}

OracleDialect::BoundTranslation
OracleDialect::translateBound(const QString& text, const ParamList& params,
                              const std::function<Backend()>& backend) {
    // The first translation only finds the filters where 0 means all.
    BoundTranslation bound;
    bound.translation = translate(text);
    bound.zeros = zeroParameters(*bound.translation, params);
    const Backend target = backend();
    bound.types = castTypes(params, target);
    if (!bound.zeros.isEmpty() || target != Backend::SQLite)
        bound.translation = translate(text, bound.zeros, target, bound.types);
    return bound;
}

QList<int> OracleDialect::zeroParameters(const Translation& translation, const ParamList& params) {
    QList<int> zeros;
    for (int index : translation.zeroMeansAll) {
        if (isZero(params[index].boundValue()))
            zeros << index;
    }
    return zeros;
}

} // namespace db
