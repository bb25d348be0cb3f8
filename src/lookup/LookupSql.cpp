/*
 * Rewrites a lookup statement held as a list of lines, so that a new search or sort replaces the
 * previous one. The replace functions find their place through lastMarkerLine and put the marker
 * back, which keeps the statement ready for the next rewrite. Some functions work in pairs:
 * predicate and predicateValue need the same operator, caseExpression and caseValue the same
 * letter case.
 */
#include "LookupSql.h"

#include "SqlTokenizer.h"

namespace lookup {

namespace {

// Callers bind the value under this name without the colon, so both must change together.
constexpr QStringView parameter = u":ValorPesquisa";

bool isBlankOrControl(QChar c) {
    // Only codes up to the space count; a non-breaking space (U+00A0) is kept.
    return c.unicode() <= u' ';
}

} // namespace

QString trimmed(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlankOrControl(text.at(first)))
        ++first;
    while (last > first && isBlankOrControl(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString quotedName(const QString& name) {
    // For example, a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

int lastMarkerLine(const QStringList& lines, QStringView marker) {
    // Joining with line feeds lets the feeds counted so far serve as the list index, provided no
    // entry contains one itself.
    const QList<db::SqlToken> tokens = db::tokenizeSql(lines.join(u'\n'));
    int line = 0;
    int found = 0;
    for (const db::SqlToken& token : tokens) {
        // Tested before the token's own line feeds are added, so a comment counts by its first
        // line; the search runs on, so the last match wins.
        if (token.kind == db::SqlToken::Kind::Comment && token.text == marker)
            found = line;
        line += int(token.text.count(u'\n'));
    }
    return found;
}

QStringList operatorsStartingWithContains() {
    // Positions matter, because OperatorLookupForm picks its default by number: 1 is "Contendo"
    // here and "Iniciado" in the other list.
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

QStringList operatorsStartingWithStarts() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QString predicate(const QString& operador) {
    if (operador == u"Contendo" || operador == u"Iniciado" || operador == u"Finalizado")
        return QStringLiteral("LIKE ") + parameter;
    // The operator is copied into the statement as it stands, so it must be one of the listed
    // comparison signs.
    return operador + u' ' + parameter;
}

QString predicateValue(const QString& operador, const QString& valor) {
    // With " oleo " the three words give "%oleo%", "oleo%" and "%oleo"; any other operator gives
    // "oleo".
    const QString v = trimmed(valor);
    if (operador == u"Contendo")
        return u'%' + v + u'%';
    if (operador == u"Iniciado")
        return v + u'%';
    if (operador == u"Finalizado")
        return u'%' + v;
    return v;
}

QString caseExpression(LetterCase letterCase, const QString& quotedColumn) {
    switch (letterCase) {
    case LetterCase::Upper:
        return QStringLiteral("Upper(") + quotedColumn + u')';
    case LetterCase::Lower:
        return QStringLiteral("Lower(") + quotedColumn + u')';
    case LetterCase::AsTyped:
        break;
    }
    return quotedColumn;
}

QString caseValue(LetterCase letterCase, const QString& typed) {
    switch (letterCase) {
    case LetterCase::Upper:
        return typed.toUpper();
    case LetterCase::Lower:
        return typed.toLower();
    case LetterCase::AsTyped:
        break;
    }
    return typed;
}

void replaceWhereClause(QStringList& lines, const QString& condition) {
    const int w = lastMarkerLine(lines, whereMarker);
    const int o = lastMarkerLine(lines, orderByMarker);
    for (int i = w; i < o; ++i)
        lines.removeAt(w);
    lines.insert(w, whereMarker.toString());
    lines.insert(w + 1, condition);
}

void replaceOrderByClause(QStringList& lines, const QString& quotedColumn) {
    // What stands before the marker stays, including a search condition.
    const int o = lastMarkerLine(lines, orderByMarker);
    while (lines.size() > o)
        lines.removeLast();
    lines << orderByMarker.toString() << QStringLiteral("ORDER BY ") + quotedColumn;
}

namespace {

// The accented letters and the plain ones they stand for, position by position. Lower-case
// ones too: UPPER leaves them as they are on a server whose character type is C.
constexpr QStringView accented = u"ÁÀÂÃÄÅÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑÝáàâãäåéèêëíìîïóòôõöúùûüçñý";
constexpr QStringView plain = u"AAAAAAEEEEIIIIOOOOOUUUUCNYAAAAAAEEEEIIIIOOOOOUUUUCNY";
// TRANSLATE deletes a character that has no counterpart, so a shorter second list would lose
// letters.
static_assert(accented.size() == plain.size());

} // namespace

QString plainLetters(const QString& expression) {
    // Accented letters of either case become capitals while plain ones keep their case: "ação"
    // gives "aCAo". The expression therefore has to be upper-cased first.
    return QStringLiteral("TRANSLATE(%1, '%2', '%3')").arg(expression, accented, plain);
}

} // namespace lookup
