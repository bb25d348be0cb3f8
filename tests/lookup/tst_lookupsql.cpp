// The lookup dialogs' statement rewriting: the search condition and the sort clause go
// at the marker comment lines, and only at the statement's real marker comments.

#include "LookupSql.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Data-driven checks of the two rewriting functions, which take a statement as a list of lines and
// change it in place. Each data row gives the lines before and after; the test slot calls
// replaceWhereClause or replaceOrderByClause once with a fixed clause and compares the whole list,
// so a changed neighbouring line fails as well. Real marker lines come from the lookup constants,
// while the lookalikes are spelled out in the rows.
const QString where = lookup::whereMarker.toString();
const QString orderBy = lookup::orderByMarker.toString();
const QString condition = u"WHERE \"NOME\" LIKE :ValorPesquisa"_s;

} // namespace

class tst_LookupSql : public QObject {
    Q_OBJECT

private slots:
    void conditionGoesAtTheWhereMarker_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first search")
            << QStringList{u"SELECT * FROM ("_s, u"SELECT NOME FROM T"_s, u")"_s, where, orderBy}
            << QStringList{u"SELECT * FROM ("_s,
                           u"SELECT NOME FROM T"_s,
                           u")"_s,
                           where,
                           condition,
                           orderBy};
        // The line between the two markers gives way to the new condition, so a second search
        // leaves one WHERE line and not two, and the sort after the second marker stays.
        QTest::newRow("earlier condition replaced, sort kept")
            << QStringList{u"SELECT * FROM ("_s,
                           u"SELECT NOME FROM T"_s,
                           u")"_s,
                           where,
                           u"WHERE \"NOME\" = :ValorPesquisa"_s,
                           orderBy,
                           u"ORDER BY \"NOME\""_s}
            << QStringList{u"SELECT * FROM ("_s,
                           u"SELECT NOME FROM T"_s,
                           u")"_s,
                           where,
                           condition,
                           orderBy,
                           u"ORDER BY \"NOME\""_s};
        // This line stands before the real marker and the sort line after it, both with the
        // marker's text inside double quotes. Taking either for the marker would put the condition
        // in the wrong place, whether the search runs from the top or from the bottom.
        const QString aliased = u"SELECT NOME \"/* Clausula WHERE */\" FROM T"_s;
        QTest::newRow("marker text in a quoted name sorted by")
            << QStringList{u"SELECT * FROM ("_s,
                           aliased,
                           u")"_s,
                           where,
                           orderBy,
                           u"ORDER BY \"/* Clausula WHERE */\""_s}
            << QStringList{u"SELECT * FROM ("_s,
                           aliased,
                           u")"_s,
                           where,
                           condition,
                           orderBy,
                           u"ORDER BY \"/* Clausula WHERE */\""_s};
        // Here both lookalikes sit on the last line, one in a single-quoted literal and one behind
        // --, so a plain text search from the end would meet them before the real marker.
        QTest::newRow("marker text in a literal and a line comment")
            << QStringList{u"SELECT * FROM ("_s,
                           u"SELECT NOME FROM T"_s,
                           u")"_s,
                           where,
                           orderBy,
                           u"ORDER BY '/* Clausula WHERE */' -- /* Clausula WHERE */"_s}
            << QStringList{u"SELECT * FROM ("_s,
                           u"SELECT NOME FROM T"_s,
                           u")"_s,
                           where,
                           condition,
                           orderBy,
                           u"ORDER BY '/* Clausula WHERE */' -- /* Clausula WHERE */"_s};
    }
    void conditionGoesAtTheWhereMarker() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        lookup::replaceWhereClause(lines, condition);
        QCOMPARE(lines, expected);
    }

    void sortClauseReplacesEverythingFromTheOrderByMarker_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first sort")
            << QStringList{u"SELECT NOME FROM T"_s, where, condition, orderBy}
            << QStringList{u"SELECT NOME FROM T"_s, where, condition, orderBy,
                           u"ORDER BY \"CODIGO\""_s};
        // Cutting at the lookalike in the select line would lose the WHERE part, and cutting at
        // the one in the old sort line would keep that sort.
        QTest::newRow("marker text in the earlier sort's quoted name")
            << QStringList{u"SELECT NOME \"/* Clausula ORDER BY */\" FROM T"_s, where, condition,
                           orderBy, u"ORDER BY \"/* Clausula ORDER BY */\""_s}
            << QStringList{u"SELECT NOME \"/* Clausula ORDER BY */\" FROM T"_s, where, condition,
                           orderBy, u"ORDER BY \"CODIGO\""_s};
    }
    void sortClauseReplacesEverythingFromTheOrderByMarker() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        // The column is passed already quoted and the function adds the ORDER BY words itself.
        lookup::replaceOrderByClause(lines, u"\"CODIGO\""_s);
        QCOMPARE(lines, expected);
    }
};

QTEST_MAIN(tst_LookupSql)
#include "tst_lookupsql.moc"
