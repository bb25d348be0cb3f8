#include "SortGridByColumn.h"

#include "Exception.h"
#include "HourglassCursor.h"
#include "LookupSql.h"
#include "MessageBox.h"
#include "Query.h"
#include "RecordGrid.h"
#include "SqlTokenizer.h"

#include <QHeaderView>

namespace {

constexpr QStringView ascending = u" ASC /* ORDER ASC */";
constexpr QStringView descending = u" DESC /* ORDER DESC */";

// The parameters' values as the query holds them, to be assigned again by name.
std::vector<db::Param> copyOfParams(db::Query& query) {
    std::vector<db::Param> copy;
    db::ParamList& params = query.params();
    for (qsizetype i = 0; i < params.count(); ++i)
        copy.push_back(params[i]);
    return copy;
}

void assignParams(db::Query& query, const std::vector<db::Param>& values) {
    for (const db::Param& value : values) {
        db::Param* param = query.params().find(value.name());
        if (!param)
            continue;
        switch (value.type()) {
        case db::ParamType::Unassigned:
            break;
        case db::ParamType::Null:
            param->clear();
            break;
        default:
            param->setValue(value.value());
            break;
        }
    }
}

// The statement's lines, split at the line breaks the joined text carries.
QStringList linesOf(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The statement cut around its own WHERE and ORDER BY keywords: those outside parentheses,
// never a word inside a literal, a quoted name or a comment, nor a subquery's clauses.
struct Clauses {
    QString head;      // up to the WHERE keyword, else up to ORDER BY, else everything
    QString wherePart; // between WHERE and ORDER BY (or the end), trimmed
    QString orderPart; // after ORDER BY, trimmed
};

Clauses splitClauses(const QString& S) {
    const QList<db::SqlToken> tokens = db::tokenizeSql(S);
    qsizetype where = -1;
    qsizetype afterWhere = -1;
    qsizetype order = -1;
    qsizetype afterOrder = -1;
    qsizetype offset = 0;
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); offset += tokens[i].text.size(), ++i) {
        const db::SqlToken& token = tokens[i];
        if (token.isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (token.isSymbol(QLatin1StringView(")")))
            --depth;
        if (depth != 0)
            continue;
        if (where < 0 && order < 0 && token.isWord(QLatin1StringView("where"))) {
            where = offset;
            afterWhere = offset + token.text.size();
        } else if (order < 0 && token.isWord(QLatin1StringView("order"))) {
            qsizetype next = i + 1;
            qsizetype nextOffset = offset + token.text.size();
            while (next < tokens.size() && !tokens[next].isSignificant())
                nextOffset += tokens[next++].text.size();
            if (next < tokens.size() && tokens[next].isWord(QLatin1StringView("by"))) {
                order = offset;
                afterOrder = nextOffset + tokens[next].text.size();
            }
        }
    }
    Clauses clauses;
    clauses.head = where >= 0 ? S.left(where) : order >= 0 ? S.left(order) : S;
    if (where >= 0)
        clauses.wherePart =
            lookup::trimmed(S.mid(afterWhere, (order >= 0 ? order : S.size()) - afterWhere));
    if (order >= 0)
        clauses.orderPart = lookup::trimmed(S.mid(afterOrder));
    return clauses;
}

} // namespace

void SortGridByColumn(ui::RecordGrid& Grid, const ui::GridColumn& Column) {
    const ui::HourglassCursor hourglass;
    db::Query* query = Grid.dataSet();
    if (!query)
        return;

    const QString S = query->text();
    const bool hasParams = query->params().count() > 0;
    const std::vector<db::Param> params =
        hasParams ? copyOfParams(*query) : std::vector<db::Param>();

    const Clauses clauses = splitClauses(S);
    QString T = clauses.head;
    if (!clauses.wherePart.isEmpty())
        T += QStringLiteral(" where ") + clauses.wherePart;

    const QString q = lookup::quotedName(Column.fieldName());
    const bool wasAscending = clauses.orderPart == q + ascending;
    const QStringView direction = wasAscending ? descending : ascending;
    if (clauses.orderPart != q)
        T += QStringLiteral(" order by ") + q + direction;

    query->setSql({T});
    if (hasParams)
        assignParams(*query, params);
    try {
        query->close();
        query->open();
    } catch (...) {
        ui::showMessage(QStringLiteral("Erro no filtro!"), ui::MessageIcon::Error);
        query->setSql(linesOf(S));
        if (hasParams)
            assignParams(*query, params);
        query->close();
        query->open();
        throw EAbort();
    }
    // The title shows the order the rows are in (the header's own flip on the click may
    // disagree with the statement's).
    QHeaderView* header = Grid.horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(Column.index(),
                             direction == ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
