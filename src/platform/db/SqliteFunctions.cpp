#include "SqliteFunctions.h"

#include "DateTimeText.h"
#include "EDatabaseError.h"
#include "OracleText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace db {

namespace {

// Oracle: the empty string is NULL.
bool isNull(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool isNumeric(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

QString textOf(sqlite3_value* v);

EDatabaseError invalidNumber() {
    return EDatabaseError(QStringLiteral("ORA-01722: invalid number"));
}

// SQLite reads a literal such as 1e999 as an infinity; Oracle's NUMBER has none.
double numberOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        const double value = sqlite3_value_double(v);
        if (!std::isfinite(value))
            throw EDatabaseError(QStringLiteral("ORA-01426: numeric overflow"));
        return value;
    }
    case SQLITE_TEXT:
        if (const auto n = oracle::parseNumber(textOf(v)))
            return *n;
        break;
    default:
        break;
    }
    throw invalidNumber();
}

// The value as Oracle converts it to text (numbers as TO_CHAR(n) gives them).
QString textOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString();
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return oracle::numberText(numberOf(v));
    case SQLITE_BLOB:
        return QString::fromLatin1(
            QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v))
                .toHex()
                .toUpper());
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    }
}

// A position or length: whole, and held within a range where every count of characters
// fits, so that no huge double is cast to an integer.
qint64 wholeNumberOf(sqlite3_value* v) {
    constexpr double limit = 4611686018427387904.0; // 2^62
    return qint64(std::clamp(std::trunc(numberOf(v)), -limit, limit));
}

void resultText(sqlite3_context* ctx, const QString& text) {
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double value) {
    if (value == std::floor(value) && std::fabs(value) < 9007199254740992.0)
        sqlite3_result_int64(ctx, sqlite3_int64(value));
    else
        sqlite3_result_double(ctx, value);
}

using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

constexpr int anyCount = std::numeric_limits<int>::max();

// Runs a function body once the argument count is one it takes (from minArgs to maxArgs),
// so that no body reads past its arguments; an exception becomes the statement's error (it
// must not cross SQLite's C frames).
template <Body body, int minArgs, int maxArgs = minArgs>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        if (argc < minArgs)
            throw EDatabaseError(QStringLiteral("ORA-00938: not enough arguments for function"));
        if (argc > maxArgs)
            throw EDatabaseError(QStringLiteral("ORA-00939: too many arguments for function"));
        body(ctx, argc, argv);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

bool decodeMatches(sqlite3_value* a, sqlite3_value* b) {
    const bool aNull = isNull(a);
    const bool bNull = isNull(b);
    if (aNull || bNull)
        return aNull && bNull;
    if (isNumeric(a) || isNumeric(b))
        return numberOf(a) == numberOf(b);
    return textOf(a) == textOf(b);
}

void decodeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (decodeMatches(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        sqlite3_result_value(ctx, argv[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

void nvlFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

void upperFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultText(ctx, textOf(argv[0]).toUpper());
}

void lowerFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultText(ctx, textOf(argv[0]).toLower());
}

// Counts characters (code points), as Oracle does; position 0 acts as 1, a negative
// position counts from the end.
void substrFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const QList<uint> chars = textOf(argv[0]).toUcs4();
    const qint64 n = chars.size();
    qint64 pos = wholeNumberOf(argv[1]);
    if (pos == 0)
        pos = 1;
    else if (pos < 0)
        pos = n + pos + 1;
    const qint64 len = argc == 3 ? wholeNumberOf(argv[2]) : n;
    if (pos < 1 || pos > n || len < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 count = std::min(len, n - pos + 1);
    resultText(ctx,
               QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()) + pos - 1,
                                 qsizetype(count)));
}

void toCharFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || (argc == 2 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 1) {
        resultText(ctx, textOf(argv[0]));
        return;
    }
    const QString format = textOf(argv[1]);
    if (!isNumeric(argv[0])) {
        const QDateTime date = sqlTextToDateTime(textOf(argv[0]));
        if (date.isValid()) {
            resultText(ctx, oracle::formatDate(date, format));
            return;
        }
    }
    resultText(ctx, oracle::formatNumber(numberOf(argv[0]), format));
}

void truncFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!isNumeric(argv[0])) {
        const QDateTime date = sqlTextToDateTime(textOf(argv[0]));
        if (date.isValid()) {
            const QString format = argc == 2 ? textOf(argv[1]) : QString();
            resultText(ctx, dateTimeToSqlText(oracle::truncDate(date, format)));
            return;
        }
    }
    if (argc == 2 && isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const double value = numberOf(argv[0]);
    // Past a few hundred digits either way every double is kept whole or cut to zero.
    const int decimals =
        argc == 2 ? int(std::clamp(wholeNumberOf(argv[1]), qint64(-400), qint64(400))) : 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && decimals >= 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    resultNumber(ctx, oracle::truncNumber(value, decimals));
}

void signFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const double v = numberOf(argv[0]);
    sqlite3_result_int(ctx, v > 0 ? 1 : (v < 0 ? -1 : 0));
}

// LEAST / GREATEST: NULL when any argument is NULL; compared as numbers when the first
// argument is a number, else as text; the result takes the first argument's kind.
template <bool greatest> void extremeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    if (isNumeric(argv[0])) {
        int best = 0;
        double bestValue = numberOf(argv[0]);
        for (int i = 1; i < argc; ++i) {
            const double v = numberOf(argv[i]);
            if (greatest ? v > bestValue : v < bestValue) {
                best = i;
                bestValue = v;
            }
        }
        if (isNumeric(argv[best]))
            sqlite3_result_value(ctx, argv[best]);
        else
            resultNumber(ctx, bestValue);
        return;
    }
    QString bestValue = textOf(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const QString v = textOf(argv[i]);
        if (greatest ? v > bestValue : v < bestValue)
            bestValue = v;
    }
    resultText(ctx, bestValue);
}

void replaceFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString text = textOf(argv[0]);
    if (!isNull(argv[1]))
        text.replace(textOf(argv[1]), argc == 3 ? textOf(argv[2]) : QString());
    resultText(ctx, text);
}

// TRANSLATE(text, from, to): each character of `from` in the text becomes the one at its
// position in `to`, or goes when `to` is shorter; NULL when any argument is.
void translateFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString from = textOf(argv[1]);
    const QString to = textOf(argv[2]);
    QString text;
    for (const QChar c : textOf(argv[0])) {
        const qsizetype at = from.indexOf(c);
        if (at < 0)
            text += c;
        else if (at < to.size())
            text += to.at(at);
    }
    resultText(ctx, text);
}

// Oracle's text of an operand of '||': '' for NULL.
void oraStrFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QByteArray utf8 = textOf(argv[0]).toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// a || b || ... with Oracle's rules: NULL operands act as '', an empty result is NULL.
void oraConcatFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString text;
    for (int i = 0; i < argc; ++i)
        text += textOf(argv[i]);
    resultText(ctx, text);
}

// The divisor of '/' (the dialect wraps it): a double, so that integers divide exactly as
// Oracle's NUMBERs do, and zero is Oracle's error rather than SQLite's NULL.
void divisorFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const double divisor = numberOf(argv[0]);
    if (divisor == 0)
        throw EDatabaseError(QStringLiteral("ORA-01476: divisor is equal to zero"));
    sqlite3_result_double(ctx, divisor);
}

void sessionUserFn(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, *static_cast<const QString*>(sqlite3_user_data(ctx)));
}

void sysdateFn(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateTimeToSqlText(QDateTime::currentDateTime()));
}

struct FunctionDef {
    const char* name;
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// Each is registered for any number of arguments and checks the count itself, so that a
// wrong count gets Oracle's error.
const FunctionDef functions[] = {
    {"ORA_DECODE", true, guarded<decodeFn, 3, anyCount>},
    {"ORA_NVL", true, guarded<nvlFn, 2>},
    {"ORA_UPPER", true, guarded<upperFn, 1>},
    {"ORA_LOWER", true, guarded<lowerFn, 1>},
    {"ORA_SUBSTR", true, guarded<substrFn, 2, 3>},
    {"ORA_TO_CHAR", true, guarded<toCharFn, 1, 2>},
    {"ORA_TRUNC", true, guarded<truncFn, 1, 2>},
    {"ORA_SIGN", true, guarded<signFn, 1>},
    {"ORA_LEAST", true, guarded<extremeFn<false>, 1, anyCount>},
    {"ORA_GREATEST", true, guarded<extremeFn<true>, 1, anyCount>},
    {"ORA_REPLACE", true, guarded<replaceFn, 2, 3>},
    {"ORA_TRANSLATE", true, guarded<translateFn, 3>},
    {"ORA_STR", true, guarded<oraStrFn, 1>},
    {"ORA_CONCAT", true, guarded<oraConcatFn, 0, anyCount>},
    {"ORA_DIVISOR", true, guarded<divisorFn, 1>},
    {"ORA_SYSDATE", false, guarded<sysdateFn, 0>},
};

void check(sqlite3* handle, int rc) {
    if (rc != SQLITE_OK)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
}

// SQLite has no way to read the case_sensitive_like setting back but to try it.
bool likeIsCaseSensitive(sqlite3* handle) {
    sqlite3_stmt* statement = nullptr;
    check(handle, sqlite3_prepare_v2(handle, "SELECT 'a' LIKE 'A'", -1, &statement, nullptr));
    const bool sensitive =
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 0;
    sqlite3_finalize(statement);
    return sensitive;
}

} // namespace

SqliteSettings installSqliteFunctions(sqlite3* handle, const QString& userName) {
    Q_ASSERT(handle);
    SqliteSettings found;
    found.caseSensitiveLike = likeIsCaseSensitive(handle);
    int dqs = 1;
    check(handle, sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, -1, &dqs));
    found.doubleQuotedStrings = dqs != 0;
    for (const FunctionDef& f : functions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        check(handle, sqlite3_create_function_v2(handle, f.name, -1, flags, nullptr, f.fn, nullptr,
                                                 nullptr, nullptr));
    }
    // SQLite owns the copy of the user name and frees it when the function is replaced or
    // the connection closes.
    check(handle, sqlite3_create_function_v2(handle, "SESSION_USER_NAME", 0, SQLITE_UTF8,
                                             new QString(userName.toUpper()),
                                             guarded<sessionUserFn, 0>, nullptr, nullptr,
                                             [](void* p) { delete static_cast<QString*>(p); }));
    check(handle, sqlite3_exec(handle, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr));
    check(handle, sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr));
    return found;
}

void uninstallSqliteFunctions(sqlite3* handle, const SqliteSettings& settings) noexcept {
    // Null callbacks delete a function; SQLite's own built-ins show through again.
    for (const FunctionDef& f : functions)
        sqlite3_create_function_v2(handle, f.name, -1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    sqlite3_create_function_v2(handle, "SESSION_USER_NAME", 0, SQLITE_UTF8, nullptr, nullptr,
                               nullptr, nullptr, nullptr);
    sqlite3_exec(handle,
                 settings.caseSensitiveLike ? "PRAGMA case_sensitive_like=ON"
                                            : "PRAGMA case_sensitive_like=OFF",
                 nullptr, nullptr, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, settings.doubleQuotedStrings ? 1 : 0,
                      nullptr);
}

} // namespace db
