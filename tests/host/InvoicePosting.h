#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

class StepBarrier;

// Posts an incoming invoice through the ERP's online accounting on the host's session, the
// road the plug-in's error dialog takes for a refusal: a refusal marked CTB_ONLINE has the
// server record the session's inconsistencies, which are listed (what this session sees of
// them) and then cleared. Throws Exception for any other failure.
class InvoicePosting {
public:
    struct Outcome {
        bool refused = false;
        QString reason;         // the server's words for a refusal
        int listed = 0;         // inconsistency rows the session saw
        QList<qint64> invoices; // the invoices those rows name, ascending
    };

    // `barrier` is reached between recording the inconsistencies and listing them.
    static Outcome post(QSqlDatabase& database, qint64 invoice, const StepBarrier& barrier);
};
