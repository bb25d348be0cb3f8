/*
 * Turns a stream of bands, page breaks, group ends and outline entries into finished pages. While
 * the innermost open group is held back, the calls are queued in nested blocks; otherwise they
 * take effect at once, and placeNow() starts pages as needed, splits bands and hands over full
 * pages. Queued entries are replayed in their original order, so breaks, outline entries and
 * reprinted headers act between the same bands as without a group. m_y, m_bodyStart and
 * m_bodyBottom hold only while m_page is set. finish() must come last, to release open groups and
 * the last page.
 */
#include "PagePlacer.h"

#include "DisplayText.h"
#include "LayoutServices.h"
#include "Page.h"
#include "Report.h"

#include <limits>

namespace report {
namespace {

constexpr double Epsilon = 1e-6;
constexpr double Unbounded = std::numeric_limits<double>::max();

// What a page total shows until the last page is complete.
constexpr QStringView PendingTotalText = u"…";

bool blocksBreaks(ItemKind kind) {
    // Bars and shapes are cut at a page break (a region's frame, a vertical rule);
    // texts and pictures are not.
    return kind == ItemKind::Text || kind == ItemKind::Image;
}

} // namespace

PagePlacer::PagePlacer(Report& report, LayoutServices& services, PageBandLayout layoutPageBand,
                       PageDone pageDone, OutlineDone outlineDone)
    : m_report(report)
    , m_services(services)
    , m_layoutPageBand(std::move(layoutPageBand))
    , m_pageDone(std::move(pageDone))
    , m_outlineDone(std::move(outlineDone))
    , m_reprint(report.groups().size()) {}

PagePlacer::~PagePlacer() = default;

void PagePlacer::placeBand(BandOutput& band, const Placement& placement) {
    Entry entry;
    entry.type = Entry::Type::Band;
    entry.placement = placement;
    if (m_open.empty() || m_open.back()->spilled) {
        // Nothing held back: no copy needed.
        placeNow(band, placement);
        return;
    }
    entry.band = std::move(band);
    add(std::move(entry));
}

void PagePlacer::beginKeepTogether() {
    // The outermost block is owned by m_root, an inner one by an entry of its parent. Blocks live
    // on the heap, so the pointers in m_open survive when entry vectors grow.
    auto block = std::make_unique<Block>();
    Block* raw = block.get();
    if (m_open.empty()) {
        m_root = std::move(block);
    } else {
        Entry entry;
        entry.type = Entry::Type::Block;
        entry.block = std::move(block);
        m_open.back()->entries.push_back(std::move(entry));
    }
    m_open.push_back(raw);
}

// Closing the outermost group places it. An inner one stays in its parent's entries while the
// parent is held back, and its height is already counted there.
void PagePlacer::endKeepTogether() {
    Q_ASSERT(!m_open.empty());
    Block* closed = m_open.back();
    m_open.pop_back();
    if (m_open.empty()) {
        if (closed->spilled) {
            for (Entry& entry : closed->entries)
                placeEntry(entry);
        } else {
            placeBlock(*closed);
        }
        m_root.reset();
    } else if (m_open.back()->spilled) {
        // Its parent is no longer held back, so it is placed as soon as it is whole.
        Entry entry = std::move(m_open.back()->entries.back());
        m_open.back()->entries.pop_back();
        placeBlock(*entry.block);
    }
}

void PagePlacer::newPage() {
    Entry entry;
    entry.type = Entry::Type::PageBreak;
    add(std::move(entry));
}

void PagePlacer::groupEnded(int groupLevel) {
    Entry entry;
    entry.type = Entry::Type::GroupEnd;
    entry.placement.groupLevel = groupLevel;
    add(std::move(entry));
}

void PagePlacer::startOutlineEntry(OutlineEntry entry) {
    Entry held;
    held.type = Entry::Type::Outline;
    held.outline = std::move(entry);
    add(std::move(held));
}

void PagePlacer::add(Entry entry) {
    if (m_open.empty() || m_open.back()->spilled) {
        placeEntry(entry);
        return;
    }
    // Only bands take up height. It is added to each open group still held back, so an outer
    // group's height includes its inner ones.
    const double height = entry.type == Entry::Type::Band ? entry.band.height : 0;
    m_open.back()->entries.push_back(std::move(entry));
    for (Block* block : m_open) {
        if (!block->spilled)
            block->height += height;
    }
    spillOversized();
}

void PagePlacer::spillOversized() {
    // The outermost group still held back that no page can hold is placed as it comes;
    // its open inner group (its last entry) is still held back.
    for (size_t level = 0; level < m_open.size(); ++level) {
        Block& block = *m_open[level];
        if (block.spilled)
            continue;
        // A held-back inner group is never higher than the one around it, so once one fits, the
        // deeper ones fit too.
        if (block.height <= freshBodyHeight() + Epsilon)
            return;
        // With a body of 260 mm, an outer group at 270 mm places all but its last entry, an open
        // inner group of 30 mm, which then passes the height test and stays held back.
        const bool innerOpen = level + 1 < m_open.size();
        std::vector<Entry> entries = std::move(block.entries);
        block.entries.clear();
        block.spilled = true;
        const size_t count = entries.size() - (innerOpen ? 1 : 0);
        for (size_t i = 0; i < count; ++i)
            placeEntry(entries[i]);
        if (innerOpen)
            block.entries.push_back(std::move(entries.back()));
    }
}

void PagePlacer::placeEntry(Entry& entry) {
    switch (entry.type) {
    case Entry::Type::Band:
        placeNow(entry.band, entry.placement);
        break;
    case Entry::Type::Block:
        placeBlock(*entry.block);
        break;
    case Entry::Type::PageBreak:
        // Ignored on a page without body, so two breaks in a row, or one before the first band,
        // leave no empty page.
        if (pageHasBody())
            finishPage();
        break;
    case Entry::Type::GroupEnd:
        // Cleared in its turn among the entries, after the group's header was placed and stored;
        // clearing it earlier would let that header be reprinted after its group.
        m_reprint[entry.placement.groupLevel].reset();
        break;
    case Entry::Type::Outline:
        m_pendingOutline.push_back(std::move(entry.outline));
        break;
    }
}

void PagePlacer::placeBlock(Block& block) {
    // Moves only if a fresh page keeps the block whole: 120 mm with 80 mm left and a 260 mm body
    // moves. A spilled block is too high for this test and has nothing left to place.
    if (block.height > remainingHeight() + Epsilon && block.height <= freshBodyHeight() + Epsilon &&
        pageHasBody())
        finishPage();
    for (Entry& entry : block.entries)
        placeEntry(entry);
}

void PagePlacer::placeNow(BandOutput& band, const Placement& placement) {
    if (!m_page)
        startPage();
    if (placement.keepTogether && band.height > remainingHeight() + Epsilon &&
        band.height <= freshBodyHeight() + Epsilon && pageHasBody()) {
        finishPage();
        startPage();
    }
    // `offset` is how much of the band is already on earlier pages. A 100 mm band with breaks at
    // 20, 40, 60 and 80 and 50 mm left prints 0 to 40 here, then its remaining 60 mm are tried on
    // the next page.
    double offset = 0;
    for (;;) {
        const double rest = band.height - offset;
        const double available = m_bodyBottom - m_y;
        if (rest <= available + Epsilon) {
            claimOutline();
            putOnPage(band, offset, Unbounded, m_y);
            m_y += rest;
            break;
        }
        double at = findBreak(band, offset, offset + available);
        if (at < 0 && !pageHasBody()) {
            // Nothing fits even on an empty page: split where possible, else run over.
            at = findBreak(band, offset, Unbounded);
            if (at < 0) {
                claimOutline();
                putOnPage(band, offset, Unbounded, m_y);
                m_y += rest;
                break;
            }
        }
        // Without a usable break, the rest moves whole to the next page. An empty page gets here
        // only with a break, so the loop ends.
        if (at > 0) {
            claimOutline();
            putOnPage(band, offset, at, m_y);
            offset = at;
        }
        finishPage();
        startPage();
    }
    // Stored only after placing, so a page started in the loop does not print this header above
    // itself.
    if (placement.groupLevel >= 0 && placement.reprint)
        m_reprint[placement.groupLevel] = band;
}

double PagePlacer::findBreak(const BandOutput& band, double from, double to) const {
    const double fresh = freshBodyHeight();
    // The lowest break when nothing limits it (an oversized band on an empty page),
    // else the highest that fits.
    auto valid = [&](double at) {
        if (at <= from + Epsilon || at > to + Epsilon || splitsItem(band, at))
            return false;
        // A range refuses breaks inside it if it starts after `from` and fits on a fresh page: for
        // 30 to 70, a break at 50 is refused but 30 passes. Continuing from 30, the range is
        // already at the top, and 50 is allowed.
        for (const auto& [start, stop] : band.keepRanges) {
            if (start > from + Epsilon && at > start + Epsilon && at < stop - Epsilon &&
                stop - start <= fresh + Epsilon)
                return false;
        }
        return true;
    };
    // Both loops rely on `breaks` being in ascending order.
    if (to == Unbounded) {
        for (double at : band.breaks) {
            if (valid(at))
                return at;
        }
        return -1;
    }
    for (auto it = band.breaks.rbegin(); it != band.breaks.rend(); ++it) {
        if (valid(*it))
            return *it;
    }
    return -1;
}

bool PagePlacer::splitsItem(const BandOutput& band, double at) const {
    for (const OutputItem& item : band.items) {
        if (blocksBreaks(item.kind) && item.rect.top() < at - Epsilon &&
            item.rect.bottom() > at + Epsilon)
            return true;
    }
    return false;
}

void PagePlacer::putOnPage(const BandOutput& band, double from, double to, double pageTop) {
    const double left = m_report.pageSetup().margins.left();
    const double dy = pageTop - from;
    for (const OutputItem& item : band.items) {
        QRectF rect = item.rect;
        if (blocksBreaks(item.kind)) {
            // A text or picture goes whole to the part its top lies in. Including `from` but not
            // `to` puts an item at a break on one page only.
            if (rect.top() < from - Epsilon || rect.top() >= to - Epsilon)
                continue;
        } else {
            // Cut to the part of the band that goes on this page.
            const double top = std::max(rect.top(), from);
            const double bottom = std::min(rect.bottom(), to);
            if (rect.height() <= 0) {
                if (rect.top() < from - Epsilon || rect.top() >= to - Epsilon)
                    continue;
            } else {
                if (bottom <= top + Epsilon)
                    continue;
                rect.setTop(top);
                rect.setBottom(bottom);
            }
        }
        rect.translate(left, dy);
        switch (item.kind) {
        case ItemKind::Text:
            if (item.pageValue == PageValue::Total) {
                m_page->addPageTotal(rect, item.style, item.alignment, item.autoSize, item.text,
                                     PendingTotalText);
            } else if (item.pageValue == PageValue::Number) {
                const QString text = displayText(QVariant(m_pageNumber), item.text);
                if (item.autoSize)
                    rect = anchoredBox(rect, m_services.measurer.width(item.style, text),
                                       item.alignment);
                m_page->addText(rect, item.style, item.alignment, text);
            } else {
                m_page->addText(rect, item.style, item.alignment, item.text, item.cut);
            }
            break;
        case ItemKind::Bar:
            m_page->addBar(rect, item.style);
            break;
        case ItemKind::Shape:
            m_page->addShape(rect, item.style);
            break;
        case ItemKind::Image:
            m_page->addImage(rect, item.image);
            break;
        }
    }
}

// The entries waiting for a band start on the page that band's first part goes on.
void PagePlacer::claimOutline() {
    for (OutlineEntry& entry : m_pendingOutline) {
        entry.page = m_pageNumber;
        m_outlineDone(entry);
    }
    m_pendingOutline.clear();
}

void PagePlacer::startPage() {
    const PageSetup& setup = m_report.pageSetup();
    // Raised first, since page number items in the header print it.
    ++m_pageNumber;
    m_page = std::make_unique<Page>(m_pageNumber, setup.pageSize());
    m_y = setup.margins.top();
    m_bodyBottom =
        setup.pageSize().height() - setup.margins.bottom() - m_report.pageFooter()->height();
    if (m_layoutPageBand(*m_report.pageHeader(), m_pageBand)) {
        putOnPage(m_pageBand, 0, Unbounded, m_y);
        m_y += m_pageBand.height;
    }
    for (const auto& header : m_reprint) {
        if (header) {
            putOnPage(*header, 0, Unbounded, m_y);
            m_y += header->height;
        }
    }
    // Taken below the header and reprints, so these do not count in pageHasBody(). If they did, a
    // band with no usable break would ask for new pages forever.
    m_bodyStart = m_y;
}

void PagePlacer::finishPage() {
    if (!m_page)
        return;
    if (m_layoutPageBand(*m_report.pageFooter(), m_pageBand))
        putOnPage(m_pageBand, 0, Unbounded, m_bodyBottom);
    m_page->squeeze();
    // Moving the page out leaves m_page null, so the next page starts only when a band needs one.
    m_pageDone(std::move(m_page));
}

void PagePlacer::finish() {
    while (!m_open.empty())
        endKeepTogether();
    if (!m_page && m_pageNumber == 0)
        startPage();
    // Groups that printed nothing after their start belong to the last page.
    claimOutline();
    finishPage();
}

bool PagePlacer::pageHasBody() const {
    return m_page && m_y > m_bodyStart + Epsilon;
}

// Uses only the setup and the bands' set heights, so it works before any page exists: 297 mm less
// two margins of 6.35 and a header and footer of 10 each leaves 264.3.
double PagePlacer::freshBodyHeight() const {
    const PageSetup& setup = m_report.pageSetup();
    return setup.pageSize().height() - setup.margins.top() - setup.margins.bottom() -
           m_report.pageHeader()->height() - m_report.pageFooter()->height();
}

double PagePlacer::remainingHeight() const {
    return m_page ? m_bodyBottom - m_y : freshBodyHeight();
}

} // namespace report
