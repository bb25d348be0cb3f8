#pragma once

#include "Band.h"

namespace report {

// A group of consecutive rows with the same value of the break field, with a header
// band before its first row and a footer band after its last. Options: start each group
// on a new page; keep the group together on one page where it fits (it moves to the
// next page instead of being split); print the header again at the top of each page the
// group continues on (off by default).
class Group {
public:
    Group(Report* report, QString name, QString breakField);

    const QString& name() const { return m_name; }
    const QString& breakField() const { return m_breakField; }
    void setBreakField(const QString& fieldName) { m_breakField = fieldName; }

    Band* header() { return &m_header; }
    Band* footer() { return &m_footer; }
    const Band* header() const { return &m_header; }
    const Band* footer() const { return &m_footer; }

    bool newPage() const { return m_newPage; }
    void setNewPage(bool newPage) { m_newPage = newPage; }
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool keep) { m_keepTogether = keep; }
    bool reprintHeader() const { return m_reprintHeader; }
    void setReprintHeader(bool reprint) { m_reprintHeader = reprint; }

private:
    QString m_name;
    QString m_breakField;
    Band m_header;
    Band m_footer;
    bool m_newPage = false;
    bool m_keepTogether = false;
    bool m_reprintHeader = false;
};

} // namespace report
