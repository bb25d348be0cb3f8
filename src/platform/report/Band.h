#pragma once

#include "ElementContainer.h"

#include <functional>

namespace report {

class Group;

// A horizontal strip of a report printed at a given moment of the walk over the data.
// A static band prints at its designed height. A stretching one follows its contents:
// when an element stretched, shrank, moved or a stretching element (memo, region,
// sub-report) was hidden, the band ends below its lowest element, the changed elements
// keeping the space designed below them; otherwise it keeps its designed height.
// A band kept together prints whole on one page: when it does not fit below what the
// page holds it starts the next page, unless it is taller than a page's body (it is then
// split at its break places as any band).
// Events: before print runs each time the band is about to print (it may change
// elements, or hide the band); after print runs when it has printed. Both run through
// the guarded binding: an exception is reported and stops the generation.
class Band : public ElementContainer {
public:
    enum class Type : unsigned char {
        Title,
        PageHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        Summary,
        PageFooter
    };

    Band(Report* report, Type type, Group* group = nullptr);

    Type type() const { return m_type; }
    Report* owner() const { return m_report; }
    // The group of a group header or footer, else nullptr.
    Group* group() const { return m_group; }

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    double height() const { return m_height; } // in mm
    void setHeight(double mm) { m_height = mm; }
    bool stretches() const { return m_stretch; }
    void setStretch(bool stretch) { m_stretch = stretch; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool keepsTogether() const { return m_keepTogether; }
    void setKeepTogether(bool keep) { m_keepTogether = keep; }

    void setBeforePrint(std::function<void()> handler) { m_beforePrint = std::move(handler); }
    void setAfterPrint(std::function<void()> handler) { m_afterPrint = std::move(handler); }
    const std::function<void()>& beforePrint() const { return m_beforePrint; }
    const std::function<void()>& afterPrint() const { return m_afterPrint; }

    Band* band() override { return this; }

private:
    Report* m_report;
    Group* m_group;
    Type m_type;
    bool m_stretch = false;
    bool m_visible = true;
    bool m_keepTogether = false;
    double m_height = 0; // in mm
    QString m_name;
    std::function<void()> m_beforePrint;
    std::function<void()> m_afterPrint;
};

} // namespace report
