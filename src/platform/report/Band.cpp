/*
 * Ties a band to its report, type and, where given, group.
 */
#include "Band.h"

namespace report {

Band::Band(Report* report, Type type, Group* group)
    : m_report(report)
    , m_group(group)
    , m_type(type) {}

} // namespace report
