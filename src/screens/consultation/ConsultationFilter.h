#pragma once

#include <QDateTime>
#include <QString>

// The filter of one consultation run, bound alike to every statement over its result (the
// rows, the totals, the listing's rows and totals), so that they all speak of the same
// lines. Codes of 0 mean every warehouse or material.
struct ConsultationFilter {
    double material = 0;
    double warehouse = 0;
    QDateTime first; // the period's first moment
    QDateTime last;  // the period's last second

    template <typename Statement> void bindTo(Statement& statement) const {
        statement.paramByName(QStringLiteral("CODMATERIAL")).setAsFloat(material);
        statement.paramByName(QStringLiteral("CODALMOX")).setAsFloat(warehouse);
        statement.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(first);
        statement.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(last);
    }
};
