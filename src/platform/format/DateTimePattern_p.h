#pragma once

#include "RegionalSettings.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <memory>
#include <vector>

namespace format::detail {

// A date-time display pattern parsed once into tokens: which "m" means minutes, which
// "h" uses the 12-hour clock and what each quoted literal holds are settled here, so
// formatting only walks the list. Parsed patterns are cached.
class DateTimePattern {
public:
    explicit DateTimePattern(QStringView pattern);

    // The parsed form of `pattern`, from the cache; shared, so that it
    // outlives a cache reset made while a nested pattern is formatted.
    static std::shared_ptr<const DateTimePattern> cached(QStringView pattern);

    // Appends date and time formatted; `depth` counts the nesting of the settings'
    // own patterns ("c", "ddddd", "t" ...), which are expanded one level deep.
    void appendTo(QString& out, QDate date, QTime time, const RegionalSettings& settings,
                  int depth = 0) const;

private:
    enum class Kind : unsigned char {
        Literal,
        DateSeparator,
        TimeSeparator,
        Day,
        DayShortName,
        DayLongName,
        ShortDate,
        LongDate,
        Month,
        MonthShortName,
        MonthLongName,
        Year2,
        Year4,
        Hour,
        Minute,
        Second,
        Millisecond,
        AmPmLetters,  // "am/pm", "a/p": the pattern's own letters
        AmPmSettings, // "ampm": the settings' texts
        DateTime,     // "c": short date, and the long time when there is a time of day
        ShortTime,
        LongTime,
    };

    struct Token {
        Kind kind = Kind::Literal;
        int width = 0;           // numbers: least number of digits
        bool twelveHour = false; // Hour: on the 12-hour clock
        qsizetype offset = 0;    // Literal, AmPmLetters (the "am" letters): place in m_text
        qsizetype length = 0;
        qsizetype pmOffset = 0; // AmPmLetters: place of the "pm" letters
    };

    void parse();
    void addLiteral(qsizetype offset, qsizetype length);
    bool usesTwelveHourClock(qsizetype from) const;
    void appendNested(QString& out, const QString& pattern, QDate date, QTime time,
                      const RegionalSettings& settings, int depth) const;

    QString m_text;
    std::vector<Token> m_tokens;
};

} // namespace format::detail
