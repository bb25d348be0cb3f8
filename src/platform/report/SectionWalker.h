#pragma once

#include "BandLayouter.h"
#include "BandSink.h"

#include <QHash>
#include <QVariant>
#include <vector>

namespace report {

class Band;
class DataField;
class DataPipeline;
class DBCalc;
class Group;
class Report;
struct LayoutServices;

// Walks one printing of a report (or of a sub-report's child) over its pipeline, once,
// in steps: the start (report event, first row, title, first group headers), then one
// row per step (running sums, detail band, group footers and headers at breaks), then
// the end (summary, report event). Bands go to the sink. A report without a pipeline
// prints its detail band once.
class SectionWalker {
public:
    SectionWalker(Report& report, LayoutServices& services, BandSink& sink);
    ~SectionWalker();

    // Does the next step; false once the walk is over.
    bool step();
    void run();
    bool isDone() const { return m_state == State::Done; }

    // The value an element prints for a field: of its own pipeline's current row, or,
    // while group footers and the summary print, of the last row before the break.
    QVariant fieldValue(const DataField& field, const Element& element);
    QVariant calcValue(const DBCalc& calc) const;

    // Lays out a page header or footer of the report, events included; false when the
    // band does not print.
    bool layoutPageBand(Band& band, BandOutput& out);

private:
    enum class State { Start, Rows, End, Done };
    struct Calc {
        DBCalc* calc;
        int groupLevel; // -1: reset only at the start
        double value;
        int count;
    };

    void start();
    void row();
    void end();
    void printBand(Band& band, BandSink::Placement placement = {});
    void openGroups(size_t from, bool atStart);
    QString outlineCaption(const Group& group);
    void closeGroups(size_t from);
    void collectCalcs(ElementContainer& container);
    bool usesLastRow(ElementContainer& container) const;
    int ownFieldIndex(const Element& element, const QString& fieldName);

    Report& m_report;
    DataPipeline* m_pipeline;
    LayoutServices& m_services;
    BandSink& m_sink;
    BandLayouter m_layouter;
    BandOutput m_output;
    State m_state = State::Start;
    bool m_noRows = false;
    bool m_lastRowMode = false; // footers and summary read the snapshot
    bool m_keepsSnapshot = false;
    bool m_hasSnapshot = false;
    int m_fieldCount = 0;
    std::vector<QVariant> m_snapshot;
    std::vector<int> m_breakFields;
    std::vector<QVariant> m_groupValues;
    std::vector<int> m_outlineLevels; // per group: its outline depth, -1 without entries
    std::vector<Calc> m_calcs;
    QHash<const Element*, int> m_fieldIndexes;
};

// Stacks a child report's bands one below the other into one output, with a possible
// page break between bands and its kept-together groups as keep ranges.
class StackingSink : public BandSink {
public:
    const BandOutput& output() const { return m_output; }

    void placeBand(BandOutput& band, const Placement& placement) override;
    void beginKeepTogether() override { m_keepStarts.push_back(m_output.height); }
    void endKeepTogether() override;
    void newPage() override {}
    void groupEnded(int) override {}
    void startOutlineEntry(OutlineEntry) override {}

private:
    BandOutput m_output;
    std::vector<double> m_keepStarts;
};

} // namespace report
