#pragma once

#include <QByteArray>
#include <QString>

namespace erp::demo {

// A company's logo as the ERP stores it: a Windows bitmap file (BMP) showing the company's
// initials in white on a coloured band beside a wordmark of stripes. Drawn pixel by pixel with
// a built-in letter grid, so the bytes do not depend on the fonts of the machine.
class CompanyLogo {
public:
    // initials: capital letters A to Z; band: 0xRRGGBB.
    static QByteArray bitmap(const QString& initials, unsigned band);

    // The same image behind the 8-byte graphic header that the ERP's desktop tools write in
    // front of pictures: a 16-bit count (1), a 16-bit type (256) and the 32-bit size of the
    // bytes that follow, little-endian.
    static QByteArray withGraphicHeader(const QByteArray& bitmap);
};

} // namespace erp::demo
