/*
 * Creates a sub-report element together with the child report it owns, and links the two.
 */
#include "SubReport.h"

#include "Report.h"

namespace report {

SubReport::SubReport(QString name, const QRectF& geometry)
    : Element(Kind::SubReport, std::move(name), geometry)
    , m_report(std::make_unique<Report>()) {
    m_report->m_owner = this;
    // Read back from the element because `name` was moved into it above.
    m_report->setName(Element::name());
}

SubReport::~SubReport() = default;

} // namespace report
