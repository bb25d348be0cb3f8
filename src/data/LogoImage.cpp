#include "LogoImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>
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

// A Windows bitmap as the reader can take it without turning bytes it never read into pixels
// (another picture each time): a header of a known kind with sane fields, and pixel data
// without compression padded with zero bytes to the length the header gives when the file
// was cut short. Null bytes for a bitmap header that is damaged, and for 1- and 4-bit ones
// (the reader expands them through buffers it does not clear): no logo rather than noise.
// Other picture formats go to the reader as they are.
QByteArray sanitizedBitmap(QByteArray bytes) {
    if (!bytes.startsWith("BM"))
        return bytes;
    if (bytes.size() < 26)
        return QByteArray();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(data + 14);
    static const QList<quint32> knownHeaders{12, 40, 52, 56, 108, 124};
    if (!knownHeaders.contains(headerSize) || bytes.size() < 14 + qint64(headerSize) ||
        pixelsAt < 14 + headerSize)
        return QByteArray();
    qint64 width = 0;
    qint64 height = 0;
    quint16 planes = 0;
    quint16 bitsPerPixel = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = qFromLittleEndian<quint16>(data + 18);
        height = qFromLittleEndian<quint16>(data + 20);
        planes = qFromLittleEndian<quint16>(data + 22);
        bitsPerPixel = qFromLittleEndian<quint16>(data + 24);
    } else {
        width = qFromLittleEndian<qint32>(data + 18);
        height = qAbs(qint64(qFromLittleEndian<qint32>(data + 22)));
        planes = qFromLittleEndian<quint16>(data + 26);
        bitsPerPixel = qFromLittleEndian<quint16>(data + 28);
        compression = qFromLittleEndian<quint32>(data + 30);
    }
    static const QList<quint16> knownDepths{8, 16, 24, 32};
    if (width <= 0 || height <= 0 || planes != 1 || !knownDepths.contains(bitsPerPixel) ||
        (compression != 0 && compression != 3))
        return QByteArray();
    // An 8-bit bitmap's colour table lies between its header and its pixels: one that would
    // run into the pixels is damaged.
    if (bitsPerPixel == 8) {
        const quint32 colours = headerSize == 12 ? 0 : qFromLittleEndian<quint32>(data + 46);
        const qint64 tableBytes = qint64(colours == 0 ? 256 : colours) * (headerSize == 12 ? 3 : 4);
        if (colours > 256 || qint64(pixelsAt) < 14 + qint64(headerSize) + tableBytes)
            return QByteArray();
    }
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    const qint64 whole = qint64(pixelsAt) + rowBytes * height;
    if (whole > qint64(QImageReader::allocationLimit()) * 1024 * 1024)
        return QByteArray();
    if (whole > bytes.size())
        bytes.append(QByteArray(whole - bytes.size(), '\0'));
    return bytes;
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
    QByteArray bytes = sanitizedBitmap(withoutGraphicHeader(stored));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    QImage image = blankCanvas(reader);
    if (!reader.read(&image))
        return QImage();
    return image;
}
