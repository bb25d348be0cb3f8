/*
 * Converts date-times to and from one fixed-width text. Writing fills a 19-character buffer digit
 * by digit; reading checks the text's shape first and then picks the numbers out by position. That
 * order matters, because digits() does no checking of its own. Qt's validity tests come last and
 * catch numbers that fit the shape but name no real day or time.
 */
#include "DateTimeText.h"

namespace db {

namespace {

int digits(QStringView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + text[i].digitValue();
    return value;
}

// A '9' in the shape stands for one ASCII digit, any other character for itself.
bool hasShape(QStringView text, QStringView shape) {
    if (text.size() != shape.size())
        return false;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const bool ok =
            shape[i] == u'9' ? (text[i] >= u'0' && text[i] <= u'9') : text[i] == shape[i];
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

QString dateTimeToSqlText(const QDateTime& value) {
    // Binding happens at every reopen: format by hand rather than through QString::arg. The
    // wall clock as it is, whatever zone the value names: no conversion.
    const QDate d = value.date();
    const QTime t = value.time();
    char16_t text[19] = {};
    // Fills from the right, padding with zeros: put(5, 3, 2) writes '3' at 6, then '0' at 5.
    auto put = [&text](int at, int number, int width) {
        for (int i = width - 1; i >= 0; --i, number /= 10)
            text[at + i] = char16_t(u'0' + number % 10);
    };
    put(0, d.year(), 4);
    put(5, d.month(), 2);
    put(8, d.day(), 2);
    put(11, t.hour(), 2);
    put(14, t.minute(), 2);
    put(17, t.second(), 2);
    text[4] = text[7] = u'-';
    text[10] = u' ';
    text[13] = text[16] = u':';
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

bool isSqlDateTimeText(QStringView text) {
    return hasShape(text, u"9999-99-99 99:99:99");
}

QDateTime sqlTextToDateTime(QStringView text) {
    const bool full = isSqlDateTimeText(text);
    if (!full && !hasShape(text, u"9999-99-99"))
        return QDateTime();
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const QTime time =
        full ? QTime(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2)) : QTime(0, 0);
    // 2023-02-30 has the right shape but is refused here.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

} // namespace db
