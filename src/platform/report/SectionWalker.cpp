/*
 * Walks a report's rows once and turns them into laid-out bands for a BandSink. Each step() runs
 * one state: start() prepares sums, groups and the first headers, row() adds the row to the sums,
 * prints the detail and then advances the pipeline, and end() prints the summary. printBand() is
 * the common path to the sink and reuses m_output for each band. A group break shows only after
 * the pipeline has moved on, so footers and the summary read their fields from a snapshot of the
 * previous row.
 */
#include "SectionWalker.h"

#include "DBCalc.h"
#include "DBText.h"
#include "DataPipeline.h"
#include "DisplayText.h"
#include "EventCall.h"
#include "Exception.h"
#include "LayoutServices.h"
#include "Memo.h"
#include "Region.h"
#include "Report.h"

namespace report {

SectionWalker::SectionWalker(Report& report, LayoutServices& services, BandSink& sink)
    : m_report(report)
    , m_pipeline(report.pipeline())
    , m_services(services)
    , m_sink(sink)
    , m_layouter(services, *this) {}

SectionWalker::~SectionWalker() = default;

bool SectionWalker::step() {
    switch (m_state) {
    case State::Start:
        start();
        break;
    case State::Rows:
        row();
        break;
    case State::End:
        end();
        break;
    case State::Done:
        break;
    }
    return m_state != State::Done;
}

void SectionWalker::run() {
    while (step()) {
    }
}

void SectionWalker::start() {
    // Fired before the bands are scanned and the pipeline is rewound, so changes a handler makes
    // to the elements are picked up below. m_pipeline itself was already fixed in the constructor.
    callEvent(m_report.beforePrint());

    m_calcs.clear();
    m_keepsSnapshot = false;
    for (Band* band : m_report.bands()) {
        collectCalcs(*band);
        // These bands print when the pipeline is already past the row they describe; a child's
        // page footer is among them because end() prints it. Each row is copied only if one of
        // them shows a field of this pipeline.
        const bool afterRows = band->type() == Band::Type::GroupFooter ||
                               band->type() == Band::Type::Summary ||
                               (m_report.isChild() && band->type() == Band::Type::PageFooter);
        if (afterRows && usesLastRow(*band))
            m_keepsSnapshot = true;
    }
    const auto& groups = m_report.groups();
    m_breakFields.assign(groups.size(), -1);
    m_groupValues.assign(groups.size(), QVariant());
    m_outlineLevels.assign(groups.size(), -1);
    if (!m_report.isChild()) {
        // Only groups with an outline take up a depth: of three groups where the second has none,
        // the levels are 0, -1, 1. A child keeps -1 throughout and so starts no entries.
        int depth = 0;
        for (size_t i = 0; i < groups.size(); ++i) {
            if (groups[i]->hasOutline())
                m_outlineLevels[i] = depth++;
        }
    }

    if (m_pipeline) {
        m_pipeline->first();
        m_noRows = m_pipeline->eof();
        m_fieldCount = int(m_pipeline->fieldNames().size());
        for (size_t i = 0; i < groups.size(); ++i)
            m_breakFields[i] = m_pipeline->fieldIndex(groups[i]->breakField());
    }
    // A child without rows prints nothing at all, like a hidden one.
    if (m_noRows && m_report.isChild()) {
        m_state = State::Done;
        return;
    }

    printBand(*m_report.title());
    if (m_report.isChild())
        printBand(*m_report.pageHeader());
    // A main report without rows still prints its title and summary, but no group bands or detail.
    if (m_noRows) {
        m_state = State::End;
        return;
    }
    openGroups(0, true);
    m_state = State::Rows;
}

void SectionWalker::row() {
    for (Calc& calc : m_calcs) {
        // The calculation is passed twice, as the field to read and as the element its index is
        // cached under. Nulls affect neither sum nor count: 10, null, 20 gives 30 and 2. Adding
        // before the detail prints lets a running total there include its own row.
        const QVariant value = fieldValue(*calc.calc, *calc.calc);
        if (!value.isNull()) {
            calc.value += value.toDouble();
            ++calc.count;
        }
    }
    printBand(*m_report.detail());

    if (!m_pipeline) {
        m_state = State::End;
        return;
    }
    // Has to happen before next(), after which the pipeline returns the following row's values.
    if (m_keepsSnapshot) {
        m_snapshot.resize(m_fieldCount);
        for (int i = 0; i < m_fieldCount; ++i)
            m_snapshot[i] = m_pipeline->value(i);
        m_hasSnapshot = true;
    }
    m_pipeline->next();
    if (m_pipeline->eof()) {
        closeGroups(0);
        m_state = State::End;
        return;
    }
    // The outermost changed level decides: it and the levels inside it close and reopen, even if
    // the inner values are equal. With two groups, a change at level 0 closes 1 then 0 and opens 0
    // then 1. openGroups() also stores the new values, so nothing is left to compare.
    for (size_t level = 0; level < m_breakFields.size(); ++level) {
        if (m_pipeline->value(m_breakFields[level]) != m_groupValues[level]) {
            closeGroups(level);
            openGroups(level, false);
            break;
        }
    }
}

void SectionWalker::end() {
    m_lastRowMode = true;
    printBand(*m_report.summary());
    if (m_report.isChild())
        printBand(*m_report.pageFooter());
    m_lastRowMode = false;
    callEvent(m_report.afterPrint());
    m_state = State::Done;
}

void SectionWalker::openGroups(size_t from, bool atStart) {
    const auto& groups = m_report.groups();
    for (size_t level = from; level < groups.size(); ++level) {
        Group& group = *groups[level];
        // Sums are reset when a group opens, not when it closes, so its footer can still print
        // them. A calculation with level -1 matches no group and keeps adding up to the end.
        for (Calc& calc : m_calcs) {
            if (calc.groupLevel == int(level)) {
                calc.value = 0;
                calc.count = 0;
            }
        }
        if (m_pipeline)
            m_groupValues[level] = m_pipeline->value(m_breakFields[level]);
        // The first group starts right where the report does.
        if (group.newPage() && !atStart)
            m_sink.newPage();
        // The page break above comes first so that the kept range starts on the new page; the
        // range and the outline entry both begin before the header, which therefore belongs to
        // them.
        if (group.keepTogether())
            m_sink.beginKeepTogether();
        if (m_outlineLevels[level] >= 0)
            m_sink.startOutlineEntry(OutlineEntry{outlineCaption(group), m_outlineLevels[level]});
        printBand(*group.header(), BandSink::Placement{int(level), group.reprintHeader()});
    }
}

QString SectionWalker::outlineCaption(const Group& group) {
    if (!group.outlineField().isEmpty())
        return m_pipeline ? displayText(m_pipeline->value(group.outlineField()), QString())
                          : QString();
    QString caption;
    // The lambda carries the callback's result out, so that it runs through callEvent() like the
    // other events.
    callEvent([&] { caption = group.outlineCaption()(); });
    return caption;
}

void SectionWalker::closeGroups(size_t from) {
    const auto& groups = m_report.groups();
    // Innermost group first. Testing before decrementing keeps the unsigned counter from wrapping:
    // with 3 groups and `from` 1, the body sees 2, then 1.
    for (size_t level = groups.size(); level-- > from;) {
        Group& group = *groups[level];
        m_lastRowMode = true;
        printBand(*group.footer());
        m_lastRowMode = false;
        // Ended after the footer so that the footer stays with its group.
        if (group.keepTogether())
            m_sink.endKeepTogether();
        m_sink.groupEnded(int(level));
    }
}

void SectionWalker::printBand(Band& band, BandSink::Placement placement) {
    // The event may hide or show the band, so visibility is tested after it. A hidden band gets no
    // afterPrint event.
    callEvent(band.beforePrint());
    if (!band.isVisible())
        return;
    if (band.elements().empty()) {
        m_output.clear();
        m_output.height = band.height();
    } else {
        m_layouter.layout(band, m_output);
    }
    placement.keepTogether = band.keepsTogether();
    // A band with neither height nor items is not passed on, but its afterPrint event still fires.
    if (m_output.height > 0 || !m_output.items.empty())
        m_sink.placeBand(m_output, placement);
    callEvent(band.afterPrint());
}

// Writes to the caller's `out` rather than m_output, so a page band laid out while the sink is
// still handling a band does not overwrite it.
bool SectionWalker::layoutPageBand(Band& band, BandOutput& out) {
    callEvent(band.beforePrint());
    if (!band.isVisible())
        return false;
    m_layouter.layout(band, out);
    callEvent(band.afterPrint());
    return true;
}

QVariant SectionWalker::fieldValue(const DataField& field, const Element& element) {
    DataPipeline* pipeline = field.pipeline() ? field.pipeline() : m_pipeline;
    if (!pipeline)
        throw Exception(QStringLiteral("%1: no data pipeline").arg(element.name()));
    // Another pipeline is read by name at its current row; the cached indexes and the snapshot
    // belong to m_pipeline only.
    if (pipeline != m_pipeline)
        return pipeline->value(field.fieldName());
    if (m_noRows)
        return {};
    const int index = ownFieldIndex(element, field.fieldName());
    if (m_lastRowMode && m_hasSnapshot)
        return m_snapshot[index];
    return pipeline->value(index);
}

QVariant SectionWalker::calcValue(const DBCalc& calc) const {
    for (const Calc& entry : m_calcs) {
        if (entry.calc == &calc)
            return calc.function() == DBCalc::Function::Count ? QVariant(entry.count)
                                                              : QVariant(entry.value);
    }
    // A calculation of another report (a child's, read from the parent) has no rows here.
    return calc.function() == DBCalc::Function::Count ? QVariant(0) : QVariant(0.0);
}

// Looks a field name up once per element. The first result holds for the whole walk, even if the
// element's field name changes later.
int SectionWalker::ownFieldIndex(const Element& element, const QString& fieldName) {
    const auto it = m_fieldIndexes.constFind(&element);
    if (it != m_fieldIndexes.constEnd())
        return *it;
    const int index = m_pipeline->fieldIndex(fieldName);
    m_fieldIndexes.insert(&element, index);
    return index;
}

void SectionWalker::collectCalcs(ElementContainer& container) {
    const auto& groups = m_report.groups();
    for (const auto& element : container.elements()) {
        if (element->kind() == Element::Kind::DBCalc) {
            auto* calc = static_cast<DBCalc*>(element.get());
            // Stays -1 when the calculation has no reset group or one that is not in this report.
            int level = -1;
            for (size_t i = 0; i < groups.size(); ++i) {
                if (groups[i].get() == calc->resetGroup())
                    level = int(i);
            }
            m_calcs.push_back(Calc{calc, level, 0, 0});
        } else if (element->kind() == Element::Kind::Region) {
            collectCalcs(static_cast<Region&>(*element));
        }
    }
}

bool SectionWalker::usesLastRow(ElementContainer& container) const {
    for (const auto& element : container.elements()) {
        switch (element->kind()) {
        case Element::Kind::DBText:
        case Element::Kind::DBMemo: {
            // DataField is not derived from Element, so reaching it from an element takes a cross
            // cast at run time.
            const auto* field = dynamic_cast<const DataField*>(element.get());
            if (!field->pipeline() || field->pipeline() == m_pipeline)
                return true;
            break;
        }
        case Element::Kind::Region:
            if (usesLastRow(static_cast<Region&>(*element)))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

void StackingSink::placeBand(BandOutput& band, const Placement& placement) {
    // No break goes before the first band. Bands 10, 15 and 5 high give breaks at 10 and 25 and a
    // total height of 30.
    if (m_output.height > 0 || !m_output.items.empty())
        m_output.breaks.push_back(m_output.height);
    if (placement.keepTogether)
        m_output.keepRanges.emplace_back(m_output.height, m_output.height + band.height);
    // The height is still the one before this band, which is where the band starts; it may grow
    // only afterwards.
    m_output.append(band, 0, m_output.height);
    m_output.height += band.height;
}

// Groups nest, so the range started last ends first, matching the innermost-first order of
// closeGroups().
void StackingSink::endKeepTogether() {
    Q_ASSERT(!m_keepStarts.empty());
    m_output.keepRanges.emplace_back(m_keepStarts.back(), m_output.height);
    m_keepStarts.pop_back();
}

} // namespace report
