#pragma once

#include "Element.h"

#include <memory>

namespace report {

class Report;

// A child report printed inline in a band: each time the band prints, the child walks
// its own pipeline from the first row and prints its title, page header (once), groups,
// details, summary and page footer (once) one below the other, starting at the element's
// top; its bands are as wide as the element and their positions count from its left.
// Elements of the parent band that shift relative to it follow its printed height, and
// it may run over several pages. A child whose pipeline has no rows prints nothing and
// takes no space, like a hidden one.
class SubReport : public Element {
public:
    SubReport(QString name, const QRectF& geometry);
    ~SubReport() override;

    Report& report() { return *m_report; }
    const Report& report() const { return *m_report; }

private:
    std::unique_ptr<Report> m_report;
};

} // namespace report
