#include "DateTimeText.h"

namespace db {

namespace {

int digits(QStringView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value * 10 + text[i].digitValue();
    return value;
}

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
    const QDateTime local = value.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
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
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

} // namespace db
