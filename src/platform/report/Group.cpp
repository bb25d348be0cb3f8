/*
 * Builds a group's two bands and keeps at most one outline caption source: setting a field drops
 * the callback, and setting a callback clears the field.
 */
#include "Group.h"

namespace report {

Group::Group(Report* report, QString name, QString breakField)
    : m_name(std::move(name))
    , m_breakField(std::move(breakField))
    , m_header(report, Band::Type::GroupHeader, this)
    , m_footer(report, Band::Type::GroupFooter, this) {}

void Group::setOutlineField(const QString& fieldName) {
    m_outlineField = fieldName;
    m_outlineCaption = nullptr;
}

void Group::setOutlineCaption(std::function<QString()> caption) {
    m_outlineCaption = std::move(caption);
    m_outlineField.clear();
}

} // namespace report
