#pragma once

#include <QString>

namespace report {

// An entry of a document's outline: a group that starts on a page, with the caption its
// group declares (Group::setOutlineField / setOutlineCaption).
struct OutlineEntry {
    QString caption;
    // Nesting depth among the groups that declare entries; 0 = outermost.
    int level = 0;
    // The page (from 1) where the group's first band is placed.
    int page = 0;
};

} // namespace report
