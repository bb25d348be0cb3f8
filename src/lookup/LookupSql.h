#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The statement rewriting the lookup dialogs share. The statements they run keep two
// marker comment lines; the search condition goes right after the WHERE marker and a sort
// clause right after the ORDER BY marker. Operator text never enters a statement: it is
// bound as the parameter ValorPesquisa.
namespace lookup {

inline constexpr QStringView whereMarker = u"/* Clausula WHERE */";
inline constexpr QStringView orderByMarker = u"/* Clausula ORDER BY */";

// The text with leading and trailing blanks and control characters removed.
QString trimmed(const QString& text);

// A column name as written into a statement: in double quotes, inner double quotes doubled.
QString quotedName(const QString& name);

// Index (0-based) of the line of the statement's last comment that is exactly `marker`;
// 0 when there is none. The marker text inside a literal, a quoted name or another
// comment does not count. Throws EDatabaseError when the lines cannot be read as SQL
// (an unterminated literal or comment).
int lastMarkerLine(const QStringList& lines, QStringView marker);

// The search operators in the order the dialogs list them.
QStringList operatorsStartingWithContains(); // "Contendo", "Iniciado", "Finalizado", ...
QStringList operatorsStartingWithStarts();   // "Iniciado", "Finalizado", "Contendo", ...

// The operator part of the search condition: LIKE for "Contendo", "Iniciado" and
// "Finalizado", the operator text itself for any other; both followed by the parameter.
QString predicate(const QString& operador);
// The value bound to ValorPesquisa for that operator: the search value trimmed, with the
// LIKE wildcards around it that the operator asks for.
QString predicateValue(const QString& operador, const QString& valor);

// The letter-case rule of the search: the column compared upper-cased, lower-cased or as
// it is, and the typed value changed the same way.
enum class LetterCase { Upper, Lower, AsTyped };
QString caseExpression(LetterCase letterCase, const QString& quotedColumn);
QString caseValue(LetterCase letterCase, const QString& typed);

// The search that ignores accents (operators type "oleo" for "ÓLEO"): `expression` with its
// accented letters made plain, in Oracle's SQL (TRANSLATE, which every backend has). Both
// sides of the comparison go through it, the bound parameter as well:
//     plainLetters(u"UPPER(NOME)"_s) + u" LIKE "_s + plainLetters(u":WordSearch"_s)
QString plainLetters(const QString& expression);

// Deletes the lines from the last WHERE marker up to the last ORDER BY marker (the marker
// comments, found as in lastMarkerLine) and puts
// the WHERE marker and `condition` in their place.
void replaceWhereClause(QStringList& lines, const QString& condition);
// Deletes the line of the last ORDER BY marker and every line after it and adds the marker and
// "ORDER BY " + `quotedColumn`.
void replaceOrderByClause(QStringList& lines, const QString& quotedColumn);

} // namespace lookup
