/*
 * Generates a report's pages on demand and keeps them. Each request loops over step(), which
 * advances the walker; the walker feeds the placer, and the placer hands finished pages and
 * outline entries back through callbacks. Page totals are written in after the last step, when the
 * page count is final.
 */
#include "Document.h"

#include "DisplayText.h"
#include "Exception.h"
#include "LayoutServices.h"
#include "Page.h"
#include "PagePlacer.h"
#include "Report.h"
#include "SectionWalker.h"
#include "StyleTable.h"

#include <algorithm>

namespace report {

// The walk and the page placement of one generation.
struct Document::Generator {
    Generator(Document& document, Report& report)
        : services(*document.m_styles)
        , placer(
              report, services,
              [this](Band& band, BandOutput& out) { return walker.layoutPageBand(band, out); },
              [&document](std::unique_ptr<Page> page) {
                  document.m_pages.push_back(std::move(page));
                  emit document.pageProduced(int(document.m_pages.size()));
              },
              [&document](const OutlineEntry& entry) { document.m_outline.push_back(entry); })
        , walker(report, services, placer) {}

    // Members are constructed in this order: the placer needs the services, and the walker needs
    // both. The placer's layout callback reaches the walker, so it may run only once construction
    // is over.
    LayoutServices services;
    PagePlacer placer;
    SectionWalker walker;
};

Document::Document(Report& report, QObject* parent)
    : QObject(parent)
    , m_report(report)
    , m_styles(std::make_unique<StyleTable>()) {}

Document::~Document() = default;

QString Document::documentName() const {
    return m_report.documentName();
}

QSizeF Document::pageSize() const {
    return m_report.pageSetup().pageSize();
}

// Generates just far enough to have the page. A number past the end runs the report to completion
// and gives null; one below 1 gives null without a step.
const Page* Document::page(int number) {
    while (int(m_pages.size()) < number && !m_complete)
        step();
    return producedPage(number);
}

const Page* Document::producedPage(int number) const {
    if (number < 1 || number > int(m_pages.size()))
        return nullptr;
    return m_pages[number - 1].get();
}

bool Document::produceNextPage() {
    const size_t before = m_pages.size();
    // A step may yield no page, so this repeats until the count grows. The completing step may add
    // pages too, so a false result does not mean that nothing was added.
    while (m_pages.size() == before && !m_complete)
        step();
    return !m_complete;
}

int Document::pageCount() {
    while (!m_complete)
        step();
    return int(m_pages.size());
}

int Document::produceAll() {
    pageCount();
    // A failure during this call has already thrown from step(). This catches one from an earlier
    // call, after which pageCount() returns at once with the partial count.
    if (m_failed)
        throw Exception(QStringLiteral(
            "O relatório não foi gerado por completo; nada foi impresso ou gravado."));
    return int(m_pages.size());
}

bool Document::hasOutline() const {
    const auto& groups = m_report.groups();
    return std::any_of(groups.begin(), groups.end(),
                       [](const auto& group) { return group->hasOutline(); });
}

QList<OutlineEntry> Document::outlineEntries(int number) const {
    QList<OutlineEntry> entries;
    if (number < 1 || number > int(m_pages.size()))
        return entries;
    // The binary search relies on entries being stored in ascending page order. With entries on
    // pages 1, 1 and 3, asking for 2 lands on the 3 and the loop adds nothing.
    const auto first =
        std::lower_bound(m_outline.begin(), m_outline.end(), number,
                         [](const OutlineEntry& entry, int page) { return entry.page < page; });
    for (auto it = first; it != m_outline.end() && it->page == number; ++it)
        entries.append(*it);
    return entries;
}

// Callers check m_complete first, as nothing here stops a finished walk from being stepped again.
void Document::step() {
    if (!m_generator)
        m_generator = std::make_unique<Generator>(*this, m_report);
    reportStatus();
    try {
        if (!m_generator->walker.step()) {
            m_generator->placer.finish();
            m_complete = true;
        }
    } catch (...) {
        // Set before the signals, so that the status becomes empty and the page loops end instead
        // of retrying. Totals stay unresolved on this path.
        m_complete = true;
        m_failed = true;
        reportStatus();
        emit completed();
        throw;
    }
    reportStatus();
    if (m_complete) {
        // Comes before completed(), so listeners find the totals already in the pages.
        resolvePageTotals();
        emit completed();
    }
}

// The pages are kept, so the total only has to be written into the few items that show it.
void Document::resolvePageTotals() {
    const QVariant total(int(m_pages.size()));
    TextMeasurer& measurer = m_generator->services.measurer;
    for (const auto& page : m_pages) {
        const auto& pending = page->pendingTotals();
        for (int i = 0; i < int(pending.size()); ++i) {
            const PageItem item = page->item(pending[size_t(i)].item);
            const QString text = displayText(total, pending[size_t(i)].displayFormat);
            // An auto-sized box depends on the text, known only now, so it is measured again;
            // other boxes keep their place.
            const QRectF rect =
                pending[size_t(i)].autoSize
                    ? anchoredBox(item.rect, measurer.width(item.style, text), item.alignment)
                    : item.rect;
            page->resolveTotal(i, rect, text);
        }
        // Cleared only after the loop, which reads the list by reference and resolves by index.
        if (!pending.empty())
            page->clearPendingTotals();
    }
}

void Document::reportStatus() {
    const QString status = statusText();
    // step() reports twice and many steps can fall on one page, so only a changed text is emitted.
    if (status != m_reportedStatus) {
        m_reportedStatus = status;
        emit statusChanged(status);
    }
}

QString Document::statusText() const {
    if (m_complete)
        return {};
    // Names the page in progress: with two pages finished it shows 3.
    return QStringLiteral("Gerando página %1").arg(m_pages.size() + 1);
}

size_t Document::memoryUsage() const {
    size_t total = 0;
    for (const auto& page : m_pages)
        total += page->memoryUsage();
    return total;
}

} // namespace report
