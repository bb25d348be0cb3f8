// The Oracle function pack on each backend (the SQLite functions the engine registers, the
// PostgreSQL ones installed with the schema): each function's results, NULL rules and errors,
// evaluated through the engine on a real database.

#include "DbTestSupport.h"

using namespace dbtest;

// The two data tables feed one runner each: results() wants an exact text back, errors() wants a
// failure whose message contains a given code. Both go through evaluate(), so an expression is
// handled by the engine's query and not sent to the driver directly. The last slot works the other
// way and calls the functions on the host's own connection.
class TestOracleFunctions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void results_data();
    void results();
    void errors_data();
    void errors();
    void likeIsCaseSensitive();
    void emptyStringParameterIsNull();
    void installedOnTheHostConnection();

private:
    QString evaluate(const QString& expression);

    // Owned raw pointers, created in initTestCase() and shared by the slots. The order is one of
    // dependence: the connection is opened on the database, and the engine's Database uses that
    // connection.
    TempDatabase* m_file = nullptr;
    HostConnection* m_host = nullptr;
    db::Database* m_db = nullptr;
};

// The three names in N differ in case so that likeIsCaseSensitive() can tell a case-sensitive
// match from one that ignores case. The name Data_Base given here is the one the queries in this
// class use to find the connection.
void TestOracleFunctions::initTestCase() {
    m_file = new TempDatabase(
        {u"CREATE TABLE N (NOME TEXT)"_s, u"INSERT INTO N VALUES ('Abc'), ('abc'), ('ABD')"_s});
    m_host = new HostConnection(*m_file);
    m_db = new db::Database(u"Data_Base"_s);
    const QSqlDatabase host = m_host->database();
    m_db->setHandle(&host);
}

// Deletes in reverse order of creation, so that nothing outlives what it was built on. The members
// start as null, so this also holds if initTestCase() stopped halfway.
void TestOracleFunctions::cleanupTestCase() {
    delete m_db;
    delete m_host;
    delete m_file;
}

// Runs one expression as the single column of a one-row query and returns its value as text, where
// SQL NULL reads "NULL". Failures are not caught here: callers wrap the call in errorOf().
QString TestOracleFunctions::evaluate(const QString& expression) {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT "_s + expression + u" X FROM DUAL"_s});
    q.open();
    return render(q.field(0).value());
}

void TestOracleFunctions::results_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // The day, month, minute and second have one digit, so missing zero padding shows, and hour 14
    // tells the 24-hour clock from the 12-hour one (02 PM).
    const QString d = u"'2024-03-07 14:05:09'"_s;
    QTest::newRow("decode NULL matches NULL") << u"DECODE(NULL, NULL, 'n', 'x')"_s << u"n"_s;
    QTest::newRow("decode second pair") << u"DECODE(2, 1, 'a', 2, 'b', 'z')"_s << u"b"_s;
    QTest::newRow("decode default") << u"DECODE(9, 1, 'a', 'z')"_s << u"z"_s;
    QTest::newRow("decode no match, no default") << u"DECODE(9, 1, 'a')"_s << u"NULL"_s;
    // With a number on either side the comparison is numeric. The last row of this table shows it
    // best: '1.0' and 1 are equal as numbers but would differ as texts.
    QTest::newRow("decode number against numeric text") << u"DECODE('2', 2.0, 'num')"_s << u"num"_s;
    QTest::newRow("decode NULL against 0") << u"DECODE(NULL, 0, 'zero', 'other')"_s << u"other"_s;
    QTest::newRow("nvl null") << u"NVL(NULL, 5)"_s << u"5"_s;
    QTest::newRow("nvl value") << u"NVL('a', 'b')"_s << u"a"_s;
    // Without FM the result keeps one place for the sign, blank when positive: eight digits give
    // nine characters.
    QTest::newRow("to_char eight digits") << u"TO_CHAR(123, '00000000')"_s << u" 00000123"_s;
    QTest::newRow("to_char two digits") << u"TO_CHAR(5, '09')"_s << u" 05"_s;
    QTest::newRow("to_char negative") << u"TO_CHAR(-5, '09')"_s << u"-05"_s;
    QTest::newRow("to_char groups and decimals")
        << u"TO_CHAR(1234.5, '9,999.99')"_s << u" 1,234.50"_s;
    QTest::newRow("to_char blanks before sign") << u"TO_CHAR(-5, '9999')"_s << u"   -5"_s;
    QTest::newRow("to_char zero with nines") << u"TO_CHAR(0, '999')"_s << u"   0"_s;
    // A number too wide for its format becomes # over the full width: '09' gives three, two digits
    // and the sign. '$99' further down gives four, as the dollar sign takes a place too.
    QTest::newRow("to_char overflow") << u"TO_CHAR(123, '09')"_s << u"###"_s;
    QTest::newRow("to_char fill mode") << u"TO_CHAR(-1234.567, 'FM9G999D00')"_s << u"-1,234.57"_s;
    QTest::newRow("to_char fill mode trims nines") << u"TO_CHAR(1.5, 'FM999.99')"_s << u"1.5"_s;
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. The expected 2.68 needs rounding on the decimal digits.
    QTest::newRow("to_char rounds half away from zero")
        << u"TO_CHAR(2.675, '0.00')"_s << u" 2.68"_s;
    QTest::newRow("to_char plain integer") << u"TO_CHAR(5.0)"_s << u"5"_s;
    QTest::newRow("to_char plain fraction") << u"TO_CHAR(0.5)"_s << u".5"_s;
    QTest::newRow("to_char plain negative fraction") << u"TO_CHAR(-0.25)"_s << u"-.25"_s;
    QTest::newRow("to_char NULL") << u"TO_CHAR(NULL)"_s << u"NULL"_s;
    QTest::newRow("to_char date") << u"TO_CHAR(%1, 'DD/MM/YYYY')"_s.arg(d) << u"07/03/2024"_s;
    QTest::newRow("to_char time") << u"TO_CHAR(%1, 'HH24:MI')"_s.arg(d) << u"14:05"_s;
    QTest::newRow("to_char 12-hour clock")
        << u"TO_CHAR(%1, 'HH:MI:SS AM')"_s.arg(d) << u"02:05:09 PM"_s;
    QTest::newRow("to_char month name")
        << u"TO_CHAR('2024-03-07 00:00:00', 'DD/MON/YYYY')"_s << u"07/MAR/2024"_s;
    // The case of the format word sets the case of the name. Month is padded to nine characters,
    // the length of September, hence the four blanks after March.
    QTest::newRow("to_char month and day names as written")
        << u"TO_CHAR(%1, 'Dy mon Month')"_s.arg(d) << u"Thu mar March    "_s;
    QTest::newRow("to_char names in fill mode")
        << u"TO_CHAR(%1, 'FMDAY MONTH')"_s.arg(d) << u"THURSDAY MARCH"_s;
    QTest::newRow("to_char fill mode holds to the end")
        << u"TO_CHAR(%1, 'FMDD/MM/YYYY')"_s.arg(d) << u"7/3/2024"_s;
    // FM is a switch: the first one strips the zero from day 07, the second restores padding, so
    // the month stays 03.
    QTest::newRow("to_char fill mode turned off again")
        << u"TO_CHAR(%1, 'FMDD/FMMM')"_s.arg(d) << u"7/03"_s;
    QTest::newRow("to_char currency") << u"TO_CHAR(5, '$99')"_s << u"  $5"_s;
    QTest::newRow("to_char currency, negative with groups")
        << u"TO_CHAR(-1234.5, '$9,999.99')"_s << u"-$1,234.50"_s;
    QTest::newRow("to_char currency overflow") << u"TO_CHAR(123, '$99')"_s << u"####"_s;
    QTest::newRow("to_char currency in fill mode") << u"TO_CHAR(5, 'FM$99')"_s << u"$5"_s;
    // Position 0 counts as 1. Under SQLite's own rule the same call would return one character
    // fewer.
    QTest::newRow("substr from 0") << u"SUBSTR('abcdef', 0, 3)"_s << u"abc"_s;
    QTest::newRow("substr to the end") << u"SUBSTR('abcdef', 2)"_s << u"bcdef"_s;
    QTest::newRow("substr from the end") << u"SUBSTR('abcdef', -2)"_s << u"ef"_s;
    QTest::newRow("substr beyond the end is NULL") << u"SUBSTR('abc', 5)"_s << u"NULL"_s;
    // Five characters end after the r. Since é takes two bytes in UTF-8, counting bytes would stop
    // at "comé".
    QTest::newRow("substr counts characters") << u"SUBSTR('comércio', 1, 5)"_s << u"comér"_s;
    QTest::newRow("upper beyond ASCII") << u"UPPER('comércio')"_s << u"COMÉRCIO"_s;
    QTest::newRow("lower beyond ASCII") << u"LOWER('AÇÃO')"_s << u"ação"_s;
    QTest::newRow("upper NULL") << u"UPPER(NULL)"_s << u"NULL"_s;
    // A number turned into text loses its trailing zeros, even where its type has a fixed scale of
    // two decimals.
    QTest::newRow("upper of a number") << u"UPPER(CAST(2.50 AS NUMERIC(5, 2)))"_s << u"2.5"_s;
    QTest::newRow("trunc number") << u"TRUNC(12.789)"_s << u"12"_s;
    QTest::newRow("trunc decimals") << u"TRUNC(12.789, 2)"_s << u"12.78"_s;
    QTest::newRow("trunc toward zero") << u"TRUNC(-12.7)"_s << u"-12"_s;
    // In doubles 0.29 * 100 is 28.999999999999996, so scaling and cutting would give 0.28.
    QTest::newRow("trunc exact decimal") << u"TRUNC(0.29, 2)"_s << u"0.29"_s;
    QTest::newRow("trunc tens") << u"TRUNC(1234, -2)"_s << u"1200"_s;
    QTest::newRow("trunc date") << u"TRUNC(%1)"_s.arg(d) << u"2024-03-07 00:00:00"_s;
    QTest::newRow("trunc date to month") << u"TRUNC(%1, 'MM')"_s.arg(d) << u"2024-03-01 00:00:00"_s;
    QTest::newRow("trunc date to year")
        << u"TRUNC(%1, 'YYYY')"_s.arg(d) << u"2024-01-01 00:00:00"_s;
    QTest::newRow("sign negative") << u"SIGN(-3.5)"_s << u"-1"_s;
    QTest::newRow("sign zero") << u"SIGN(0)"_s << u"0"_s;
    QTest::newRow("least") << u"LEAST(3, 1, 2)"_s << u"1"_s;
    QTest::newRow("greatest") << u"GREATEST(3, 1, 2)"_s << u"3"_s;
    QTest::newRow("greatest of texts") << u"GREATEST('b', 'a')"_s << u"b"_s;
    // The first argument sets the type: as numbers 10 beats 2, while as texts '2' would sort after
    // '10'.
    QTest::newRow("greatest compares as the first argument") << u"GREATEST(2, '10')"_s << u"10"_s;
    QTest::newRow("least with NULL") << u"LEAST(1, NULL)"_s << u"NULL"_s;
    QTest::newRow("replace") << u"REPLACE('a-b-c', '-', '+')"_s << u"a+b+c"_s;
    QTest::newRow("replace removes") << u"REPLACE('a-b-c', '-')"_s << u"abc"_s;
    QTest::newRow("replace NULL search") << u"REPLACE('abc', NULL, 'x')"_s << u"abc"_s;
    // An empty result is NULL, as an empty string is in Oracle. The SUBSTR row beyond the end
    // follows the same rule.
    QTest::newRow("replace to nothing is NULL") << u"REPLACE('aaa', 'a')"_s << u"NULL"_s;
    QTest::newRow("translate accents")
        << u"TRANSLATE('ÓLEO hidráulico', 'ÓÁá', 'OAa')"_s << u"OLEO hidraulico"_s;
    // The a maps to A by position. The hyphen is second in the search list, which has no second
    // replacement, so it is removed.
    QTest::newRow("translate drops what has no counterpart")
        << u"TRANSLATE('a-b-c', 'a-', 'A')"_s << u"Abc"_s;
    QTest::newRow("translate NULL") << u"TRANSLATE(NULL, 'a', 'b')"_s << u"NULL"_s;
    QTest::newRow("concatenation with NULL") << u"'a' || NULL || 'b'"_s << u"ab"_s;
    QTest::newRow("concatenation of a whole float") << u"'n=' || 5.0"_s << u"n=5"_s;
    QTest::newRow("concatenation of a fraction") << u"0.5 || 'x'"_s << u".5x"_s;
    // Both operators have equal rank and run left to right: 6 || 4 is 64. SQLite binds || tighter,
    // which would give 2 * 34 = 68.
    QTest::newRow("concatenation before *") << u"2 * 3 || 4"_s << u"64"_s;
    QTest::newRow("ora_str of NULL is empty") << u"LENGTH(ORA_STR(NULL))"_s << u"0"_s;
    QTest::newRow("window count") << u"COUNT(1) OVER ()"_s << u"1"_s;
    // Dividing two integers keeps the fraction, where plain integer division would give 3.
    QTest::newRow("division of integers") << u"7/2"_s << u"3.5"_s;
    QTest::newRow("division of a percentage") << u"CAST(15 AS INTEGER)/100"_s << u"0.15"_s;
    QTest::newRow("substr from a huge position") << u"SUBSTR('abc', 1e300)"_s << u"NULL"_s;
    QTest::newRow("substr of a huge length") << u"SUBSTR('abc', 2, 1e300)"_s << u"bc"_s;
    QTest::newRow("substr from a huge negative position")
        << u"SUBSTR('abc', -1e300)"_s << u"NULL"_s;
    // 4294967296 is 2 to the power 32. Cut to 32 bits it would become 0 decimals and the result 1.
    QTest::newRow("trunc keeps every digit") << u"TRUNC(1.5, 4294967296)"_s << u"1.5"_s;
    QTest::newRow("trunc past every digit") << u"TRUNC(2.5, -400)"_s << u"0"_s;
    // The smallest 32-bit integer has no positive counterpart, so code that negates the count
    // would overflow.
    QTest::newRow("trunc at the smallest integer") << u"TRUNC(1.5, -2147483648)"_s << u"0"_s;
    QTest::newRow("trunc of a huge double") << u"TRUNC(1e300, -300)"_s << u"1e+300"_s;
    QTest::newRow("trunc with NULL decimals") << u"TRUNC(1.5, NULL)"_s << u"NULL"_s;
    QTest::newRow("trunc of a number text") << u"TRUNC('12.7')"_s << u"12"_s;
    QTest::newRow("text compared with a number") << u"DECODE('1.0', 1, 'equal')"_s << u"equal"_s;
}

// The error is checked before the value, so a failing expression reports its own message and not
// just a mismatch with an empty text.
void TestOracleFunctions::results() {
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QString actual;
    const QString error = errorOf([&] { actual = evaluate(expression); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(actual, expected);
}

// The message column holds a fragment to be found in the error. ORA-00938 stands for too few
// arguments and ORA-00939 for too many.
void TestOracleFunctions::errors_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");

    QTest::newRow("decode of text against a number")
        << u"DECODE('abc', 1, 'x')"_s << u"ORA-01722: invalid number"_s;
    QTest::newRow("decode with too few arguments") << u"DECODE(1, 2)"_s << u"ORA-00938"_s;
    QTest::newRow("to_char two dollar signs") << u"TO_CHAR(5, '$$99')"_s << u"ORA-01481"_s;
    QTest::newRow("trunc of text") << u"TRUNC('abc')"_s << u"ORA-01722"_s;
    QTest::newRow("division by zero") << u"5/0"_s << u"ORA-01476: divisor is equal to zero"_s;
    // The text is converted to a number before the test for zero, so '0.0' counts as zero, while
    // 'x' in the next row already fails in the conversion.
    QTest::newRow("division by a zero text") << u"5/'0.0'"_s << u"ORA-01476"_s;
    QTest::newRow("division by a text that is no number") << u"5/'x'"_s << u"ORA-01722"_s;
    QTest::newRow("least without arguments") << u"LEAST()"_s << u"ORA-00938"_s;
    QTest::newRow("greatest without arguments") << u"GREATEST()"_s << u"ORA-00938"_s;
    QTest::newRow("nvl with one argument") << u"NVL(1)"_s << u"ORA-00938"_s;
    QTest::newRow("substr with four arguments") << u"SUBSTR('a', 1, 1, 1)"_s << u"ORA-00939"_s;
    QTest::newRow("sign with two arguments") << u"SIGN(1, 2)"_s << u"ORA-00939"_s;
    QTest::newRow("to_char with three arguments") << u"TO_CHAR(1, '9', 'x')"_s << u"ORA-00939"_s;
    QTest::newRow("upper without arguments") << u"UPPER()"_s << u"ORA-00938"_s;
    // The comma inside NVL belongs to the inner call. Counting commas alone would find three
    // arguments for DECODE and accept it.
    QTest::newRow("decode with too few arguments after a call")
        << u"DECODE(NVL(1, 2), 3)"_s << u"ORA-00938"_s;
    QTest::newRow("nan text is no number") << u"SUBSTR('abc', 'nan')"_s << u"ORA-01722"_s;
    QTest::newRow("inf text is no number") << u"TRUNC(1.5, 'inf')"_s << u"ORA-01722"_s;
    // 1e999 is beyond the largest double, about 1.8e308, and would turn into infinity. It must end
    // in an overflow error, not in a position.
    QTest::newRow("infinite literal") << u"SUBSTR('abc', 1e999)"_s << u"ORA-01426"_s;
    QTest::newRow("infinite number to text") << u"TO_CHAR(-1e999)"_s << u"ORA-01426"_s;
}

// An expression that succeeds leaves the error empty, which contains no code, so the check fails
// then too.
void TestOracleFunctions::errors() {
    QFETCH(QString, expression);
    QFETCH(QString, message);
    const QString error = errorOf([&] { evaluate(expression); });
    QVERIFY2(error.contains(message), qPrintable(u"message: "_s + error));
}

// Only abc fits ab%. SQLite's default LIKE ignores ASCII case and would also return Abc and ABD.
// The parameter is written :P and looked up as p, so its name is matched without regard to case.
void TestOracleFunctions::likeIsCaseSensitive() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT NOME FROM N WHERE NOME LIKE :P ORDER BY NOME"_s});
    q.paramByName(u"p"_s).setAsString(u"ab%"_s);
    q.open();
    QCOMPARE(renderRows(q), u"abc"_s);
}

// One assignment must reach both places where :P occurs. NVL and DECODE test for NULL in different
// ways, and both have to see the empty text as NULL.
void TestOracleFunctions::emptyStringParameterIsNull() {
    db::Query q(u"Data_Base"_s);
    q.setSql({u"SELECT NVL(:P, 'was null') X, DECODE(:P, NULL, 1, 0) Y FROM DUAL"_s});
    q.paramByName(u"P"_s).setAsString(QString());
    q.open();
    QCOMPARE(renderRows(q), u"was null|1"_s);
}

void TestOracleFunctions::installedOnTheHostConnection() {
    // The host may call the pack's names itself: a wrong count is Oracle's error (on SQLite
    // never a read past the arguments).
    for (const QString& call : {u"ORA_LEAST()"_s, u"ORA_GREATEST()"_s, u"ORA_TRUNC()"_s,
                                u"ORA_SUBSTR('a')"_s, u"ORA_NVL(1)"_s})
        QVERIFY2(m_host->exec(u"SELECT "_s + call).contains(u"ORA-00938"_s), qPrintable(call));
    if (onPostgres())
        QSKIP("The rest is SQLite's connection: on PostgreSQL the pack comes with the schema");
    // The adopted connection carries the pack under its own names; the host's built-ins
    // keep their SQLite rules.
    QCOMPARE(m_host->scalar(u"SELECT ORA_UPPER('é') || ORA_DECODE(NULL, NULL, 'x')"_s).toString(),
             u"Éx"_s);
    // SQLite's own UPPER changes ASCII letters only, so é stays. Its SUBSTR treats position 0 as a
    // place before the first character, so a length of 2 yields just a.
    QCOMPARE(m_host->scalar(u"SELECT UPPER('é') || SUBSTR('abc', 0, 2)"_s).toString(), u"éa"_s);
    // LIKE is the exception among the built-ins: it is case-sensitive on the host's connection as
    // well, where SQLite's default would give 1.
    QCOMPARE(m_host->scalar(u"SELECT 'A' LIKE 'a'"_s).toInt(), 0);
    QVERIFY(m_host->exec(u"SELECT ORA_DECODE()"_s).contains(u"ORA-00938"_s));
}

QTEST_GUILESS_MAIN(TestOracleFunctions)
#include "tst_oraclefunctions.moc"
