#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>

namespace report {

// Paper, orientation and margins of a report, all lengths in mm. Bands span the width
// between the left and right margins; element positions count from the left margin.
struct PageSetup {
    QSizeF paperSize{210.0, 297.0}; // in mm, as the paper stands in portrait
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35}; // in mm: left, top, right, bottom

    static PageSetup a4(QPageLayout::Orientation orientation = QPageLayout::Portrait) {
        PageSetup setup;
        setup.orientation = orientation;
        return setup;
    }

    // The page as printed, in mm (width and height swapped in landscape).
    QSizeF pageSize() const {
        return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize;
    }
    // Width available to bands, in mm.
    double printableWidth() const { return pageSize().width() - margins.left() - margins.right(); }
};

} // namespace report
