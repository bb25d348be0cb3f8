#pragma once

#include "Band.h"

#include <functional>

namespace report {

// A group of consecutive rows with the same value of the break field, with a header
// band before its first row and a footer band after its last. Options: start each group
// on a new page; keep the group together on one page where it fits (it moves to the
// next page instead of being split); print the header again at the top of each page the
// group continues on (off by default).
// A group of the main report may declare outline entries: each time it starts, the
// document records an entry captioned for the group's first row, on the page where its
// first band lands (Document::outlineEntries). The caption is either the plain display
// text of a field of the report's pipeline, or what a callback returns while that row is
// current (it runs through the guarded binding, like band events). Groups of a
// sub-report make no entries.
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

    // The caption of the group's outline entries is the value of `fieldName`.
    void setOutlineField(const QString& fieldName);
    // The caption is what `caption` returns for the group's first row. A lambda that
    // joins strings with `+` needs the return type `-> QString` (QStringBuilder).
    void setOutlineCaption(std::function<QString()> caption);
    // Whether the group makes outline entries.
    bool hasOutline() const { return !m_outlineField.isEmpty() || bool(m_outlineCaption); }
    const QString& outlineField() const { return m_outlineField; }
    const std::function<QString()>& outlineCaption() const { return m_outlineCaption; }

private:
    QString m_name;
    QString m_breakField;
    Band m_header;
    Band m_footer;
    bool m_newPage = false;
    bool m_keepTogether = false;
    bool m_reprintHeader = false;
    QString m_outlineField;
    std::function<QString()> m_outlineCaption;
};

} // namespace report
