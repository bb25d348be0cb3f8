// The lookup dialogs' statement rewriting on any statement text. Properties: the markers
// are found on lines of the text or raise EDatabaseError; the new WHERE clause goes in
// place of the old one and keeps the lines before it and the ORDER BY part after it; the
// new ORDER BY clause keeps every line before the old one; where the marker lines hold only
// their marker, both rewritten statements still read as SQL, with their markers where they
// were put.

#include "EDatabaseError.h"
#include "FuzzInput.h"
#include "LookupSql.h"

using fuzz::require;

namespace {

const QString condition = QStringLiteral("UPPER(\"Nome\") LIKE :ValorPesquisa");
const QString column = QStringLiteral("\"Código\"");

void checkWhere(const QStringList& lines, int w, int o) {
    QStringList rewritten = lines;
    lookup::replaceWhereClause(rewritten, condition);
    const QString text = rewritten.join(u'\n');
    require(rewritten.mid(0, w) == lines.mid(0, w), "lines before WHERE changed", text);
    require(rewritten.value(w) == lookup::whereMarker && rewritten.value(w + 1) == condition,
            "WHERE clause not in place", text);
    if (w <= o)
        require(rewritten.mid(w + 2) == lines.mid(o), "ORDER BY part changed", text);
    // Deleting whole lines keeps the text SQL when the marker lines hold nothing else, as
    // the dialogs write them.
    if (w < o && lines[w].trimmed() == lookup::whereMarker &&
        lines[o].trimmed() == lookup::orderByMarker) {
        try {
            require(lookup::lastMarkerLine(rewritten, lookup::whereMarker) == w,
                    "WHERE marker not found where it was put", text);
        } catch (const db::EDatabaseError&) {
            fuzz::fail("rewritten WHERE no longer reads as SQL", text);
        }
    }
}

void checkOrderBy(const QStringList& lines, int o) {
    QStringList rewritten = lines;
    lookup::replaceOrderByClause(rewritten, column);
    const QString text = rewritten.join(u'\n');
    require(rewritten.size() == o + 2 && rewritten.mid(0, o) == lines.mid(0, o),
            "lines before ORDER BY changed", text);
    require(rewritten[o] == lookup::orderByMarker && rewritten[o + 1] == u"ORDER BY " + column,
            "ORDER BY clause not in place", text);
    if (lines[o].trimmed() != lookup::orderByMarker)
        return;
    try {
        require(lookup::lastMarkerLine(rewritten, lookup::orderByMarker) == o,
                "ORDER BY marker not found where it was put", text);
    } catch (const db::EDatabaseError&) {
        fuzz::fail("rewritten ORDER BY no longer reads as SQL", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
    int w = 0;
    int o = 0;
    try {
        w = lookup::lastMarkerLine(lines, lookup::whereMarker);
        o = lookup::lastMarkerLine(lines, lookup::orderByMarker);
    } catch (const db::EDatabaseError&) {
        return 0;
    }
    require(w >= 0 && w < lines.size() && o >= 0 && o < lines.size(), "marker line out of range");
    if (w > 0)
        require(lines[w].contains(lookup::whereMarker), "WHERE marker line", lines[w]);
    if (o > 0)
        require(lines[o].contains(lookup::orderByMarker), "ORDER BY marker line", lines[o]);
    checkWhere(lines, w, o);
    checkOrderBy(lines, o);
    return 0;
}
