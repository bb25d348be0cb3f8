#pragma once

#include <QImage>

// The error dialog's two pictures, drawn by our own code (no bitmap files ship with the
// plug-in). Sizes are in pixels.

// Image1: the dialog's background, 479 x 209, opaque: a blue band 150 wide down the left
// side bearing the product word "KORVA", the white message area on the right and a thin
// two-tone blue frame around it all.
QImage drawErrorBackground();

// Image2: the exclamation sign, 48 x 49 with a transparent surround: a white exclamation
// mark on a navy disc.
QImage drawExclamationSign();
