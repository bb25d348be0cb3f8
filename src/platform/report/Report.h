#pragma once

#include "Band.h"
#include "Group.h"
#include "PageSetup.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

class DataPipeline;
class SubReport;

// A banded report layout: page setup, the pipeline it walks, and its bands. Each band
// exists from the start with height 0 (which prints nothing; events still run) until
// the layout gives it a height and elements. Print order: page header at the top of
// every page; the title once at the start; for each row, the headers of the groups that
// start there, the detail band, and after the last row of a group its footer; the
// summary once at the end; the page footer at the bottom of every page.
// A sub-report's child report has the same bands, except that its page header and page
// footer print once, after its title and after its summary.
// Events: before print once per generation before the first row is read, after print
// once after the last band; through the guarded binding like band events. A page's
// header is laid out (and its events run) when the first band of that page is placed,
// its footer when the page is complete.
// The caller owns the report and the pipelines; they must outlive every Document made
// from the report.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // The name print jobs and PDF files carry.
    const QString& documentName() const { return m_documentName; }
    void setDocumentName(const QString& name) { m_documentName = name; }

    PageSetup& pageSetup() { return m_pageSetup; }
    const PageSetup& pageSetup() const { return m_pageSetup; }
    // Width of the bands in mm: the printable width, or the sub-report element's width.
    double bandWidth() const;

    DataPipeline* pipeline() const { return m_pipeline; }
    void setPipeline(DataPipeline* pipeline) { m_pipeline = pipeline; }

    Band* title() { return &m_title; }
    Band* pageHeader() { return &m_pageHeader; }
    Band* detail() { return &m_detail; }
    Band* summary() { return &m_summary; }
    Band* pageFooter() { return &m_pageFooter; }

    // Groups nest in the order they are added (the first is the outermost).
    Group* addGroup(const QString& name, const QString& breakField);
    const std::vector<std::unique_ptr<Group>>& groups() const { return m_groups; }
    Group* findGroup(QStringView name) const;

    // Every band in print order: title, page header, group headers (outer first),
    // detail, group footers (inner first), summary, page footer.
    std::vector<Band*> bands();

    // The element of that name in any band, region or sub-report (names matched without
    // regard to case), or nullptr.
    Element* findElement(QStringView name) const;
    template <typename T> T* find(QStringView name) const {
        return dynamic_cast<T*>(findElement(name));
    }

    void setBeforePrint(std::function<void()> handler) { m_beforePrint = std::move(handler); }
    void setAfterPrint(std::function<void()> handler) { m_afterPrint = std::move(handler); }
    const std::function<void()>& beforePrint() const { return m_beforePrint; }
    const std::function<void()>& afterPrint() const { return m_afterPrint; }

    // The sub-report element this child report belongs to; nullptr for a main report.
    SubReport* owner() const { return m_owner; }
    bool isChild() const { return m_owner != nullptr; }

private:
    friend class SubReport;

    QString m_name;
    QString m_documentName = QStringLiteral("Report");
    PageSetup m_pageSetup;
    DataPipeline* m_pipeline = nullptr;
    SubReport* m_owner = nullptr;
    Band m_title;
    Band m_pageHeader;
    Band m_detail;
    Band m_summary;
    Band m_pageFooter;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::function<void()> m_beforePrint;
    std::function<void()> m_afterPrint;
};

} // namespace report
