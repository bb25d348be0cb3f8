#pragma once

#include <QDateTime>
#include <QString>

// The filter of one consultation run, bound alike to every statement over its result (the
// rows, the totals, the listing's rows and totals), so that they all speak of the same
// lines. Codes of 0 mean every warehouse or material.
struct ConsultationFilter {
    qint64 material = 0;
    qint64 warehouse = 0;
    QDateTime first; // the period's first moment
    QDateTime last;  // the period's last second

    // The codes travel as the ERP's NUMBER columns hold them.
    template <typename Statement> void bindTo(Statement& statement) const {
        statement.paramByName(QStringLiteral("CODMATERIAL")).setAsFloat(double(material));
        statement.paramByName(QStringLiteral("CODALMOX")).setAsFloat(double(warehouse));
        statement.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(first);
        statement.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(last);
    }
};
