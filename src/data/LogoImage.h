#pragma once

#include <QByteArray>
#include <QImage>

// The company logo as the LOGOTIPO column stores it: a Windows bitmap file image, possibly
// behind the 8-byte graphic header that the database component writes in front of images.
// A null image when the bytes hold no image that can be read.
QImage logoImage(const QByteArray& stored);
