#include "LogoImage.h"

#include <QtEndian>

namespace {

// The header: a 16-bit count of 1, a 16-bit type of 256 and the 32-bit size of what
// follows, little-endian.
QByteArray withoutGraphicHeader(const QByteArray& bytes) {
    if (bytes.size() <= 7)
        return bytes;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const bool hasHeader = qFromLittleEndian<quint16>(data) == 1 &&
                           qFromLittleEndian<quint16>(data + 2) == 256 &&
                           qFromLittleEndian<quint32>(data + 4) == quint32(bytes.size() - 8);
    return hasHeader ? bytes.mid(8) : bytes;
}

} // namespace

QImage logoImage(const QByteArray& stored) {
    return QImage::fromData(withoutGraphicHeader(stored));
}
