#pragma once

#include <QLocale>
#include <QString>

namespace format {

// The library-wide regional settings: separators from the system locale and the
// library's short date format. Every screen, grid and report formats through them.
struct RegionalSettings {
    QChar decimalSeparator{u','};
    QChar thousandSeparator{u'.'};
    QChar dateSeparator{u'/'};
    QChar timeSeparator{u':'};
    // Pattern used where a date becomes text without a pattern of its own.
    QString shortDateFormat{QStringLiteral("dd/mm/yyyy")};
    QString longTimeFormat{QStringLiteral("hh:nn:ss")};
    QString timeAMString{QStringLiteral("AM")};
    QString timePMString{QStringLiteral("PM")};

    // Separators as the given locale writes them; formats keep their defaults.
    static RegionalSettings fromLocale(const QLocale& locale);

    // The one instance the library uses, initialised from QLocale::system().
    static RegionalSettings& global();
};

} // namespace format
