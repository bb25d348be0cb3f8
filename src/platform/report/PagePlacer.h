#pragma once

#include "BandSink.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report {

class Band;
class Page;
class Report;
struct LayoutServices;

// Places a report's bands on pages: page header at the top and page footer at the bottom
// of each page, bands one below the other in between; a band that does not fit is split
// at one of its break places or moves to the next page; kept-together groups are held
// back until they end and then moved to a fresh page when that keeps them whole; group
// headers marked for it are printed again on following pages. Pages start when the first
// band needs them and are handed over complete. An outline entry goes with the band that
// follows it (held back with it, moved with it) and takes the page that band starts on.
class PagePlacer : public BandSink {
public:
    using PageBandLayout = std::function<bool(Band& band, BandOutput& out)>;
    using PageDone = std::function<void(std::unique_ptr<Page> page)>;
    using OutlineDone = std::function<void(const OutlineEntry& entry)>;

    PagePlacer(Report& report, LayoutServices& services, PageBandLayout layoutPageBand,
               PageDone pageDone, OutlineDone outlineDone);
    ~PagePlacer() override;

    void placeBand(BandOutput& band, const Placement& placement) override;
    void beginKeepTogether() override;
    void endKeepTogether() override;
    void newPage() override;
    void groupEnded(int groupLevel) override;
    void startOutlineEntry(OutlineEntry entry) override;

    // Places what is held back and hands over the last page (a report always has one).
    void finish();
    // The page being filled, from 1; 0 before the first.
    int pageNumber() const { return m_pageNumber; }

private:
    struct Block;
    struct Entry {
        enum class Type { Band, Block, PageBreak, GroupEnd, Outline } type = Type::Band;
        BandOutput band;
        Placement placement;
        std::unique_ptr<Block> block;
        OutlineEntry outline;
    };
    // A kept-together group: what it printed so far, and its height in mm.
    struct Block {
        std::vector<Entry> entries;
        double height = 0;
        bool spilled = false; // it outgrew a page and is no longer held back
    };

    void add(Entry entry);
    void spillOversized();
    void placeEntry(Entry& entry);
    void placeBlock(Block& block);
    void placeNow(BandOutput& band, const Placement& placement);
    double findBreak(const BandOutput& band, double from, double to) const;
    bool splitsItem(const BandOutput& band, double at) const;
    void putOnPage(const BandOutput& band, double from, double to, double pageTop);
    void claimOutline();
    void startPage();
    void finishPage();
    bool pageHasBody() const;
    double freshBodyHeight() const;
    double remainingHeight() const;

    Report& m_report;
    LayoutServices& m_services;
    PageBandLayout m_layoutPageBand;
    PageDone m_pageDone;
    OutlineDone m_outlineDone;
    std::vector<OutlineEntry> m_pendingOutline; // waiting for the next band's page
    std::unique_ptr<Page> m_page;
    int m_pageNumber = 0;
    double m_y = 0;          // in mm from the page's top
    double m_bodyStart = 0;  // in mm: below the header and reprinted group headers
    double m_bodyBottom = 0; // in mm: top of the page footer
    std::unique_ptr<Block> m_root;
    std::vector<Block*> m_open;                       // open kept-together groups, outermost first
    std::vector<std::optional<BandOutput>> m_reprint; // per group level
    BandOutput m_pageBand;
};

} // namespace report
