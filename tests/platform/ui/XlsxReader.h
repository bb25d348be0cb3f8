#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads back the first sheet of an .xlsx workbook for tests, through `unzip -p`: each
// cell with its kind, value and format, the frozen pane and the column widths.
class XlsxReader {
public:
    struct Cell {
        bool exists = false;
        bool text = false;    // a text cell (shared or inline string); else a number
        QString value;        // the text, or the number as the file writes it
        QString numberFormat; // the format code; "General" when it has none
        bool bold = false;
    };

    explicit XlsxReader(const QString& path);

    // Why the workbook could not be read; empty when it was.
    const QString& failure() const { return m_failure; }

    // The cell at `reference` ("C2"); exists is false for an empty cell.
    Cell cell(const QString& reference) const { return m_cells.value(reference); }
    // The first cell under and right of a frozen pane ("A2"); empty when none is frozen.
    const QString& frozenTopLeft() const { return m_frozenTopLeft; }
    // The declared width of sheet column `column` (1-based), in characters; 0 when none.
    double columnWidth(int column) const { return m_widths.value(column); }
    // The highest row number holding a cell.
    int lastRow() const { return m_lastRow; }

    // A date-time as a date cell holds it: days since the spreadsheet's day 0.
    static double dateSerial(const QDateTime& value) {
        return QDate(1899, 12, 30).daysTo(value.date()) +
               value.time().msecsSinceStartOfDay() / 86400e3;
    }

private:
    QByteArray member(const QString& path, const QString& name);
    void readStyles(const QByteArray& xml);
    void readSharedStrings(const QByteArray& xml);
    void readSheet(const QByteArray& xml);

    QString m_failure;
    QStringList m_sharedStrings;
    QStringList m_xfFormats; // per cell format index: the format code
    QList<bool> m_xfBold;    // per cell format index
    QMap<QString, Cell> m_cells;
    QMap<int, double> m_widths;
    QString m_frozenTopLeft;
    int m_lastRow = 0;
};
