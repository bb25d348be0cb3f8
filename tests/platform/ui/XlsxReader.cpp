/*
 * Unpacks the needed XML members of a workbook with the unzip program and turns them into lookup
 * tables, all within the constructor. Styles and shared strings are read before the sheet, because
 * its cells refer to both by index. Problems with unzip or with the XML of styles and sheet are
 * gathered in m_failure, and the getters then serve what was read.
 */
#include "XlsxReader.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The format codes a spreadsheet knows by number (those the tests meet).
QString builtInFormat(int id) {
    // A number outside this list gives a text such as "builtin 9", so a failed comparison shows
    // which number the cell had.
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 14:
        return QStringLiteral("mm-dd-yy");
    default:
        return QStringLiteral("builtin %1").arg(id);
    }
}

} // namespace

XlsxReader::XlsxReader(const QString& path) {
    const QByteArray styles = member(path, QStringLiteral("xl/styles.xml"));
    const QByteArray sheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Both members are tried before this test, so the failure text can name both. Without either
    // one no cell is read.
    if (!m_failure.isEmpty())
        return;
    // Only present when the workbook keeps its texts in a shared table.
    QProcess list;
    // The member names are listed first because member() records a failure for a name that is not
    // in the archive, and a workbook without shared strings is valid.
    list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    if (list.waitForFinished(10000) && list.readAllStandardOutput().contains("sharedStrings.xml"))
        readSharedStrings(member(path, QStringLiteral("xl/sharedStrings.xml")));
    readStyles(styles);
    readSheet(sheet);
}

QByteArray XlsxReader::member(const QString& path, const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    // waitForFinished() is also false when unzip cannot be started or needs more than ten seconds,
    // so those cases end here too.
    if (!unzip.waitForFinished(10000) || unzip.exitCode() != 0) {
        m_failure += QStringLiteral("unzip -p %1 %2 failed: %3 ")
                         .arg(path, name, QString::fromLocal8Bit(unzip.readAllStandardError()));
        return {};
    }
    return unzip.readAllStandardOutput();
}

void XlsxReader::readStyles(const QByteArray& xml) {
    // The order of the file matters: number formats and fonts come before cellXfs, so each xf can
    // be resolved as soon as it is met. The two flags are needed because font, b and xf elements
    // also occur in other parts of the styles, and counting those would shift the indexes.
    QMap<int, QString> formats;
    QList<bool> fontBold;
    QXmlStreamReader reader(xml);
    bool inFonts = false;
    bool inCellXfs = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.name();
        if (reader.isEndElement()) {
            if (name == u"fonts")
                inFonts = false;
            else if (name == u"cellXfs")
                inCellXfs = false;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"numFmt") {
            formats.insert(attributes.value("numFmtId"_L1).toInt(),
                           attributes.value("formatCode"_L1).toString());
        } else if (name == u"fonts") {
            inFonts = true;
        } else if (name == u"font" && inFonts) {
            fontBold.append(false);
        } else if (name == u"b" && inFonts && !fontBold.isEmpty()) {
            fontBold.last() = true;
        } else if (name == u"cellXfs") {
            inCellXfs = true;
        } else if (name == u"xf" && inCellXfs) {
            const int format = attributes.value("numFmtId"_L1).toInt();
            // A code declared in the file wins over the built-in one for the same number. Both
            // lists grow together, so one style index serves both.
            m_xfFormats.append(formats.value(format, builtInFormat(format)));
            m_xfBold.append(fontBold.value(attributes.value("fontId"_L1).toInt()));
        }
    }
    if (reader.hasError())
        m_failure += QStringLiteral("styles.xml: %1 ").arg(reader.errorString());
}

void XlsxReader::readSharedStrings(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // Each si takes one place in the list, even an empty one, since cells refer to it by
        // position. Text split into several t runs is joined: "AB" and "C" give "ABC".
        if (reader.isStartElement() && reader.name() == u"si")
            m_sharedStrings.append(QString());
        else if (reader.isStartElement() && reader.name() == u"t" && !m_sharedStrings.isEmpty())
            m_sharedStrings.last() += reader.readElementText();
    }
}

void XlsxReader::readSheet(const QByteArray& xml) {
    static const QRegularExpression rowOf(QStringLiteral("[0-9]+$"));
    QXmlStreamReader reader(xml);
    QString reference;
    Cell cell;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.name();
        // A cell is stored at its end tag, when its value is complete. For <c r="C2"
        // t="s"><v>4</v></c> the collected "4" is an index and is replaced by the fifth shared
        // string; an index past the end gives an empty text.
        if (reader.isEndElement() && name == u"c") {
            if (type == u"s")
                cell.value = m_sharedStrings.value(cell.value.toInt());
            cell.exists = true;
            m_cells.insert(reference, cell);
            // The digits at the end of the reference are the row: "AB12" gives 12.
            m_lastRow = std::max(m_lastRow, rowOf.match(reference).captured().toInt());
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"c") {
            reference = attributes.value("r"_L1).toString();
            type = attributes.value("t"_L1).toString();
            cell = Cell();
            cell.text = type == u"s" || type == u"inlineStr" || type == u"str";
            // A cell without a style attribute gives 0 here and so takes the first cell format.
            const int style = attributes.value("s"_L1).toInt();
            cell.numberFormat = m_xfFormats.value(style, builtInFormat(0));
            cell.bold = m_xfBold.value(style);
        } else if (name == u"v" || name == u"t") {
            // Appending joins the runs of an inline string. readElementText() also consumes the
            // closing tag, so the next end tag the loop meets can be that of the cell.
            cell.value += reader.readElementText();
        } else if (name == u"pane" && attributes.value("state"_L1) == u"frozen") {
            m_frozenTopLeft = attributes.value("topLeftCell"_L1).toString();
        } else if (name == u"col") {
            const int first = attributes.value("min"_L1).toInt();
            const int last = attributes.value("max"_L1).toInt();
            // One col element can cover a range: min 2 and max 4 give columns 2, 3 and 4 the same
            // width.
            for (int column = first; column <= last; ++column)
                m_widths.insert(column, attributes.value("width"_L1).toDouble());
        }
    }
    if (reader.hasError())
        m_failure += QStringLiteral("sheet1.xml: %1 ").arg(reader.errorString());
}
