#pragma once

#include "BandOutput.h"
#include "OutlineEntry.h"

namespace report {

// Where the walk over a report's data sends its bands: the page placer for a report, the
// collector that stacks them for a sub-report.
class BandSink {
public:
    // How a band relates to the groups: the group header of `groupLevel` (0 = outermost)
    // that is printed again on following pages when `reprint` is set; and whether the band
    // is kept whole on one page (Band::keepsTogether).
    struct Placement {
        int groupLevel = -1;
        bool reprint = false;
        bool keepTogether = false;
    };

    virtual ~BandSink() = default;
    // Takes the band; `band` may be left empty.
    virtual void placeBand(BandOutput& band, const Placement& placement) = 0;
    virtual void beginKeepTogether() = 0;
    virtual void endKeepTogether() = 0;
    // The next band starts a new page unless the current page has nothing below its header.
    virtual void newPage() = 0;
    // The group of that level ended: its header is no longer printed again.
    virtual void groupEnded(int groupLevel) = 0;
    // A group that declares outline entries started; the entry belongs to the page where
    // the next band is placed.
    virtual void startOutlineEntry(OutlineEntry entry) = 0;
};

} // namespace report
