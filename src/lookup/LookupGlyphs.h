#pragma once

#include <QIcon>

// The lookup dialogs' button glyphs, drawn here (16 x 16 pixels).
namespace lookup::glyphs {

QIcon ok();        // a green tick
QIcon cancel();    // a red cross
QIcon search();    // a magnifying glass
QIcon selectAll(); // a ticked box
QIcon clearAll();  // an empty box
QIcon invert();    // a box half ticked, with two arrows

} // namespace lookup::glyphs
