// The company logo read from the LOGOTIPO column's bytes. Properties: any bytes give a null
// image or a whole one (positive size), the same one each time; bytes behind a graphic
// header that counts them give the image the bytes give alone; an image that loads can be
// drawn scaled, as the report headers draw it.

#include "FuzzInput.h"
#include "LogoImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtEndian>

using fuzz::require;

namespace {

QByteArray graphicHeader(qsizetype size) {
    QByteArray header(8, '\0');
    qToLittleEndian<quint16>(1, header.data());
    qToLittleEndian<quint16>(256, header.data() + 2);
    qToLittleEndian<quint32>(quint32(size), header.data() + 4);
    return header;
}

bool startsWithHeader(const QByteArray& bytes) {
    return bytes.size() > 7 && bytes.startsWith(graphicHeader(bytes.size() - 8));
}

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.left(64).toHex());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit Qt's own globals may be gone before it.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage logo = logoImage(bytes);
    if (logo.isNull()) {
        require(logo.width() == 0 && logo.height() == 0, "a null logo with a size", hex(bytes));
    } else {
        require(logo.width() > 0 && logo.height() > 0, "a logo without a size", hex(bytes));
        require(logo.format() != QImage::Format_Invalid, "a logo without a format", hex(bytes));
    }
    require(logoImage(bytes) == logo, "the same bytes give another logo", hex(bytes));

    if (!startsWithHeader(bytes)) {
        const QImage behindHeader = logoImage(graphicHeader(bytes.size()) + bytes);
        require(behindHeader == logo, "the graphic header changes the logo", hex(bytes));
    }

    if (!logo.isNull()) {
        QImage header(64, 32, QImage::Format_ARGB32_Premultiplied);
        header.fill(Qt::white);
        QPainter painter(&header);
        painter.drawImage(QRectF(2, 2, 60, 28), logo);
    }
    return 0;
}
