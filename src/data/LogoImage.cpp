#include "LogoImage.h"

#include <QBuffer>
#include <QImageReader>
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

// A blank canvas of the picture's size and format, for the reader to draw into: a truncated
// bitmap leaves the rows it lacks unwritten, which would otherwise show whatever the memory
// held (another picture each time). Null when the reader cannot tell, or the size is past
// what the reader itself would allocate.
QImage blankCanvas(QImageReader& reader) {
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (!size.isValid() || size.isEmpty() || format == QImage::Format_Invalid)
        return QImage();
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (bytes > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        return QImage();
    QImage canvas(size, format);
    if (canvas.isNull())
        return canvas;
    if (canvas.colorCount() > 0 || canvas.depth() <= 8)
        canvas.fill(0);
    else
        canvas.fill(Qt::white);
    return canvas;
}

} // namespace

QImage logoImage(const QByteArray& stored) {
    QByteArray bytes = withoutGraphicHeader(stored);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    QImage image = blankCanvas(reader);
    if (!reader.read(&image))
        return QImage();
    return image;
}
