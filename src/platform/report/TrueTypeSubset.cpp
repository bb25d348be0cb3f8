/*
 * Builds a smaller font file from the tables of a font and a set of used glyphs. The set is first
 * extended by the parts of composite glyphs; then glyf and loca are rebuilt with the same number
 * of entries, head is patched to match, and the directory, the tables and last the checksum of the
 * whole file are written. Glyph ids do not change, so the other tables can be copied as they are.
 * Font files are big-endian, and the read helpers check no bounds: compare sizes before calling
 * them.
 */
#include "TrueTypeSubset.h"

#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace report {
namespace {

quint16 read16(const QByteArray& data, qsizetype offset) {
    return qFromBigEndian<quint16>(data.constData() + offset);
}

quint32 read32(const QByteArray& data, qsizetype offset) {
    return qFromBigEndian<quint32>(data.constData() + offset);
}

void append16(QByteArray& out, quint16 value) {
    const char bytes[2] = {char(value >> 8), char(value)};
    out.append(bytes, 2);
}

void append32(QByteArray& out, quint32 value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void padTo4(QByteArray& out) {
    while (out.size() % 4)
        out.append('\0');
}

// Adds up big-endian 32-bit words, wrapping on overflow as the format intends. Bytes after the
// last full word are not counted, so pad the data first.
quint32 checksum(const QByteArray& table) {
    quint32 sum = 0;
    for (qsizetype i = 0; i + 3 < table.size(); i += 4)
        sum += read32(table, i);
    return sum;
}

// Where each glyph's outline lies in glyf: numGlyphs + 1 offsets.
std::vector<quint32> glyphOffsets(const QByteArray& loca, bool longOffsets, int glyphs) {
    std::vector<quint32> offsets(glyphs + 1, 0);
    const qsizetype needed = qsizetype(glyphs + 1) * (longOffsets ? 4 : 2);
    if (loca.size() < needed)
        return {};
    // Short entries hold half the offset: 150 means byte 300.
    for (int i = 0; i <= glyphs; ++i)
        offsets[i] = longOffsets ? read32(loca, i * 4) : quint32(read16(loca, i * 2)) * 2;
    return offsets;
}

// Adds the components of composite glyph `glyph` (and theirs) to `keep`.
void keepComponents(const QByteArray& glyf, const std::vector<quint32>& offsets, int glyph,
                    std::vector<bool>& keep) {
    constexpr quint16 ArgsAreWords = 0x1, HasScale = 0x8, MoreComponents = 0x20, HasXYScale = 0x40,
                      HasTwoByTwo = 0x80;
    const quint32 start = offsets[glyph];
    const quint32 end = offsets[glyph + 1];
    // An outline starts with a 10-byte header whose first number is negative for a composite
    // glyph. Simple, empty and out-of-range outlines have no components to add.
    if (end < start + 10 || end > quint32(glyf.size()) || qint16(read16(glyf, start)) >= 0)
        return;
    quint32 at = start + 10;
    quint16 flags = MoreComponents;
    while ((flags & MoreComponents) && at + 4 <= end) {
        flags = read16(glyf, at);
        const quint16 component = read16(glyf, at + 2);
        // A component record is 4 bytes, then its arguments, then an optional scale: with word
        // arguments and a single scale, 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & ArgsAreWords) ? 4 : 2);
        at += (flags & HasScale) ? 2 : (flags & HasXYScale) ? 4 : (flags & HasTwoByTwo) ? 8 : 0;
        if (component < keep.size() && !keep[component]) {
            // Marked before the recursion, so glyphs that refer to each other cannot make it
            // endless.
            keep[component] = true;
            keepComponents(glyf, offsets, component, keep);
        }
    }
}

} // namespace

// The minimum sizes cover the fixed offsets subset() uses, such as the glyph count at byte 4 of
// maxp and the loca format at byte 50 of head.
bool TrueTypeSubset::canSubset(const QRawFont& font) {
    return font.isValid() && font.fontTable("glyf").size() > 0 &&
           font.fontTable("loca").size() > 0 && font.fontTable("head").size() >= 54 &&
           font.fontTable("maxp").size() >= 6 && font.fontTable("hhea").size() >= 36 &&
           font.fontTable("hmtx").size() > 0;
}

QByteArray TrueTypeSubset::subset(const QRawFont& font, const std::vector<bool>& used) {
    if (!canSubset(font))
        return {};
    QByteArray head = font.fontTable("head");
    const QByteArray glyf = font.fontTable("glyf");
    const int glyphs = read16(font.fontTable("maxp"), 4);
    const std::vector<quint32> offsets =
        glyphOffsets(font.fontTable("loca"), read16(head, 50) != 0, glyphs);
    if (offsets.empty())
        return {};

    std::vector<bool> keep(glyphs, false);
    keep[0] = true;
    // `used` may be shorter or longer than the font's glyph count: missing entries count as
    // unused, surplus ones are ignored.
    for (size_t glyph = 0; glyph < std::min(used.size(), keep.size()); ++glyph)
        keep[glyph] = keep[glyph] || used[glyph];
    for (int glyph = 0; glyph < glyphs; ++glyph)
        if (keep[glyph])
            keepComponents(glyf, offsets, glyph, keep);

    // Kept outlines in place, the others empty; long offsets, each outline 4-byte aligned.
    QByteArray newGlyf;
    QByteArray newLoca;
    for (int glyph = 0; glyph < glyphs; ++glyph) {
        // A dropped glyph gets the same offset as the next one, which makes it empty. If glyph 0
        // has 50 bytes and glyph 1 is dropped, loca starts 0, 52, 52.
        append32(newLoca, quint32(newGlyf.size()));
        const quint32 start = offsets[glyph];
        const quint32 end = std::min(offsets[glyph + 1], quint32(glyf.size()));
        if (keep[glyph] && end > start) {
            newGlyf.append(glyf.constData() + start, end - start);
            padTo4(newGlyf);
        }
    }
    append32(newLoca, quint32(newGlyf.size()));
    // Must be zero while the checksums are taken.
    qToBigEndian<quint32>(0, head.data() + 8);  // checksum adjustment, set below
    qToBigEndian<quint16>(1, head.data() + 50); // long loca offsets

    struct Table {
        const char* tag;
        QByteArray data;
    };
    // In tag order, as the table directory requires.
    std::array<Table, 9> tables = {{{"cvt ", font.fontTable("cvt ")},
                                    {"fpgm", font.fontTable("fpgm")},
                                    {"glyf", newGlyf},
                                    {"head", head},
                                    {"hhea", font.fontTable("hhea")},
                                    {"hmtx", font.fontTable("hmtx")},
                                    {"loca", newLoca},
                                    {"maxp", font.fontTable("maxp")},
                                    {"prep", font.fontTable("prep")}}};
    // Tables the font lacks, such as "cvt ", are left out; the directory loop below skips the same
    // ones, so count and entries agree.
    const int count = int(std::count_if(tables.begin(), tables.end(),
                                        [](const Table& table) { return !table.data.isEmpty(); }));
    int power = 1;
    int log2 = 0;
    // The header's search fields need the largest power of two not above the count: 9 tables give
    // 8 and 3, written as 128, 3 and 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, quint16(count));
    append16(out, quint16(power * 16));
    append16(out, quint16(log2));
    append16(out, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * count;
    qsizetype headOffset = 0;
    for (Table& table : tables) {
        if (table.data.isEmpty())
            continue;
        out.append(table.tag, 4);
        // The directory states the length without padding, while the checksum and the next table's
        // offset include it.
        const qsizetype length = table.data.size();
        padTo4(table.data);
        append32(out, checksum(table.data));
        append32(out, offset);
        append32(out, quint32(length));
        if (qstrcmp(table.tag, "head") == 0)
            headOffset = offset;
        offset += quint32(table.data.size());
    }
    for (const Table& table : tables)
        out.append(table.data);
    // Comes last, since it depends on every byte of the file. The format wants this constant minus
    // the file's sum, with unsigned wrap-around.
    qToBigEndian<quint32>(0xB1B0AFBA - checksum(out), out.data() + headOffset + 8);
    return out;
}

} // namespace report
