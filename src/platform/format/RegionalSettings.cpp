#include "RegionalSettings.h"

namespace format {

namespace {

QChar firstChar(const QString& text, QChar fallback) {
    return text.isEmpty() ? fallback : text.front();
}

// The separator a Qt date or time pattern writes between its fields: its first
// character outside quotes that is neither a field letter nor a blank.
QChar patternSeparator(const QString& pattern, QChar fallback) {
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return fallback;
}

// Abbreviations as the desktop writes them, without the dot CLDR closes some with
// ("jan." -> "jan").
QString abbreviation(QString name) {
    if (name.endsWith(u'.'))
        name.chop(1);
    return name;
}

void loadNames(RegionalSettings& settings, const QLocale& locale) {
    for (int month = 1; month <= 12; ++month) {
        settings.shortMonthNames[month - 1] =
            abbreviation(locale.monthName(month, QLocale::ShortFormat));
        settings.longMonthNames[month - 1] = locale.monthName(month, QLocale::LongFormat);
    }
    // Qt numbers the days from Monday (1) to Sunday (7); the settings start on Sunday.
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day;
        settings.shortDayNames[day] = abbreviation(locale.dayName(qtDay, QLocale::ShortFormat));
        settings.longDayNames[day] = locale.dayName(qtDay, QLocale::LongFormat);
    }
}

} // namespace

RegionalSettings::RegionalSettings() {
    loadNames(*this, QLocale(QLocale::Portuguese, QLocale::Brazil));
}

RegionalSettings RegionalSettings::fromLocale(const QLocale& locale) {
    RegionalSettings settings;
    settings.decimalSeparator = firstChar(locale.decimalPoint(), u'.');
    settings.thousandSeparator = firstChar(locale.groupSeparator(), QChar());
    settings.dateSeparator = patternSeparator(locale.dateFormat(QLocale::ShortFormat), u'/');
    settings.timeSeparator = patternSeparator(locale.timeFormat(QLocale::ShortFormat), u':');
    settings.timeAMString = locale.amText();
    settings.timePMString = locale.pmText();
    loadNames(settings, locale);
    return settings;
}

RegionalSettings& RegionalSettings::global() {
    static RegionalSettings settings = fromLocale(QLocale::system());
    return settings;
}

} // namespace format
