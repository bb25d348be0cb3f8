// The Oracle-to-SQLite translation: the exact text produced for each construct, the rows
// each construct returns on a real database, and the constructs refused by name.

#include "DbTestSupport.h"
#include "OracleDialect.h"

#include <QRegularExpression>

using namespace dbtest;

// Checks the translator at two levels. The text cases call OracleDialect::translate directly and
// compare statement text, bindings and item types. The row cases pass SQL through db::Query to a
// temporary database and compare the rows rendered as one string. Cases come from the _data slots
// as named rows, and the slot of the same name without the suffix fetches them by column name. One
// database, built in initTestCase, serves the whole run, so a slot that writes to LOG clears that
// table first, while the other tables are only read.
class TestDialect : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // Qt Test pairs a slot with its data by name: X_data runs once, then X runs once for each row
    // it added. The names have to match exactly, since nothing else links the two.
    void translatedText_data();
    void translatedText();
    void postgresText_data();
    void postgresText();
    void rows_data();
    void rows();
    void zeroMeansAllText_data();
    void zeroMeansAllText();
    void zeroMeansAllRows_data();
    void zeroMeansAllRows();
    void zeroMeansAllReopens();
    void zeroMeansAllPlan_data();
    void zeroMeansAllPlan();
    void refused_data();
    void refused();
    void parameterNames_data();
    void parameterNames();
    void selectItemTypes_data();
    void selectItemTypes();
    void markerCommentsSurvive();
    void blockRunsInOrder();
    void blockIsAllOrNothing();
    void openRunsOnlyQueries_data();
    void openRunsOnlyQueries();
    void setRoleBindsThePassword();
    void longTexts();

private:
    // Runs one query through the engine and returns its rows as text: columns joined by '|', rows
    // by ';', and NULL spelled out.
    QString open(const QString& sql, const QVariantMap& params = {});

    // The three objects are owned here as raw pointers. Each is built on the one before it, which
    // is why cleanupTestCase deletes them in the opposite order.
    TempDatabase* m_file = nullptr;
    HostConnection* m_host = nullptr;
    db::Database* m_db = nullptr;
};

void TestDialect::initTestCase() {
    // The fixtures are small so that expected rows can be worked out by hand. T has a NULL in NOME
    // and another in VALOR, on different rows, for the sorting and concatenation cases. Z holds
    // the same kind of value as number and as text, with 'abc' as the text that cannot convert and
    // row 3 all NULL. Its two indexes exist for the query plan cases.
    m_file = new TempDatabase({
        QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME TEXT, VALOR REAL)"),
        QStringLiteral("INSERT INTO T VALUES (1, 'um', 1.5), (2, 'dois', NULL), (3, NULL, 3)"),
        QStringLiteral("CREATE TABLE U (ID INTEGER PRIMARY KEY)"),
        QStringLiteral("INSERT INTO U VALUES (2), (3)"),
        QStringLiteral("CREATE TABLE LOG (ID INTEGER PRIMARY KEY, TXT TEXT)"),
        QStringLiteral("CREATE TABLE Z (ID INTEGER PRIMARY KEY, N INTEGER, S TEXT)"),
        QStringLiteral("INSERT INTO Z VALUES (1, 5, '5'), (2, 7, 'abc'), (3, NULL, NULL), "
                       "(4, 0, '0')"),
        QStringLiteral("CREATE INDEX Z_N ON Z (N)"),
        QStringLiteral("CREATE INDEX Z_S ON Z (S)"),
        QStringLiteral("CREATE TABLE W (ID INTEGER PRIMARY KEY, DATA TIMESTAMP(0))"),
        QStringLiteral("INSERT INTO W VALUES (1, '2024-03-07 00:00:00'), "
                       "(2, '2024-03-07 14:05:09'), (3, '2024-03-08 00:00:00')"),
    });
    // The session name is written in lower case here; the case selecting USER expects it back as
    // OPERADOR.
    m_host = new HostConnection(*m_file, QStringLiteral("operador"));
    m_db = new db::Database(QStringLiteral("Data_Base"));
    const QSqlDatabase host = m_host->database();
    // The wrapper works on the host's connection instead of opening one, so rows written with
    // m_host->exec are visible to the queries, and the other way round.
    m_db->setHandle(&host);
}

void TestDialect::cleanupTestCase() {
    delete m_db;
    delete m_host;
    delete m_file;
}

QString TestDialect::open(const QString& sql, const QVariantMap& params) {
    // Spelled in lower case although the database was registered as Data_Base, so each case run
    // through this helper also relies on the name being found regardless of case.
    db::Query q(QStringLiteral("data_base"));
    q.setSql({sql});
    // Parameters are set after the text, since the names come from it. Map keys may differ in case
    // from the text: "id" and "Id" both reach :ID.
    for (auto it = params.begin(); it != params.end(); ++it)
        q.paramByName(it.key()).setValue(it.value());
    q.open();
    return renderRows(q);
}

void TestDialect::translatedText_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // DUAL becomes a subquery of one row and one column. The name DUAL is put back as its alias
    // when the query gives none, so the table can still be referred to by name.
    QTest::newRow("from dual") << u"SELECT 1 FROM DUAL"_s
                               << u"SELECT 1 FROM (SELECT 'X' AS DUMMY) DUAL"_s;
    QTest::newRow("from dual with alias")
        << u"select 1 from dual d"_s << u"select 1 from (SELECT 'X' AS DUMMY) d"_s;
    // Only the bare words turn into calls. The quoted "USER" after the second item is an alias and
    // has to come through unchanged.
    QTest::newRow("sysdate and user")
        << u"SELECT SYSDATE, user \"USER\" FROM T"_s
        << u"SELECT ORA_SYSDATE(), SESSION_USER_NAME() \"USER\" FROM T"_s;
    QTest::newRow("qualified column named user stays")
        << u"SELECT T.USER FROM T"_s << u"SELECT T.USER FROM T"_s;
    // Oracle lets a function without arguments be called without parentheses, so a three-part name
    // is taken for a call and gets "()" appended. The dots become double underscores because the
    // target function has a single flat name.
    QTest::newRow("package unit without arguments")
        << u"SELECT X FROM T WHERE C = KORVA.PKG_KORVA.GET_EMPRESA"_s
        << u"SELECT X FROM T WHERE C = KORVA__PKG_KORVA__GET_EMPRESA() "_s.trimmed();
    QTest::newRow("package unit with arguments")
        << u"select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"_s
        << u"select korva__pkg_erro__mensagem_erro(?) mensagem from (SELECT 'X' AS DUMMY) DUAL"_s;
    // Two parts are ambiguous: a schema with a function, a schema with a table, or an alias with a
    // column. The parenthesis after the name decides, so this one is joined and the next case,
    // without one, keeps its dots.
    QTest::newRow("two-part call")
        << u"SELECT KORVA.F(1) FROM T"_s << u"SELECT KORVA__F(1) FROM T"_s;
    QTest::newRow("schema.table stays")
        << u"SELECT E.X FROM KORVA_FIS.EMPRESA E"_s << u"SELECT E.X FROM KORVA_FIS.EMPRESA E"_s;
    QTest::newRow("minus") << u"SELECT ID FROM T MINUS SELECT ID FROM U"_s
                           << u"SELECT ID FROM T EXCEPT SELECT ID FROM U"_s;
    // Oracle allows DELETE without FROM and SQLite does not. The word is inserted only where it is
    // missing, so the next case must not end up with two.
    QTest::newRow("delete without from")
        << u"delete korva.korva_session where name like 'x%'"_s
        << u"delete FROM korva.korva_session where name like 'x%'"_s;
    QTest::newRow("delete with from")
        << u"DELETE FROM T WHERE ID = 1"_s << u"DELETE FROM T WHERE ID = CAST(1 AS NUMERIC)"_s;
    // The whole chain becomes one call with all operands as arguments. SQLite's own || gives NULL
    // as soon as one operand is NULL, while Oracle skips the NULLs.
    QTest::newRow("concatenation chain")
        << u"SELECT 'a'||NOME||'b' FROM T"_s << u"SELECT ORA_CONCAT('a',NOME,'b') FROM T"_s;
    QTest::newRow("concatenation of calls and aliases")
        << u"SELECT TO_CHAR(F.C , '00000000')|| ' - ' || F.NOME FORNECEDOR FROM F"_s
        << u"SELECT ORA_CONCAT(ORA_TO_CHAR(F.C , '00000000'), ' - ' , F.NOME) FORNECEDOR FROM F"_s;
    // SQLite binds || tighter than *, so leaving the operator in place would compute A * (B || C).
    // Making the product the first argument keeps Oracle's grouping.
    QTest::newRow("concatenation binds looser than *")
        << u"SELECT A * B || C FROM T"_s << u"SELECT ORA_CONCAT(A * B , C) FROM T"_s;
    // An operand may extend past a closing parenthesis: the OVER clause belongs to COUNT(1) and
    // has to move into the call with it.
    QTest::newRow("concatenation of a window function")
        << u"SELECT COUNT(1) OVER () || 'x' FROM T"_s
        << u"SELECT ORA_CONCAT(COUNT(1) OVER () , 'x') FROM T"_s;
    // The left operand is found backwards from the operator, so everything from CASE to its END
    // has to be taken as one unit.
    QTest::newRow("concatenation of a case")
        << u"SELECT CASE WHEN A = 1 THEN 'u' END || 'x' FROM T"_s
        << u"SELECT ORA_CONCAT(CASE WHEN A = CAST(1 AS NUMERIC) THEN 'u' END , 'x') FROM T"_s;
    QTest::newRow("concatenation inside a call")
        << u"SELECT NVL(A || B, 'z') FROM T"_s
        << u"SELECT ORA_NVL(ORA_CONCAT(A , B), 'z') FROM T"_s;
    // One parameter in three spellings yields three question marks. Each occurrence needs its own
    // place because the generated text is positional. The DECODE stays a call since its search
    // value is 1 and not 0.
    QTest::newRow("parameters become positional")
        << u"SELECT * FROM T WHERE A = :Nota AND B = DECODE(:NOTA, 1, B, :nota)"_s
        << u"SELECT * FROM T WHERE A = ? AND B = ORA_DECODE(?, 1, B, ?)"_s;
    // Oracle has no empty string: '' is NULL there. SQLite keeps the two apart, so NVL(NOME, '')
    // would otherwise return a text that is not NULL.
    QTest::newRow("empty string literal is NULL")
        << u"SELECT NVL(NOME, '') FROM T"_s << u"SELECT ORA_NVL(NOME, NULL) FROM T"_s;
    // A name is replaced only when an opening parenthesis follows. SIGN is an alias here, and
    // renaming it would change the column name the caller sees.
    QTest::newRow("Oracle functions call the pack, names that are not calls stay")
        << u"SELECT upper(A), Trunc(B) SIGN FROM T"_s
        << u"SELECT ORA_UPPER(A), ORA_TRUNC(B) SIGN FROM T"_s;
    // Each of the three regions contains words and signs that would be translated outside it, so a
    // replacement that ignored token boundaries shows up at once.
    QTest::newRow("literals, quoted names and comments untouched")
        << u"SELECT 'FROM DUAL || :X SYSDATE', \"USER\" /* :Y || USER */ FROM T -- :Z MINUS"_s
        << u"SELECT 'FROM DUAL || :X SYSDATE', \"USER\" /* :Y || USER */ FROM T -- :Z MINUS"_s;
    QTest::newRow("escaped quotes in a literal")
        << u"SELECT 'it''s :X' || NOME FROM T"_s
        << u"SELECT ORA_CONCAT('it''s :X' , NOME) FROM T"_s;
    QTest::newRow("trailing semicolon dropped") << u"SELECT 1 FROM T;"_s << u"SELECT 1 FROM T"_s;
    // Oracle puts NULLs last in ascending order and first in descending order; SQLite treats NULL
    // as the smallest value, which is the reverse. The clause is added after each sort item, and
    // an item that already states its NULLS order keeps it.
    QTest::newRow("nulls sort as in Oracle")
        << u"SELECT A FROM T ORDER BY A, B DESC, UPPER(C) ASC, D NULLS FIRST, E DESC NULLS LAST"_s
        << u"SELECT A FROM T ORDER BY A NULLS LAST, B DESC NULLS FIRST, ORA_UPPER(C) ASC NULLS "
           u"LAST, D NULLS FIRST, E DESC NULLS LAST"_s;
    // The end of a sort list is not always the end of the text: here a closing parenthesis ends
    // two of the lists and LIMIT the third, and the clause has to go in before each of them.
    QTest::newRow("nulls sort as in Oracle in a window and a subquery")
        << u"SELECT ROW_NUMBER() OVER (ORDER BY A DESC) FROM (SELECT A FROM T ORDER BY A) "
           u"ORDER BY 1 LIMIT 5"_s
        << u"SELECT ROW_NUMBER() OVER (ORDER BY A DESC NULLS FIRST) FROM (SELECT A FROM T ORDER "
           u"BY A NULLS LAST) ORDER BY 1 NULLS LAST LIMIT 5"_s;
    // Integer division truncates in SQLite, so the divisor is wrapped. Only the factor right after
    // the slash goes inside: in A / B * C that is B alone, as wrapping B * C would change the
    // grouping. A leading sign belongs to the factor, hence ORA_DIVISOR(-2).
    QTest::newRow("divisors divide exactly")
        << u"SELECT A / B * C / (D + 1), E/-2 FROM T"_s
        << u"SELECT A / ORA_DIVISOR(B) * C / ORA_DIVISOR((D + 1)), E/ORA_DIVISOR(-2) FROM T"_s;
    // A bare literal has no type affinity in SQLite, so 1 = '1' is false. A CAST gives it numeric
    // affinity, and the text on the other side is then converted. The minus sign goes inside the
    // cast, and the values of an IN list are left alone.
    QTest::newRow("number literals beside a comparison")
        << u"SELECT 1 FROM T WHERE 1 = '1' AND A >= -2.5 AND B IN (1, 2)"_s
        << u"SELECT 1 FROM T WHERE CAST(1 AS NUMERIC) = '1' AND A >= CAST(-2.5 AS NUMERIC) AND B "
           u"IN (1, 2)"_s;
    // The quotes were the only thing separating x from FROM. Replacing them with NULL needs blanks
    // on both sides, or the three words would run together.
    QTest::newRow("empty string between words stays apart")
        << u"SELECT x''FROM T"_s << u"SELECT x NULL FROM T"_s;
}

void TestDialect::translatedText() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const auto t = db::OracleDialect::translate(input);
    // The count is checked first because QCOMPARE leaves the function on failure, so first() is
    // not reached with an empty list.
    QCOMPARE(t->statements.size(), 1);
    QCOMPARE(t->statements.first().sql, expected);
}

// The types column follows the distinct parameters in order of first appearance, not the question
// marks. A parameter used twice is listed once and both its places follow that one type.
void TestDialect::postgresText_data() {
    using db::ParamType;
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<ParamType>>("types");
    QTest::addColumn<QString>("expected");

    const QList<ParamType> none;
    QTest::newRow("from dual, sysdate and user")
        << u"SELECT SYSDATE, USER FROM DUAL"_s << none
        << u"SELECT ORA_SYSDATE(), SESSION_USER_NAME() FROM (SELECT 'X' AS DUMMY) DUAL"_s;
    // DECODE treats two NULLs as equal, which a plain CASE A WHEN NULL would not. With A NULL the
    // first branch is false, the second gives 'nada' and the default is not reached.
    QTest::newRow("decode is a case where NULL matches NULL")
        << u"SELECT DECODE(A, 1, 'um', NULL, 'nada', 'outro') FROM T"_s << none
        << u"SELECT CASE WHEN A IS NOT DISTINCT FROM 1 THEN 'um' WHEN A IS NULL THEN "
           u"'nada' ELSE 'outro' END FROM T"_s;
    // Compound operands get parentheses before they are put beside IS NOT DISTINCT FROM. Without a
    // default argument there is no ELSE, and CASE then yields NULL as DECODE does.
    QTest::newRow("decode of expressions keeps them whole")
        << u"SELECT DECODE(A + 1, B * 2, C) FROM T"_s << none
        << u"SELECT CASE WHEN (A + 1) IS NOT DISTINCT FROM (B * 2) THEN C END FROM T"_s;
    QTest::newRow("nvl is coalesce")
        << u"SELECT NVL(A, 0) FROM T"_s << none << u"SELECT COALESCE(A, 0) FROM T"_s;
    // SUBSTR needs the pack because of the start position: Oracle takes 0 as 1, while PostgreSQL
    // counts position 0 as one of the three characters and returns two.
    QTest::newRow("to_char, substr and trunc call the pack")
        << u"SELECT TO_CHAR(A, '00000000'), SUBSTR(B, 0, 3), TRUNC(D) FROM T"_s << none
        << u"SELECT ORA_TO_CHAR(A, '00000000'), ORA_SUBSTR(B, 0, 3), ORA_TRUNC(D) FROM T"_s;
    // PostgreSQL's LEAST and GREATEST ignore NULL arguments where Oracle returns NULL, and its
    // REPLACE requires a third argument that Oracle lets the caller omit.
    QTest::newRow("least, greatest and replace call the pack")
        << u"SELECT LEAST(A, B), GREATEST(A, B), REPLACE(C, 'x') FROM T"_s << none
        << u"SELECT ORA_LEAST(A, B), ORA_GREATEST(A, B), ORA_REPLACE(C, 'x') FROM T"_s;
    QTest::newRow("sign is the server's own, upper and lower convert numbers and dates")
        << u"SELECT UPPER(A), LOWER(B), SIGN(C) FROM T"_s << none
        << u"SELECT ORA_UPPER(A), ORA_LOWER(B), SIGN(C) FROM T"_s;
    // PostgreSQL's || also gives NULL for any NULL operand, so a column goes through ORA_STR while
    // a literal needs nothing. NULLIF turns an empty result into NULL, which is what Oracle
    // returns when all operands are NULL.
    QTest::newRow("concatenation skips NULLs, all NULL is NULL")
        << u"SELECT 'a' || NOME || 'b' FROM T"_s << none
        << u"SELECT NULLIF('a' || ORA_STR(NOME) || 'b', '') FROM T"_s;
    QTest::newRow("row number") << u"SELECT ROW_NUMBER() OVER (ORDER BY A) N FROM T"_s << none
                                << u"SELECT ROW_NUMBER() OVER (ORDER BY A) N FROM T"_s;
    QTest::newRow("package call") << u"SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL"_s << none
                                  << u"SELECT KORVA__PKG_KORVA__GET_EMPRESA() FROM (SELECT 'X' AS "
                                     u"DUMMY) DUAL"_s;
    QTest::newRow("delete without from") << u"DELETE KORVA.KORVA_SESSION WHERE ID = 1"_s << none
                                         << u"DELETE FROM KORVA.KORVA_SESSION WHERE ID = 1"_s;
    // PostgreSQL's defaults are the same as Oracle's, last when ascending and first when
    // descending, so the NULLS clauses added for SQLite are left out here.
    QTest::newRow("nulls already sort as in Oracle")
        << u"SELECT A FROM T ORDER BY A, B DESC"_s << none
        << u"SELECT A FROM T ORDER BY A, B DESC"_s;
    QTest::newRow("division is exact and refuses zero")
        << u"SELECT A / B FROM T"_s << none << u"SELECT A / ORA_DIVISOR(B) FROM T"_s;
    QTest::newRow("number literal compared as written")
        << u"SELECT 1 FROM T WHERE ID = 1"_s << none << u"SELECT 1 FROM T WHERE ID = 1"_s;
    QTest::newRow("zero-means-all filter for one value")
        << u"SELECT 1 FROM T WHERE C = DECODE(:P, 0, C, :P)"_s
        << QList<ParamType>{ParamType::Integer} << u"SELECT 1 FROM T WHERE C = ?"_s;
    // A bare question mark lets the server take the type from the column beside it. With a cast to
    // a different type the comparison could stop using the column's index or find no matching
    // operator.
    QTest::newRow("parameter compared with a column takes the column's type")
        << u"SELECT 1 FROM T WHERE A = :I AND :S <= B AND C LIKE :S"_s
        << QList<ParamType>{ParamType::Integer, ParamType::String}
        << u"SELECT 1 FROM T WHERE A = ? AND ? <= B AND C LIKE ?"_s;
    // With no column directly beside it, a parameter has to state its type. :F is given one type
    // and used twice, so both places are cast to NUMERIC. In A = :F + 1 the neighbour is the sum,
    // not the column.
    QTest::newRow("parameters elsewhere are cast by their bound type")
        << u"SELECT :I * 2, :F * 2, :S, :N FROM T WHERE A = :F + 1"_s
        << QList<ParamType>{ParamType::Integer, ParamType::Float, ParamType::String,
                            ParamType::Null}
        << u"SELECT CAST(? AS BIGINT) * 2, CAST(? AS NUMERIC) * 2, CAST(? AS TEXT), CAST(? AS "
           u"TEXT) FROM T "
           u"WHERE A = CAST(? AS NUMERIC) + 1"_s;
    // A parameter bound to NULL carries no type of its own. Casting it to TEXT, as in the general
    // case, would clash with the 0 in COALESCE, so it stays bare and the server types it from the
    // other argument. :S has a known type and keeps its cast.
    QTest::newRow("a NULL in NVL takes the type of its replacement")
        << u"SELECT 1 FROM T WHERE A = NVL(:N, 0) AND B = NVL(:S, 'x')"_s
        << QList<ParamType>{ParamType::Null, ParamType::String}
        << u"SELECT 1 FROM T WHERE A = COALESCE(?, 0) AND B = COALESCE(CAST(? AS TEXT), 'x')"_s;
    // The exception to the rule for columns: a bare question mark beside an integer column would
    // be typed as integer, and a value such as 5.5 does not fit that.
    QTest::newRow("a fraction stays numeric beside a column")
        << u"SELECT 1 FROM T WHERE A = :F"_s << QList<ParamType>{ParamType::Float}
        << u"SELECT 1 FROM T WHERE A = CAST(? AS NUMERIC)"_s;
    // Each comment is replaced by one blank so that the words around it stay apart. With the
    // blanks already there, three remain between A and FROM, and two after T.
    QTest::newRow("comments go: the driver reads '?' in them")
        << u"SELECT A /* ? */ FROM T -- ?"_s << none << u"SELECT A   FROM T  "_s;
    // Oracle folds unquoted names to upper case and PostgreSQL to lower case. "NOME" therefore
    // means the same column as a plain NOME and is lowered, while a mixed-case name exists only as
    // written.
    QTest::newRow("quoted upper-case names are Oracle's unquoted ones")
        << u"SELECT \"NOME\", \"Misto\" FROM T"_s << none << u"SELECT \"nome\", \"Misto\" FROM T"_s;
    // Not every PostgreSQL server accepts a subquery in FROM without a name. The one made from
    // DUAL already has its alias, so the numbering starts with the outer subquery.
    QTest::newRow("subqueries in FROM get a name")
        << u"SELECT * FROM (SELECT 1 FROM DUAL) ORDER BY 1"_s << none
        << u"SELECT * FROM (SELECT 1 FROM (SELECT 'X' AS DUMMY) DUAL) KORVA_SUBQUERY_1 ORDER BY 1"_s;
    // Date-times keep their cast even beside a column, unlike integers and texts. :D1 appears
    // twice with one entry in the list, and both places get the cast.
    QTest::newRow("date-times are always wall-clock timestamps")
        << u"SELECT 1 FROM T WHERE D BETWEEN :D1 AND :D2 AND E = :D1"_s
        << QList<ParamType>{ParamType::DateTime, ParamType::DateTime}
        << u"SELECT 1 FROM T WHERE D BETWEEN CAST(? AS TIMESTAMP) AND CAST(? AS TIMESTAMP) AND "
           u"E = CAST(? AS TIMESTAMP)"_s;
    // PostgreSQL gives an untyped literal the type of its neighbour, so '1.0' beside 1 would be
    // read as an integer and rejected. The cast fixes it as text before the comparison is chosen.
    // A = '5' stays as it is because there the column gives the type.
    QTest::newRow("a text literal compared with a number is a text")
        << u"SELECT 1 FROM T WHERE '1.0' = 1 AND -2 < '-1' AND A = '5' AND DECODE('7', 7, 1) = 1"_s
        << none
        << u"SELECT 1 FROM T WHERE CAST('1.0' AS TEXT) = 1 AND -2 < CAST('-1' AS TEXT) AND A = '5' "
           u"AND CASE WHEN CAST('7' AS TEXT) IS NOT DISTINCT FROM 7 THEN 1 END = 1"_s;
    // PostgreSQL has no ROWID, so the row's ctid stands in, as text so that it can be handed out
    // and passed back as a parameter. In the select list the alias ROWID keeps the column name; in
    // the condition no alias may appear.
    QTest::newRow("rowid is the row's address")
        << u"SELECT ROWID, NOME FROM T WHERE ROWID = :R"_s << QList<ParamType>{ParamType::String}
        << u"SELECT CAST(ctid AS TEXT) ROWID, NOME FROM T WHERE CAST(ctid AS TEXT) = ?"_s;
    QTest::newRow("a NULL among NVL's arguments takes their type")
        << u"SELECT NVL(:N, 'x') FROM T WHERE A = NVL(:N, 0) AND B = NVL(:S, 0)"_s
        << QList<ParamType>{ParamType::Null, ParamType::String}
        << u"SELECT COALESCE(?, 'x') FROM T WHERE A = COALESCE(?, 0) AND B = COALESCE(CAST(? AS "
           u"TEXT), 0)"_s;
    // The literal's form decides: both date forms, with and without a time, are cast so that TRUNC
    // works on a timestamp, and '12.5' is passed on as it is.
    QTest::newRow("trunc of a date-time text is a date")
        << u"SELECT TRUNC('2024-03-07 14:05:09'), TRUNC('2024-03-07', 'MM'), TRUNC('12.5') FROM T"_s
        << none
        << u"SELECT ORA_TRUNC(CAST('2024-03-07 14:05:09' AS TIMESTAMP)), "
           u"ORA_TRUNC(CAST('2024-03-07' "
           u"AS TIMESTAMP), 'MM'), ORA_TRUNC('12.5') FROM T"_s;
    // The parameter was bound as text, yet it stays uncast, so its type comes from the search
    // value 0 it is compared with.
    QTest::newRow("decode of a parameter compares it as the search values")
        << u"SELECT DECODE(:P, 0, 'zero', :P) FROM T"_s << QList<ParamType>{ParamType::String}
        << u"SELECT CASE WHEN ? IS NOT DISTINCT FROM 0 THEN 'zero' ELSE ? END FROM T"_s;
}

void TestDialect::postgresText() {
    QFETCH(QString, input);
    QFETCH(QList<db::ParamType>, types);
    QFETCH(QString, expected);
    // The second argument lists the parameters bound to 0. It is empty here, so a zero-means-all
    // filter takes the form for one value.
    const auto t = db::OracleDialect::translate(input, {}, db::Backend::PostgreSQL, types);
    QCOMPARE(t->statements.size(), 1);
    QCOMPARE(t->statements.first().sql, expected);
}

void TestDialect::rows_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("expected");

    QTest::newRow("from dual") << u"SELECT 7 N FROM DUAL"_s << QVariantMap{} << u"7"_s;
    QTest::newRow("union with dual")
        << u"SELECT * FROM (SELECT ID, NOME FROM T WHERE ID = 1 UNION ALL SELECT 0, '<Todas>' FROM DUAL) ORDER BY NOME"_s
        << QVariantMap{} << u"0|<Todas>;1|um"_s;
    QTest::newRow("minus") << u"SELECT ID FROM T MINUS SELECT ID FROM U"_s << QVariantMap{}
                           << u"1"_s;
    // Row 3 has no NOME and still gives "3-": the NULL adds nothing and does not erase the rest.
    QTest::newRow("concatenation with NULL")
        << u"SELECT ID || '-' || NOME FROM T ORDER BY ID"_s << QVariantMap{} << u"1-um;2-dois;3-"_s;
    // VALOR is REAL and SQLite would write 3 as "3.0". Oracle writes no decimals for a whole
    // number, so the text must be "v=3".
    QTest::newRow("concatenation of a float")
        << u"SELECT 'v=' || VALOR FROM T ORDER BY ID"_s << QVariantMap{} << u"v=1.5;v=;v=3"_s;
    QTest::newRow("all-NULL concatenation is NULL")
        << u"SELECT NULL || NULL X FROM DUAL"_s << QVariantMap{} << u"NULL"_s;
    QTest::newRow("decode filter, zero means all")
        << u"SELECT ID FROM T WHERE ID = DECODE(:ID, 0, ID, :id) ORDER BY ID"_s
        << QVariantMap{{u"id"_s, 0}} << u"1;2;3"_s;
    // The value is a float and the key an integer; 2.0 has to match 2 whatever type the caller
    // bound.
    QTest::newRow("decode filter, one value")
        << u"SELECT ID FROM T WHERE ID = DECODE(:ID, 0, ID, :id) ORDER BY ID"_s
        << QVariantMap{{u"Id"_s, 2.0}} << u"2"_s;
    QTest::newRow("window functions")
        << u"SELECT ID, COUNT(1) OVER() N, ROW_NUMBER() OVER (ORDER BY ID DESC) R FROM T ORDER BY ID"_s
        << QVariantMap{} << u"1|3|3;2|3|2;3|3|1"_s;
    QTest::newRow("left join")
        << u"SELECT T.ID, U.ID FROM T LEFT JOIN U ON U.ID = T.ID ORDER BY T.ID"_s << QVariantMap{}
        << u"1|NULL;2|2;3|3"_s;
    // The text form is 19 characters long, as in 2024-03-07 14:05:09, and character 11 is the
    // blank between date and time.
    QTest::newRow("sysdate is a date-time")
        << u"SELECT LENGTH(SYSDATE) L, SUBSTR(SYSDATE, 11, 1) S FROM DUAL"_s << QVariantMap{}
        << u"19| "_s;
    QTest::newRow("user is the upper-cased session user")
        << u"select user \"USER\" from dual"_s << QVariantMap{} << u"OPERADOR"_s;
    // The comments hold an apostrophe, three other kinds of quotes and a question mark. If one of
    // them were taken to open a string or to be a placeholder, the single value would be bound to
    // the wrong place or to none.
    QTest::newRow("quotes and question marks in comments")
        << u"SELECT ID -- it's the id?\r\nFROM T /* \"a\" [b] `c` ? */ WHERE ID = :ID"_s
        << QVariantMap{{u"ID"_s, 2}} << u"2"_s;
    // The names sort as dois, um, NULL, which gives rows 2, 1, 3. SQLite's default order would put
    // row 3 first.
    QTest::newRow("nulls last ascending")
        << u"SELECT ID FROM T ORDER BY NOME"_s << QVariantMap{} << u"2;1;3"_s;
    QTest::newRow("nulls first descending")
        << u"SELECT ID FROM T ORDER BY VALOR DESC"_s << QVariantMap{} << u"2;3;1"_s;
    QTest::newRow("integers divide exactly")
        << u"SELECT 7/2 A, ID/2 B, ID/100 C FROM T WHERE ID = 3"_s << QVariantMap{}
        << u"3.5|1.5|0.03"_s;
    QTest::newRow("division by NULL")
        << u"SELECT 7/NULL X FROM DUAL"_s << QVariantMap{} << u"NULL"_s;
    // The four conditions must hold together for the count to be 1. Unconverted, SQLite ranks any
    // text above any number, so 10 > '9' would be false and the count 0.
    QTest::newRow("text compared with a number converts")
        << u"SELECT COUNT(*) FROM DUAL WHERE 1 = '1' AND '1.0' = 1 AND '10' > 2 AND 10 > '9'"_s
        << QVariantMap{} << u"1"_s;
    // Row 2 holds 'abc' and is excluded by ID, since that text cannot convert. Of the rest, '5'
    // equals 5.0 and '0' equals 0, none is above 7, and the NULL row matches nothing.
    QTest::newRow("text column compared with a number converts")
        << u"SELECT ID FROM Z WHERE ID <> 2 AND (S = 5.0 OR S = 0 OR 7 < S) ORDER BY ID"_s
        << QVariantMap{} << u"1;4"_s;
    QTest::newRow("text that is no number compared with a number")
        << u"SELECT ID FROM Z WHERE S = 5"_s << QVariantMap{}
        << u"error: ORA-01722: invalid number"_s;
    // The second item tells numbers from texts: -2 is below -1.5, but as text '-2' sorts after
    // '-1.5', so 'less' appears only if the literal was converted.
    QTest::newRow("text literal compared with a number")
        << u"SELECT DECODE(1, '1.0', 'equal') A, CASE WHEN -2 < '-1.5' THEN 'less' END B "
           u"FROM DUAL"_s
        << QVariantMap{} << u"equal|less"_s;
    QTest::newRow("columns of one type compare as they are")
        << u"SELECT A.ID FROM Z A, Z B WHERE A.S = B.S AND A.N = B.N ORDER BY A.ID"_s
        << QVariantMap{} << u"1;2;4"_s;
    // Row 2 matches the equality to the second. Row 3 matches the bound written without a time,
    // because midnight of the 8th counts as not earlier than that date. Row 1 lies before both.
    QTest::newRow("date column compared with a date-time text")
        << u"SELECT ID FROM W WHERE DATA = '2024-03-07 14:05:09' OR DATA >= '2024-03-08' "
           u"ORDER BY ID"_s
        << QVariantMap{} << u"2;3"_s;
    // A declared scale of 2 makes PostgreSQL print 10.00 and 1.50. Oracle drops the trailing zeros
    // when it turns a number into text.
    QTest::newRow("numeric with a declared scale as text")
        << u"SELECT 'v=' || CAST(10 AS NUMERIC(12, 2)) A, TO_CHAR(CAST(1.5 AS NUMERIC(12, 2))) B "
           u"FROM DUAL"_s
        << QVariantMap{} << u"v=10|1.5"_s;
    QTest::newRow("repeated parameter, one value")
        << u"SELECT :a || :A || :a X FROM DUAL"_s << QVariantMap{{u"A"_s, u"z"_s}} << u"zzz"_s;
}

// Rows where SQLite answers otherwise than Oracle (and PostgreSQL): a text column compared
// with a number converts where the text is a number, but a text that is no number is merely
// unequal there. The translation cannot tell a text column from a numeric one, and failing
// would need a function around every column compared with a number, which no index serves.
const QHash<QString, QString>& sqliteDifferences() {
    // The keys are row names from rows_data, and a key that matches no row has no effect. Renaming
    // a row there therefore needs the same change here.
    static const QHash<QString, QString> rows = {
        {u"text that is no number compared with a number"_s, u"1"_s},
    };
    return rows;
}

void TestDialect::rows() {
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QString, expected);
    // QSKIP leaves out this one row only; the other rows of the slot still run on PostgreSQL.
    if (onPostgres() && QByteArrayView(QTest::currentDataTag()) == "sysdate is a date-time")
        QSKIP("SQLite's text form of a date-time; PostgreSQL's is a timestamp");
    // The expected value from the data row is the default, so rows without an entry in the table
    // keep it.
    if (!onPostgres())
        expected = sqliteDifferences().value(QString::fromUtf8(QTest::currentDataTag()), expected);
    QString actual;
    const QString error = errorOf([&] { actual = open(sql, params); });
    // An expected value starting with "error: " asks for a failure. The prefix is seven characters
    // long, and what follows need only occur somewhere in the message.
    if (expected.startsWith(u"error: "_s)) {
        QVERIFY2(error.contains(expected.mid(7)), qPrintable(u"error: "_s + error));
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(actual, expected);
}

void TestDialect::zeroMeansAllText_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("zero"); // parameters bound to 0
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("filters"); // the zero-means-all parameters

    // The form that is recognised: a column compared with a DECODE that returns the same column
    // for 0 and the parameter otherwise. For 5 it means T.C = 5, for 0 it means T.C = T.C.
    const QString one = u"SELECT X FROM T WHERE T.C = DECODE(:P, 0, T.C, :P)"_s;
    QTest::newRow("one value: the parameter")
        << one << QStringList{} << u"SELECT X FROM T WHERE T.C = ?"_s << QStringList{u"P"_s};
    // T.C = T.C holds for each row whose column is not NULL, so the condition cannot just be
    // dropped. The unary plus keeps SQLite from using the column in an index search. No question
    // mark is left, so nothing is bound for this filter.
    QTest::newRow("zero: the column, not an index constraint")
        << one << QStringList{u"P"_s} << u"SELECT X FROM T WHERE T.C = +T.C"_s
        << QStringList{u"P"_s};
    // Column names are compared without regard to case, and the output keeps the spelling left of
    // the equals sign. The reported parameter name is its first spelling, Nota.
    QTest::newRow("names in other case, blanks in the call")
        << u"select x from t where ie.Seq =decode( :Nota,0,IE.SEQ , :NOTA ) order by 1"_s
        << QStringList{} << u"select x from t where ie.Seq =? order by 1 NULLS LAST"_s
        << QStringList{u"Nota"_s};
    QTest::newRow("quoted column")
        << u"SELECT 1 FROM T WHERE \"c\" = DECODE(:P, 0, \"c\", :P)"_s << QStringList{u"P"_s}
        << u"SELECT 1 FROM T WHERE \"c\" = +\"c\""_s << QStringList{u"P"_s};
    // P occurs as :P and :p in two filters and counts as one parameter, while Q is a second,
    // independent one. The next two cases set one of them to 0 at a time.
    const QString twice = u"SELECT 1 FROM A, B WHERE A.K = DECODE(:P, 0, A.K, :P)\r\n"
                          u"AND B.K = DECODE(:p, 0, B.K, :p) AND A.Q = DECODE(:Q, 0, A.Q, :Q)"_s;
    QTest::newRow("same parameter in two filters, other one zero")
        << twice << QStringList{u"Q"_s}
        << u"SELECT 1 FROM A, B WHERE A.K = ?\r\nAND B.K = ? AND A.Q = +A.Q"_s
        << QStringList{u"P"_s, u"Q"_s};
    QTest::newRow("same parameter in two filters, zero")
        << twice << QStringList{u"P"_s}
        << u"SELECT 1 FROM A, B WHERE A.K = +A.K\r\nAND B.K = +B.K AND A.Q = ?"_s
        << QStringList{u"P"_s, u"Q"_s};
    // Being zero removes the parameter from its filter only. :Q is still bound inside NVL, and :P,
    // which occurs in no filter, is not reported as one.
    QTest::newRow("parameter also outside the filters")
        << u"SELECT :P, NVL(:Q, 1) FROM T WHERE C = DECODE(:Q, 0, C, :Q)"_s << QStringList{u"Q"_s}
        << u"SELECT ?, ORA_NVL(?, 1) FROM T WHERE C = +C"_s << QStringList{u"Q"_s};
    QTest::newRow("in a subquery, a join and a case")
        << u"SELECT (SELECT MAX(V) FROM U WHERE U.K = DECODE(:P, 0, U.K, :P)) M FROM T "
           u"LEFT JOIN W ON W.K = DECODE(:P, 0, W.K, :P) WHERE CASE WHEN C = DECODE(:P, 0, C, :P) "
           u"THEN 1 END = 1"_s
        << QStringList{}
        << u"SELECT (SELECT MAX(V) FROM U WHERE U.K = ?) M FROM T LEFT JOIN W ON W.K = ? "
           u"WHERE CASE WHEN C = ? THEN 1 END = CAST(1 AS NUMERIC)"_s
        << QStringList{u"P"_s};
    QTest::newRow("under NOT") << u"SELECT 1 FROM T WHERE NOT C = DECODE(:P, 0, C, :P)"_s
                               << QStringList{u"P"_s} << u"SELECT 1 FROM T WHERE NOT C = +C"_s
                               << QStringList{u"P"_s};

    // Other forms stay as they are.
    const auto stays = [](const char* name, const QString& input, const QString& expected) {
        // Each of these has to keep its call and report no filter at all.
        QTest::newRow(name) << input << QStringList{} << expected << QStringList{};
    };
    stays("other search value", u"SELECT 1 FROM T WHERE C = DECODE(:P, 1, C, :P)"_s,
          u"SELECT 1 FROM T WHERE C = ORA_DECODE(?, 1, C, ?)"_s);
    // The search value is matched as the text 0, not by its numeric value.
    stays("zero written otherwise", u"SELECT 1 FROM T WHERE C = DECODE(:P, 0.0, C, :P)"_s,
          u"SELECT 1 FROM T WHERE C = ORA_DECODE(?, 0.0, C, ?)"_s);
    stays("other column in the call", u"SELECT 1 FROM T WHERE C = DECODE(:P, 0, D, :P)"_s,
          u"SELECT 1 FROM T WHERE C = ORA_DECODE(?, 0, D, ?)"_s);
    // T.C and C could be columns of different tables, so they count as the same only when written
    // with the same qualifier.
    stays("column qualified otherwise", u"SELECT 1 FROM T WHERE T.C = DECODE(:P, 0, C, :P)"_s,
          u"SELECT 1 FROM T WHERE T.C = ORA_DECODE(?, 0, C, ?)"_s);
    // zeroMeansAllRows relies on this case: it adds such parentheses to obtain the version
    // evaluated per row and compares the two results.
    stays("column in parentheses", u"SELECT 1 FROM T WHERE C = DECODE(:P, 0, (C), :P)"_s,
          u"SELECT 1 FROM T WHERE C = ORA_DECODE(?, 0, (C), ?)"_s);
    stays("other parameter as result", u"SELECT 1 FROM T WHERE C = DECODE(:P, 0, C, :Q)"_s,
          u"SELECT 1 FROM T WHERE C = ORA_DECODE(?, 0, C, ?)"_s);
    // A fifth argument changes the meaning: the second :P becomes another search value with 1 as
    // its result, so the call no longer returns the parameter.
    stays("more arguments", u"SELECT 1 FROM T WHERE C = DECODE(:P, 0, C, :P, 1)"_s,
          u"SELECT 1 FROM T WHERE C = ORA_DECODE(?, 0, C, ?, 1)"_s);
    stays("column on the other side", u"SELECT 1 FROM T WHERE DECODE(:P, 0, C, :P) = C"_s,
          u"SELECT 1 FROM T WHERE ORA_DECODE(?, 0, C, ?) = C"_s);
    stays("other comparison", u"SELECT 1 FROM T WHERE C >= DECODE(:P, 0, C, :P)"_s,
          u"SELECT 1 FROM T WHERE C >= ORA_DECODE(?, 0, C, ?)"_s);
    // C is only part of the left operand. For 0 the condition reads B + C = C, which is not true
    // for every row, so the filter form does not apply.
    stays("column inside a larger operand", u"SELECT 1 FROM T WHERE B + C = DECODE(:P, 0, C, :P)"_s,
          u"SELECT 1 FROM T WHERE B + C = ORA_DECODE(?, 0, C, ?)"_s);
    stays("call inside a larger operand",
          u"SELECT 1 FROM T WHERE C = DECODE(:P, 0, C, :P) || 'x'"_s,
          u"SELECT 1 FROM T WHERE C = ORA_CONCAT(ORA_DECODE(?, 0, C, ?) , 'x')"_s);
    // C closes the BETWEEN, and the equals sign compares the result of the BETWEEN with the call.
    // Taking C = DECODE(...) as a unit would regroup the condition. IS NOT in the next case has
    // the same trap.
    stays("upper bound of a BETWEEN",
          u"SELECT 1 FROM T WHERE B BETWEEN 1 AND C = DECODE(:P, 0, C, :P)"_s,
          u"SELECT 1 FROM T WHERE B BETWEEN 1 AND C = ORA_DECODE(?, 0, C, ?)"_s);
    stays("right operand of an IS NOT",
          u"SELECT 1 FROM T WHERE B IS NOT C = DECODE(:P, 0, C, :P)"_s,
          u"SELECT 1 FROM T WHERE B IS NOT C = ORA_DECODE(?, 0, C, ?)"_s);
}

void TestDialect::zeroMeansAllText() {
    QFETCH(QString, input);
    QFETCH(QStringList, zero);
    QFETCH(QString, expected);
    QFETCH(QStringList, filters);
    // The first pass assumes that no parameter is 0 and serves to learn the names and the filters.
    // The second pass needs indexes, which can be looked up only in that result.
    const auto base = db::OracleDialect::translate(input);
    QStringList filterNames;
    for (int index : base->zeroMeansAll)
        filterNames << base->parameterNames[index];
    QCOMPARE(filterNames, filters);
    QList<int> zeros;
    // indexOf respects case and gives -1 when nothing matches, so the data rows must name a
    // parameter by its first spelling in the text.
    for (const QString& name : zero)
        zeros << int(base->parameterNames.indexOf(name));
    const auto t = db::OracleDialect::translate(input, zeros);
    QCOMPARE(t->statements.size(), 1);
    QCOMPARE(t->statements.first().sql, expected);
    // A filter that lost its question mark must lose its binding too, or the values after it would
    // be bound one place off.
    QCOMPARE(t->statements.first().sql.count(u'?'), t->statements.first().bindings.size());
    // Which parameters are filters depends on the text alone, not on the values, so the list must
    // be the same in both passes.
    QCOMPARE(t->zeroMeansAll, base->zeroMeansAll);
}

void TestDialect::zeroMeansAllRows_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("expected"); // rows, or "error: " and a part of the message

    // Z: (1, 5, '5'), (2, 7, 'abc'), (3, NULL, NULL), (4, 0, '0'); N is INTEGER, S TEXT.
    const QString number = u"SELECT ID FROM Z WHERE N = DECODE(:P, 0, N, :P) ORDER BY ID"_s;
    const auto p = [](const QVariant& v) {
        return QVariantMap{{u"P"_s, v}};
    };
    // N = N is unknown for the NULL in row 3, so zero returns rows 1, 2 and 4 and not the whole
    // table.
    QTest::newRow("0: every row whose column is not NULL") << number << p(0) << u"1;2;4"_s;
    QTest::newRow("0.0") << number << p(0.0) << u"1;2;4"_s;
    // Zero is recognised by value, whatever type it was bound with: 0.0, '0' and ' 0 ' with blanks
    // count as 0, just as DECODE would convert and match them.
    QTest::newRow("'0' as text") << number << p(u"0"_s) << u"1;2;4"_s;
    QTest::newRow("' 0 ' as text") << number << p(u" 0 "_s) << u"1;2;4"_s;
    // A NULL does not match the search value 0, so DECODE returns the parameter, and N = NULL is
    // true for no row.
    QTest::newRow("NULL: no row") << number << p(QVariant()) << QString();
    QTest::newRow("empty text is NULL") << number << p(u""_s) << QString();
    QTest::newRow("a value") << number << p(5) << u"1"_s;
    QTest::newRow("a whole float") << number << p(7.0) << u"2"_s;
    // The fraction must not be cut to 5, which would return row 1.
    QTest::newRow("a fraction") << number << p(5.5) << QString();
    QTest::newRow("a value absent") << number << p(9) << QString();
    QTest::newRow("'5' as text for a numeric column") << number << p(u"5"_s) << u"1"_s;
    // DECODE has to convert the text to compare it with 0 and fails. The shortened condition N = ?
    // would quietly find no row, so the error must be raised even though the call is gone.
    QTest::newRow("text that is no number")
        << number << p(u"abc"_s) << u"error: ORA-01722: invalid number"_s;

    const QString text = u"SELECT ID FROM Z WHERE S = DECODE(:P, 0, S, :P) ORDER BY ID"_s;
    QTest::newRow("text column, 0") << text << p(0) << u"1;2;4"_s;
    // The number 5 has to find the text '5'. The 'abc' in the same column causes no error, because
    // here the value is compared as text.
    QTest::newRow("text column, a number") << text << p(5) << u"1"_s;
    QTest::newRow("text column, the text") << text << p(u"5"_s) << u"1"_s;
    QTest::newRow("text column, NULL") << text << p(QVariant()) << QString();

    const QString key = u"SELECT ID FROM Z WHERE ID = DECODE(:P, 0, ID, :P) ORDER BY ID"_s;
    QTest::newRow("row key, 0") << key << p(0) << u"1;2;3;4"_s;
    QTest::newRow("row key, a value") << key << p(3) << u"3"_s;

    // Three rows have N and three have S, so 0 gives 3 x 3 = 9 pairs. With 5, one row matches on
    // each side, which gives 1.
    const QString pairs = u"SELECT COUNT(*) FROM Z A, Z B WHERE A.N = DECODE(:P, 0, A.N, :P) "
                          u"AND B.S = DECODE(:P, 0, B.S, :P)"_s;
    QTest::newRow("same parameter in two filters, 0") << pairs << p(0) << u"9"_s;
    QTest::newRow("same parameter in two filters, a value") << pairs << p(5) << u"1"_s;
    QTest::newRow("same parameter in two filters, NULL") << pairs << p(QVariant()) << u"0"_s;

    // With 0 the filter loses its placeholder while the select list still shows the value, so the
    // same parameter is bound in one place and not in the other.
    const QString outside = u"SELECT ID, :P V FROM Z WHERE N = DECODE(:P, 0, N, :P) ORDER BY ID"_s;
    QTest::newRow("parameter also selected, 0") << outside << p(0) << u"1|0;2|0;4|0"_s;
    QTest::newRow("parameter also selected, a value") << outside << p(7) << u"2|7"_s;

    const QString two = u"SELECT ID FROM Z WHERE N = DECODE(:P, 0, N, :P) "
                        u"AND S = DECODE(:Q, 0, S, :Q) ORDER BY ID"_s;
    // The zero in P must not hide the bad text in Q: each filter's value is examined by itself.
    QTest::newRow("two parameters, one of them 0")
        << two << QVariantMap{{u"P"_s, 0}, {u"Q"_s, u"abc"_s}}
        << u"error: ORA-01722: invalid number"_s;
    QTest::newRow("two parameters, 0 and a value")
        << two << QVariantMap{{u"P"_s, 0}, {u"Q"_s, 5}} << u"1"_s;
    QTest::newRow("two parameters, both 0")
        << two << QVariantMap{{u"P"_s, 0}, {u"Q"_s, 0}} << u"1;2;4"_s;

    // NOT (N = N) is false for a value and unknown for NULL, so no row is left. With 5, rows 2 and
    // 4 differ from it and row 3 stays unknown.
    QTest::newRow("under NOT, 0")
        << u"SELECT ID FROM Z WHERE NOT N = DECODE(:P, 0, N, :P) ORDER BY ID"_s << p(0)
        << QString();
    QTest::newRow("under NOT, a value")
        << u"SELECT ID FROM Z WHERE NOT N = DECODE(:P, 0, N, :P) ORDER BY ID"_s << p(5) << u"2;4"_s;
    // Used as a selected value, the condition shows its three states: 1 for the rows with a value,
    // NULL for row 3. Replacing it with a constant true would give 1 there as well.
    QTest::newRow("as a value, NULL column rows stay NULL")
        << u"SELECT ID, N = DECODE(:P, 0, N, :P), 'x' FROM Z ORDER BY ID"_s << p(0)
        << u"1|1|x;2|1|x;3|NULL|x;4|1|x"_s;
}

// Each case gives the rows it gives written with the column in parentheses, a form the
// dialect leaves as a DECODE call evaluated per row.
void TestDialect::zeroMeansAllRows() {
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QString, expected);
    // Puts rows and failures into one string, so that the recognised and the per-row version can
    // be compared in the same way.
    const auto outcome = [&](const QString& text) {
        QString rows;
        const QString error = errorOf([&] { rows = open(text, params); });
        return error.isEmpty() ? rows : u"error: "_s + error;
    };
    const QString actual = outcome(sql);
    QVERIFY2(actual == expected ||
                 (expected.startsWith(u"error: "_s) && actual.startsWith(u"error: "_s) &&
                  actual.contains(expected.mid(7))),
             qPrintable(u"actual: "_s + actual));
    // Captures the parameter and the column, with its qualifier if there is one, and puts the
    // column in parentheses: DECODE(:P, 0, A.N, becomes DECODE(:P, 0, (A.N), in all places of the
    // text.
    static const QRegularExpression column(u"DECODE\\((:\\w+), 0, ([\\w.]+), "_s);
    QString perRow = sql;
    perRow.replace(column, u"DECODE(\\1, 0, (\\2), "_s);
    // Guards the comparison: if the pattern matched nothing, both runs would use the same text and
    // agree trivially.
    QVERIFY(perRow != sql);
    const QString reference = outcome(perRow);
    // When both fail, the messages are not compared, since the two versions may meet the bad value
    // at different points.
    QVERIFY2(actual == reference ||
                 (actual.startsWith(u"error: "_s) && reference.startsWith(u"error: "_s)),
             qPrintable(u"evaluated per row: "_s + reference));
}

// One query object reopened with 0, a value and 0 again prepares the text for each.
void TestDialect::zeroMeansAllReopens() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT ID FROM Z WHERE N = DECODE(:P, 0, N, :P) ORDER BY ID"_s});
    // The order matters: the text for 0 has no placeholder and the one for 5 has, so keeping the
    // earlier statement would leave the new value nowhere to go. 5 then 7 covers a new value with
    // unchanged text, and the last step returns from NULL to 0.
    const QList<std::pair<QVariant, QString>> steps{
        {0, u"1;2;4"_s}, {5, u"1"_s}, {7, u"2"_s}, {QVariant(), QString()}, {0, u"1;2;4"_s}};
    for (const auto& [value, rows] : steps) {
        q.close();
        q.paramByName(u"P"_s).setValue(value);
        const QString error = errorOf([&] { q.open(); });
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(renderRows(q), rows);
    }
}

void TestDialect::zeroMeansAllPlan_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("plan"); // a part of the plan's detail lines

    // The value has to reach the index as a plain equality. A DECODE call in that place would
    // depend on the column itself, and each row would have to be read.
    QTest::newRow("row key") << u"SELECT S FROM Z WHERE ID = DECODE(:P, 0, ID, :P)"_s << QVariant(3)
                             << u"SEARCH Z USING INTEGER PRIMARY KEY (rowid=?)"_s;
    QTest::newRow("indexed number") << u"SELECT S FROM Z WHERE N = DECODE(:P, 0, N, :P)"_s
                                    << QVariant(5) << u"SEARCH Z USING INDEX Z_N (N=?)"_s;
    QTest::newRow("indexed text") << u"SELECT N FROM Z WHERE Z.S = DECODE(:P, 0, Z.S, :P)"_s
                                  << QVariant(u"5"_s) << u"SEARCH Z USING INDEX Z_S (S=?)"_s;
    // The counterpart: with 0 nothing is narrowed down, and the unary plus keeps the index on N
    // out of the plan.
    QTest::newRow("zero scans") << u"SELECT S FROM Z WHERE N = DECODE(:P, 0, N, :P)"_s
                                << QVariant(0) << u"SCAN Z"_s;
}

// The plan SQLite makes for the statement as the engine prepares it for the bound value.
void TestDialect::zeroMeansAllPlan() {
    if (onPostgres())
        QSKIP("SQLite's query planner; PostgreSQL plans with the values bound");
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(QString, plan);
    db::Query q(u"Data_Base"_s);
    // The prefix goes through the translator with the query, so the plan belongs to the text made
    // for this value and not to one written by hand.
    q.setSql({u"EXPLAIN QUERY PLAN "_s + sql});
    q.paramByName(u"P"_s).setValue(value);
    const QString error = errorOf([&] { q.open(); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList details;
    for (q.first(); !q.eof(); q.next())
        details << q.fieldByName(u"detail"_s).asString();
    // The list is searched for an equal element, so the expected plan has to be one whole detail
    // line.
    QVERIFY2(details.contains(plan), qPrintable(details.join(u" / "_s)));
}

void TestDialect::refused_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("construct");

    // The blank inside the parentheses is deliberate: the operator is recognised by its signs, not
    // as a fixed piece of text.
    QTest::newRow("outer join operator")
        << u"SELECT 1 FROM A, B WHERE A.X = B.X (+ )"_s << u"(+)"_s;
    QTest::newRow("rownum") << u"SELECT ROWNUM FROM T"_s << u"ROWNUM"_s;
    QTest::newRow("connect by") << u"SELECT ID FROM T CONNECT BY PRIOR ID = PAI"_s
                                << u"CONNECT BY"_s;
    // Question marks are what the translator itself writes for parameters, so one in the source
    // could not be told apart from them.
    QTest::newRow("question mark") << u"SELECT * FROM T WHERE ID = ?"_s << u"'?'"_s;
    QTest::newRow("declare block") << u"DECLARE X NUMBER; BEGIN NULL; END;"_s << u"DECLARE"_s;
    QTest::newRow("if in a block") << u"BEGIN IF 1 = 1 THEN NULL; END IF; END;"_s << u"'IF'"_s;
    // Oracle gives + and || the same rank, other than SQLite, so this mix is refused instead of
    // being regrouped.
    QTest::newRow("concatenation beside +") << u"SELECT A + B || C FROM T"_s << u"'||'"_s;
    QTest::newRow("two statements") << u"DELETE FROM T; DELETE FROM U"_s << u"several statements"_s;
    QTest::newRow("q-quote") << u"SELECT q'[x]' FROM DUAL"_s << u"q-quoted"_s;
    QTest::newRow("unterminated literal") << u"SELECT 'abc FROM DUAL"_s << u"Unterminated string"_s;
    QTest::newRow("four-part name") << u"SELECT A.B.C.D FROM T"_s << u"more than two parts"_s;
    QTest::newRow("set role all") << u"SET ROLE ALL"_s << u"SET ROLE"_s;
    // The literal keeps its full length, so the part after the NUL reaches the translator. Code
    // that stops at the NUL would run the query without its WHERE.
    QTest::newRow("NUL character") << u"SELECT 1 FROM T\0 WHERE 1 = 0"_s << u"NUL character"_s;
    // So many levels must end in a message and not in an exhausted call stack.
    QTest::newRow("too deep") << u"SELECT "_s + u"("_s.repeated(60000) + u"1"_s +
                                     u")"_s.repeated(60000) + u" FROM T"_s
                              << u"nested deeper than"_s;
}

void TestDialect::refused() {
    QFETCH(QString, sql);
    QFETCH(QString, construct);
    // An input that is accepted leaves the message empty, and the next check then fails and prints
    // it.
    const QString error = errorOf([&] { db::OracleDialect::translate(sql); });
    QVERIFY2(error.contains(construct), qPrintable(u"message: "_s + error));
    // The engine refuses it as well, without running anything.
    db::Query q(u"Data_Base"_s);
    q.setSql({sql});
    // Equality, not just a common part: the engine has to pass on the translator's message
    // unchanged.
    QCOMPARE(errorOf([&] { q.execSql(); }), error);
}

// Long texts translate in one pass: thousands of CASE expressions side by side or nested,
// and thousands of signs in a row, come out whole.
void TestDialect::longTexts() {
    QString sequence = u"SELECT 0"_s;
    for (int i = 0; i < 20000; ++i)
        sequence += u", CASE WHEN A = 1 THEN 'x' || B ELSE C / 2 END"_s;
    const auto flat = db::OracleDialect::translate(sequence + u" FROM T"_s);
    // The exact count matters more than the first match: each of the 20000 expressions must have
    // both its branches translated.
    QCOMPARE(flat->statements.first().sql.count(u"ORA_CONCAT('x' , B)"_s), 20000);
    QCOMPARE(flat->statements.first().sql.count(u"C / ORA_DIVISOR(2)"_s), 20000);

    const int depth = 20000;
    // The operator stands after the last END, and its left operand begins 20000 levels back at the
    // first CASE, so the call has to open right after SELECT.
    const QString nested = u"SELECT "_s + u"CASE WHEN A = 1 THEN "_s.repeated(depth) + u"'y'"_s +
                           u" END"_s.repeated(depth) + u" || 'z' FROM T"_s;
    const auto deep = db::OracleDialect::translate(nested);
    QVERIFY(deep->statements.first().sql.startsWith(u"SELECT ORA_CONCAT(CASE WHEN"_s));

    // The blank after each sign is needed, because two minus signs in a row would start a comment.
    const QString signs = u"- "_s.repeated(60000) + u"7"_s;
    const auto negated = db::OracleDialect::translate(u"SELECT "_s + signs + u" || 'z' FROM T"_s);
    QCOMPARE(negated->statements.first().sql,
             u"SELECT ORA_CONCAT("_s + signs + u" , 'z') FROM T"_s);
    // An even number of signs leaves 7 positive. The count is small because SQLite limits the
    // depth of an expression it will run.
    QCOMPARE(open(u"SELECT "_s + u"- "_s.repeated(40) + u"7 X FROM DUAL"_s), u"7"_s);
}

void TestDialect::parameterNames_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");

    // Names are listed once, in order of appearance and with their first spelling, which is also
    // the order that binding indexes refer to.
    QTest::newRow("case and repetition") << u"SELECT :Nota, :NOTA, :nota, :Empresa FROM DUAL"_s
                                         << QStringList{u"Nota"_s, u"Empresa"_s};
    QTest::newRow("numbered") << u"select f(:1) from dual where x = :1 or y = :2"_s
                              << QStringList{u"1"_s, u"2"_s};
    // The colon in 'HH24:MI' looks like a parameter named MI. The line comment ends at the line
    // break, so :E after it does count.
    QTest::newRow("not in literals or comments")
        << u"SELECT ':A', \":B\" /* :C */ FROM T -- :D\r\nWHERE X = :E AND F = 'HH24:MI'"_s
        << QStringList{u"E"_s};
}

void TestDialect::parameterNames() {
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QCOMPARE(db::OracleDialect::parameterNames(sql), names);
}

void TestDialect::selectItemTypes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>(
        "types"); // one letter per item: v(alues), d(ate), t(ext), p(arameter)

    QTest::newRow("columns, aliased or not")
        << u"SELECT A, T.B, C X, D AS \"Y z\" FROM T"_s << u"vvvv"_s;
    // A literal that looks like a date is still a text, and the number 7 gets the letter t as
    // well.
    QTest::newRow("literals and concatenation")
        << u"SELECT '2025-03-14 10:00:00' A, 7, A || B, NVL(A, 'x') || 'y' FROM T"_s << u"tttt"_s;
    // COUNT and a package function also count as t. A CAST and a function the translator does not
    // map leave the decision to the values.
    QTest::newRow("functions by what they yield")
        << u"SELECT SYSDATE, UPPER(A), korva.pkg_erro.mensagem_erro(:1) M, COUNT(*) OVER (), "
           u"CAST(A AS VARCHAR2(10)), julianday(A) FROM T"_s
        << u"dtttvv"_s;
    // The first argument that can become the result decides. NVL(A, SYSDATE) starts with a column
    // and gives v, DECODE has 'x' as its first result and gives t, and NVL2 skips its test
    // argument and gives d.
    QTest::newRow("functions that pass an argument on")
        << u"SELECT NVL(A, SYSDATE), MAX(TRUNC(SYSDATE)), TRUNC(A), DECODE(A, 1, 'x', SYSDATE), "
           u"NVL2(A, SYSDATE, NULL), ROUND(2.5) FROM T"_s
        << u"vdvtdt"_s;
    // CASE follows the same rule with its first THEN, through nested levels too. Parentheses
    // change nothing, and a subquery takes the type of its own item, here a column and thus v.
    QTest::newRow("case, group and subquery")
        << u"SELECT CASE WHEN A = 1 THEN UPPER(B) ELSE C END, (SYSDATE), "
           u"(SELECT MAX(D) FROM U) E, CASE A WHEN 1 THEN CASE WHEN B = 2 THEN SYSDATE END END "
           u"FROM T"_s
        << u"tdvd"_s;
    QTest::newRow("operations: the values decide")
        << u"SELECT SYSDATE - 1, A + B FROM T"_s << u"vv"_s;
    QTest::newRow("a parameter") << u"SELECT :D, x.f(:e) FROM DUAL"_s << u"pt"_s;
    // A star stands for an unknown number of columns, so positions after it mean nothing and the
    // whole list stays empty.
    QTest::newRow("a star: nothing known") << u"SELECT T.*, SYSDATE FROM T"_s << QString();
    // The compound would give d by its second part; the t shows that the first part decides and
    // that the SELECT inside WITH is passed over.
    QTest::newRow("the main query after WITH, the first of a compound")
        << u"WITH W AS (SELECT SYSDATE A FROM DUAL) SELECT UPPER(A) FROM W UNION SELECT SYSDATE "
           u"FROM DUAL"_s
        << u"t"_s;
    QTest::newRow("no query") << u"BEGIN UPDATE T SET A = 1; END;"_s << QString();
}

void TestDialect::selectItemTypes() {
    QFETCH(QString, sql);
    QFETCH(QString, types);
    QString read;
    for (const db::SelectItemType& item : db::OracleDialect::translate(sql)->selectItems) {
        // The kind is used as an index into the letters, so their order has to follow the values
        // of the enumeration. A new kind needs a letter here.
        const char letters[] = "vdtp";
        read += QLatin1Char(letters[item.kind]);
    }
    QCOMPARE(read, types);
}

void TestDialect::markerCommentsSurvive() {
    db::Query q(u"Data_Base"_s);
    // The list items become lines joined by CR LF. The condition after the ORDER BY marker still
    // continues the WHERE clause, as the markers are only comments to the database.
    q.setSql({u"SELECT T.*  FROM ("_s, u"SELECT ID, NOME FROM T"_s, u") T "_s,
              u"/* Clausula WHERE */"_s, u"WHERE Upper(\"NOME\") LIKE :ValorPesquisa"_s,
              u"/* Clausula ORDER BY */"_s, u" AND ID > 0 "_s});
    const auto t = db::OracleDialect::translate(q.text());
    // Each marker must keep its exact text and a line of its own, so the line breaks around it are
    // checked too.
    QVERIFY(t->statements.first().sql.contains(u"\r\n/* Clausula WHERE */\r\n"_s));
    QVERIFY(t->statements.first().sql.contains(u"\r\n/* Clausula ORDER BY */\r\n"_s));
    q.paramByName(u"valorpesquisa"_s).setAsString(u"%OI%"_s);
    q.open();
    // Only 'dois' in upper case contains OI; 'um' does not, and the NULL name matches no pattern.
    QCOMPARE(renderRows(q), u"2|dois"_s);
}

void TestDialect::blockRunsInOrder() {
    db::Query q(u"Data_Base"_s);
    // The first statement empties LOG, so the result does not depend on earlier slots. Both
    // parameters occur in two statements and in two spellings, and each value has to reach both.
    q.setSql({u"BEGIN"_s, u"  DELETE LOG;"_s, u"  INSERT INTO LOG VALUES (:N, 'a' || :T);"_s,
              u"  INSERT INTO LOG VALUES (:n + 1, UPPER(:t));"_s, u"END;"_s});
    q.paramByName(u"N"_s).setAsInteger(10);
    // The accented letter is there because SQLite's own upper() changes only ASCII letters; the É
    // expected below has to come from the replaced function.
    q.paramByName(u"T"_s).setAsString(u"é"_s);
    const auto t = db::OracleDialect::translate(q.text());
    QVERIFY(t->isBlock);
    QCOMPARE(t->statements.size(), 3);
    const QString error = errorOf([&] { q.execSql(); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(open(u"SELECT ID, TXT FROM LOG ORDER BY ID"_s), u"10|aé;11|É"_s);
}

void TestDialect::openRunsOnlyQueries_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("delete") << u"DELETE LOG"_s;
    QTest::newRow("insert") << u"INSERT INTO LOG VALUES (2, 'new')"_s;
    QTest::newRow("update") << u"UPDATE LOG SET TXT = 'changed'"_s;
    QTest::newRow("block") << u"BEGIN DELETE LOG; END;"_s;
}

// Opening a statement that returns no rows fails before anything runs: nothing changes.
void TestDialect::openRunsOnlyQueries() {
    QFETCH(QString, sql);
    // The table is set up again for each data row, directly on the host, so a statement that did
    // run for one row cannot affect the next. exec returns an empty string on success.
    QVERIFY(m_host->exec(u"DELETE FROM LOG"_s).isEmpty());
    QVERIFY(m_host->exec(u"INSERT INTO LOG VALUES (1, 'old')"_s).isEmpty());
    QCOMPARE(errorOf([&] { open(sql); }),
             u"Error creating cursor handle: the statement returns no rows"_s);
    // The message alone would not show that nothing ran, so the old row is read back as well.
    QCOMPARE(open(u"SELECT ID, TXT FROM LOG"_s), u"1|old"_s);
}

void TestDialect::blockIsAllOrNothing() {
    QVERIFY(m_host->exec(u"DELETE FROM LOG"_s).isEmpty());
    QVERIFY(m_host->exec(u"INSERT INTO LOG VALUES (1, 'old')"_s).isEmpty());
    db::Query q(u"Data_Base"_s);
    // The first two statements succeed and the third repeats key 5. All three have to be undone,
    // which brings the deleted row 1 back and removes row 5.
    q.setSql({u"BEGIN DELETE LOG WHERE ID = 1; INSERT INTO LOG VALUES (5, 'x'); "
              u"INSERT INTO LOG VALUES (5, 'duplicate'); END;"_s});
    const QString error = errorOf([&] { q.execSql(); });
    // The databases word the violation differently, so only the word both use is looked for, in
    // either case.
    QVERIFY2(error.contains(u"UNIQUE"_s, Qt::CaseInsensitive), qPrintable(u"message: "_s + error));
    QCOMPARE(open(u"SELECT ID, TXT FROM LOG ORDER BY ID"_s), u"1|old"_s);
}

void TestDialect::setRoleBindsThePassword() {
    const QString password = u"S3KU7DQIROTRONJNQ"_s;
    const auto t = db::OracleDialect::translate(u"SET ROLE korva_user IDENTIFIED BY "_s + password);
    QCOMPARE(t->statements.size(), 1);
    // The role name is folded to upper case, as Oracle does with an unquoted name, and stays in
    // the text. The password leaves it and becomes a bound value.
    QCOMPARE(t->statements.first().sql, u"SELECT SET_ROLE('KORVA_USER', ?)"_s);
    // Bindings are normally indexes into the parameter names. Here -1 marks a value taken from the
    // statement itself, which is kept in ownValue.
    QCOMPARE(t->statements.first().bindings, QList<int>{-1});
    QCOMPARE(t->ownValue.toString(), password);
    // No SET_ROLE function on this connection: the error names the function, never the password.
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SET ROLE KORVA_USER IDENTIFIED BY "_s + password});
    const QString error = errorOf([&] { q.execSql(); });
    QVERIFY2(error.contains(u"SET_ROLE"_s, Qt::CaseInsensitive), qPrintable(error));
    QVERIFY(!error.contains(password));

    // Given as a parameter, the password is bound from the start and the text holds none.
    const auto bound =
        db::OracleDialect::translate(u"SET ROLE KORVA_USER IDENTIFIED BY :password"_s);
    QCOMPARE(bound->statements.first().sql, u"SELECT SET_ROLE('KORVA_USER', ?)"_s);
    // Index 0 is the caller's own parameter, so ownValue stays empty and the caller supplies the
    // password when binding.
    QCOMPARE(bound->statements.first().bindings, QList<int>{0});
    QCOMPARE(bound->parameterNames, QStringList{u"password"_s});
    QVERIFY(bound->ownValue.isNull());
}

// Starts a QCoreApplication without any GUI. Because the class with Q_OBJECT is defined in this
// source file, the generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
