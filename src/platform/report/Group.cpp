#include "Group.h"

namespace report {

Group::Group(Report* report, QString name, QString breakField)
    : m_name(std::move(name))
    , m_breakField(std::move(breakField))
    , m_header(report, Band::Type::GroupHeader, this)
    , m_footer(report, Band::Type::GroupFooter, this) {}

} // namespace report
