#pragma once

#include "OutlineEntry.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <memory>
#include <vector>

namespace report {

class Page;
class Report;
class StyleTable;

// The pages of one generation of a report, produced on demand and cached: asking for
// page N walks the data just far enough to complete it, so the first page is ready long
// before the last. The page total is known once the walk is complete. Generation runs
// on the calling thread; a failure (a field the pipeline lacks, a band event that threw
// and was reported) stops it, is rethrown to the caller of page(), and leaves the pages
// produced so far. The report and its pipelines must outlive the document and must not
// be touched by others while pages are still to come.
// Outputs that must hold the whole report (printer, file) call produceAll() before they
// start, so a failure leaves nothing half-printed or half-written.
class Document : public QObject {
    Q_OBJECT

public:
    explicit Document(Report& report, QObject* parent = nullptr);
    ~Document() override;

    Report& report() const { return m_report; }
    QString documentName() const;
    // The size of every page, in mm.
    QSizeF pageSize() const;
    const StyleTable& styles() const { return *m_styles; }

    // Page `number` (from 1), produced if needed; nullptr when the report has fewer.
    const Page* page(int number);
    // Pages complete so far.
    int producedPageCount() const { return int(m_pages.size()); }
    const Page* producedPage(int number) const;
    // Produces until one more page is complete (or the report ends); false when nothing
    // is left to produce.
    bool produceNextPage();
    // Produces every page; the page total.
    int pageCount();
    // Produces every page for an output that needs them all; the page total. Throws when
    // the generation fails now or failed before (its pages are not the whole report).
    int produceAll();
    bool isComplete() const { return m_complete; }
    bool hasFailed() const { return m_failed; }

    // Whether the report declares outline entries (a group with an outline caption);
    // without them the outline shows one node per page.
    bool hasOutline() const;
    // The outline entries that start on produced page `number`, in print order.
    QList<OutlineEntry> outlineEntries(int number) const;

    // "Gerando página N" while pages are produced, empty once complete.
    QString statusText() const;
    // Bytes the cached pages hold.
    size_t memoryUsage() const;

signals:
    void pageProduced(int number);
    void statusChanged(const QString& text);
    void completed();

private:
    struct Generator;

    void step();
    void resolvePageTotals();
    void reportStatus();

    Report& m_report;
    std::unique_ptr<StyleTable> m_styles;
    std::unique_ptr<Generator> m_generator;
    std::vector<std::unique_ptr<Page>> m_pages;
    std::vector<OutlineEntry> m_outline; // in page order
    bool m_complete = false;
    bool m_failed = false;
    QString m_reportedStatus;
};

} // namespace report
