#include "SortGridByColumn.h"

#include "Exception.h"
#include "HourglassCursor.h"
#include "LookupSql.h"
#include "MessageBox.h"
#include "Query.h"
#include "RecordGrid.h"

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

    // Positions 0-based; the keyword and the one character after it are skipped.
    const qsizetype w = S.indexOf(u"where", 0, Qt::CaseInsensitive);
    const qsizetype o = S.indexOf(u"order by", 0, Qt::CaseInsensitive);
    const qsizetype end = S.size() - 2; // before the final line break
    QString head = S;
    QString wherePart;
    QString orderPart;
    if (w >= 0 && o < 0) {
        wherePart = S.mid(w + 6, std::max<qsizetype>(0, end - (w + 6)));
        head = S.left(w);
    } else if (w < 0 && o >= 0) {
        orderPart = S.mid(o + 9, std::max<qsizetype>(0, end - (o + 9)));
        head = S.left(o);
    } else if (w >= 0 && o >= 0) {
        wherePart = S.mid(w + 6, std::max<qsizetype>(0, o - (w + 6)));
        orderPart = S.mid(o + 9, std::max<qsizetype>(0, end - (o + 9)));
        head = S.left(w);
    }

    QString T = head;
    if (!wherePart.isEmpty())
        T += QStringLiteral(" where ") + lookup::trimmed(wherePart);

    const QString q = lookup::quotedName(Column.fieldName());
    const bool wasAscending = S.contains(QStringLiteral(" order by ") + q + ascending);
    const QStringView direction = wasAscending ? descending : ascending;
    if (orderPart != q)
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
}
