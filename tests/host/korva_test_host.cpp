// korva-test-host: the demo host with what tests need to run several operators at once: the
// hosts lined up at their steps (--barrier), and an invoice posted through the ERP's online
// accounting once the screen has closed (--post-invoice).

#include "HandOff.h"
#include "HostProgram.h"
#include "InvoicePosting.h"
#include "StepBarrier.h"

#include "Exception.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <memory>

namespace {

// Hooks into the host's run: read() sets up the barrier and the invoice key, and the later steps
// act on them. Without the two options the steps do nothing visible.
class LinedUpHost : public HostSteps {
public:
    QList<QCommandLineOption> options() const override { return {m_barrierOption, m_postOption}; }

    void read(const QCommandLineParser& parser) override {
        const QString directory = parser.value(m_barrierOption);
        // The path is made absolute so that it no longer depends on the working directory. An
        // empty one stays empty, which leaves the barrier inactive.
        m_barrier = std::make_unique<StepBarrier>(
            directory.isEmpty() ? directory : QFileInfo(directory).absoluteFilePath());
        if (parser.isSet(m_postOption)) {
            bool isNumber = false;
            m_invoice = parser.value(m_postOption).toLongLong(&isNumber);
            // Zero and negative keys are refused because screenClosed() takes only a positive
            // m_invoice as a request to post.
            if (!isNumber || m_invoice <= 0)
                throw Exception(u"--post-invoice must be an invoice key"_qs);
        }
    }

    void handedOver(QSqlDatabase& database) override {
        // The rows are counted after the barrier, when the other hosts have handed over as well,
        // so the count shows whether this session sees rows of theirs.
        m_barrier->reach(u"hand-off"_qs);
        if (m_barrier->isActive())
            say(u"hand-off rows this session sees: %1"_qs.arg(handOffRowsSeen(database)));
    }

    void synchronised(QSqlDatabase& database) override {
        // There is no waiting at this step; the barrier only decides whether the count is printed.
        if (m_barrier->isActive())
            say(u"hand-off rows left after DBSync: %1"_qs.arg(handOffRowsSeen(database)));
    }

    void screenClosed(QSqlDatabase& database) override {
        if (m_invoice > 0)
            post(database);
    }

private:
    // Posts the invoice and says how it went. Throws Exception when the posting fails
    // otherwise.
    void post(QSqlDatabase& database) const {
        const InvoicePosting::Outcome outcome =
            InvoicePosting::post(database, m_invoice, *m_barrier);
        if (!outcome.refused) {
            say(u"invoice %1 posted"_qs.arg(m_invoice));
            return;
        }
        // The keys are joined by spaces, so invoices 7 and 9 print as [7 9].
        QStringList keys;
        for (const qint64 key : outcome.invoices)
            keys << QString::number(key);
        say(u"invoice %1 refused by the online accounting: %2 inconsistencies listed, of "
            "invoices [%3]"_qs.arg(m_invoice)
                .arg(outcome.listed)
                .arg(keys.join(u' ')));
    }

    const QCommandLineOption m_barrierOption{
        u"barrier"_qs,
        u"Line several hosts up: after handing over and after posting, write DIR/<pid>.<step> "
        "and wait for DIR/go.<step> (hand-off, posting), then print what this session sees."_qs,
        u"DIR"_qs};
    const QCommandLineOption m_postOption{
        u"post-invoice"_qs,
        u"After the screen, post the invoice of that key through the ERP's online accounting; "
        "a refusal has its inconsistencies recorded, listed (their count is printed) and "
        "cleared, as the plug-in's error dialog does."_qs,
        u"KEY"_qs};
    // An inactive barrier from the start, so the steps can use the pointer without a null check.
    std::unique_ptr<StepBarrier> m_barrier = std::make_unique<StepBarrier>(QString());
    // -1 means that no posting was asked for.
    qint64 m_invoice = -1;
};

} // namespace

int main(int argc, char** argv) {
    LinedUpHost steps;
    return hostMain(argc, argv, steps);
}
