/*
 * Builds a report from five fixed bands plus the groups added to it, and finds bands, groups and
 * elements. Bands come out in print order, while names are looked up by scans that return the
 * first match, so a repeated name hides the later one.
 */
#include "Report.h"

#include "SubReport.h"

namespace report {

Report::Report()
    : m_title(this, Band::Type::Title)
    , m_pageHeader(this, Band::Type::PageHeader)
    , m_detail(this, Band::Type::Detail)
    , m_summary(this, Band::Type::Summary)
    , m_pageFooter(this, Band::Type::PageFooter) {}

Report::~Report() = default;

double Report::bandWidth() const {
    return m_owner ? m_owner->width() : m_pageSetup.printableWidth();
}

Group* Report::addGroup(const QString& name, const QString& breakField) {
    // Each group is held by pointer, so the returned Group stays at its address when the vector
    // grows.
    m_groups.push_back(std::make_unique<Group>(this, name, breakField));
    return m_groups.back().get();
}

Group* Report::findGroup(QStringView name) const {
    for (const auto& group : m_groups) {
        if (name.compare(group->name(), Qt::CaseInsensitive) == 0)
            return group.get();
    }
    return nullptr;
}

std::vector<Band*> Report::bands() {
    std::vector<Band*> result{&m_title, &m_pageHeader};
    for (const auto& group : m_groups)
        result.push_back(group->header());
    result.push_back(&m_detail);
    // Footers run backwards so groups close inside out: with A then B added, the order is header
    // A, header B, detail, footer B, footer A.
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        result.push_back((*it)->footer());
    result.push_back(&m_summary);
    result.push_back(&m_pageFooter);
    return result;
}

Element* Report::findElement(QStringView name) const {
    // The fixed bands are searched before the groups, unlike the print order.
    for (const Band* band : {&m_title, &m_pageHeader, &m_detail, &m_summary, &m_pageFooter}) {
        if (Element* element = band->findElement(name))
            return element;
    }
    for (const auto& group : m_groups) {
        if (Element* element = group->header()->findElement(name))
            return element;
        if (Element* element = group->footer()->findElement(name))
            return element;
    }
    return nullptr;
}

} // namespace report
