#pragma once

#include <QIcon>

// The pictures of the preview window's buttons, drawn here rather than loaded from
// files: an exit door with a figure walking out, a printer, a PDF document, and the page
// arrows. Each
// icon holds its normal picture; Qt greys it for the disabled state.
namespace PreviewGlyphs {

QIcon exitDoor();
QIcon printer();
QIcon pdfDocument();

enum class Arrow { First, Prior, Next, Last };
QIcon arrow(Arrow kind);

} // namespace PreviewGlyphs
