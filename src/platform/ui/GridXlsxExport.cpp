#include "GridXlsxExport.h"

#include "Exception.h"
#include "Field.h"
#include "LongWork.h"
#include "NumberFormat.h"
#include "Query.h"
#include "QueryTableModel.h"
#include "RecordGrid.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include <map>
#include <tuple>

namespace ui {
namespace {

constexpr int SheetNameLength = 31; // the longest sheet name a workbook takes

QString cannotWrite(const QString& path, const QString& reason) {
    return u"Não foi possível gravar o arquivo \"%1\": %2"_qs.arg(path, reason);
}

// The library writes numbers with the C library's printf, which follows the process's
// locale: under pt_BR a value would go out as "1000,5", which a spreadsheet takes for a
// damaged file. While one lives, this thread formats numbers the C way.
class CNumericLocale {
public:
    CNumericLocale()
        : m_previous(uselocale(locale_t(nullptr)))
        , m_numeric(newlocale(LC_NUMERIC_MASK, "C", duplocale(m_previous))) {
        if (!m_numeric)
            throw Exception(u"Não foi possível preparar a gravação da planilha"_qs);
        uselocale(m_numeric);
    }
    ~CNumericLocale() {
        uselocale(m_previous);
        freelocale(m_numeric);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_previous;
    locale_t m_numeric;
};

// A workbook of one sheet being written to `file`, freed on every way out; formats are
// made once per kind of cell.
class Workbook {
public:
    Workbook(const QString& file, const QString& sheetName, const QString& target)
        : m_target(target) {
        // Rows go to disk as they are written, so a long result is not held twice.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_workbook = workbook_new_opt(QFile::encodeName(file).constData(), &options);
        if (!m_workbook)
            throw Exception(cannotWrite(m_target, u"sem memória para a planilha"_qs));
        m_sheet = workbook_add_worksheet(m_workbook, sheetName.toUtf8().constData());
        if (!m_sheet)
            throw Exception(cannotWrite(m_target, u"nome de planilha inválido"_qs));
    }
    ~Workbook() {
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_worksheet* sheet() const { return m_sheet; }

    // The format of a cell; `numberFormat` empty: the spreadsheet's general one.
    lxw_format* format(const QString& numberFormat, bool bold = false,
                       uint8_t alignment = LXW_ALIGN_NONE) {
        const auto key = std::make_tuple(numberFormat, bold, alignment);
        if (const auto found = m_formats.find(key); found != m_formats.end())
            return found->second;
        lxw_format* made = workbook_add_format(m_workbook);
        if (!numberFormat.isEmpty())
            format_set_num_format(made, numberFormat.toUtf8().constData());
        if (bold)
            format_set_bold(made);
        if (alignment != LXW_ALIGN_NONE)
            format_set_align(made, alignment);
        m_formats.emplace(key, made);
        return made;
    }

    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            throw Exception(cannotWrite(m_target, QString::fromUtf8(lxw_strerror(error))));
    }

    // Hands the workbook over to whoever writes the file (workbook_close), which frees it.
    lxw_workbook* release() { return std::exchange(m_workbook, nullptr); }

private:
    QString m_target; // the file the operator asked for, named in messages
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::map<std::tuple<QString, bool, uint8_t>, lxw_format*> m_formats;
};

uint8_t alignmentOf(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter)
        return LXW_ALIGN_CENTER;
    if (alignment & Qt::AlignRight)
        return LXW_ALIGN_RIGHT;
    return LXW_ALIGN_LEFT;
}

// The window's title as the sheet's name, without the characters a sheet name refuses.
QString sheetName(const QWidget& grid) {
    static const QRegularExpression refused(u"[\\[\\]:*?/\\\\']"_qs);
    QString name = grid.window()->windowTitle().replace(refused, u"_"_qs).left(SheetNameLength);
    return name.trimmed().isEmpty() ? u"Planilha1"_qs : name;
}

// Writes one value as a cell of its kind; a NULL leaves the cell empty.
class CellWriter {
public:
    explicit CellWriter(Workbook& book)
        : m_book(book) {}

    void write(int row, int column, const QVariant& value, const QString& numberFormat,
               bool bold = false) {
        lxw_worksheet* sheet = m_book.sheet();
        const auto r = lxw_row_t(row);
        const auto c = lxw_col_t(column);
        if (value.isNull())
            return;
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            m_book.check(worksheet_write_number(sheet, r, c, value.toDouble(),
                                                m_book.format(numberFormat, bold)));
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            writeDateTime(r, c, value.toDateTime(), bold);
            break;
        default:
            m_book.check(worksheet_write_string(sheet, r, c, value.toString().toUtf8().constData(),
                                                bold ? m_book.format({}, true) : nullptr));
            break;
        }
    }

private:
    void writeDateTime(lxw_row_t row, lxw_col_t column, const QDateTime& value, bool bold) {
        const QDate date = value.date();
        const QTime time = value.time();
        // Dates stored with no time of day show none, as on the screen.
        const bool withTime = time != QTime(0, 0);
        lxw_format* format =
            m_book.format(withTime ? u"dd/mm/yyyy hh:mm:ss"_qs : u"dd/mm/yyyy"_qs, bold);
        // Before 1900 a spreadsheet has no date: the text stands in.
        if (date.year() < 1900) {
            m_book.check(worksheet_write_string(
                m_book.sheet(), row, column,
                value.toString(withTime ? u"dd/MM/yyyy HH:mm:ss"_qs : u"dd/MM/yyyy"_qs)
                    .toUtf8()
                    .constData(),
                nullptr));
            return;
        }
        lxw_datetime cell{date.year(), date.month(),  date.day(),
                          time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
        m_book.check(worksheet_write_datetime(m_book.sheet(), row, column, &cell, format));
    }

    Workbook& m_book;
};

// Builds the workbook of `grid` in `file`, the rows in slices of `work`.
void writeWorkbook(RecordGrid& grid, const QString& file, const QString& target,
                   const std::vector<GridTotal>& totals, LongWork& work) {
    QueryTableModel* model = grid.tableModel();
    model->fetchRemaining(work);
    const int rows = model->rowCount();
    const int lastRow = rows + (totals.empty() ? 0 : 1); // below the titles
    if (lastRow >= LXW_ROW_MAX)
        throw Exception(cannotWrite(
            target, u"o resultado tem %1 linhas, e uma planilha comporta %2"_qs.arg(rows).arg(
                        LXW_ROW_MAX - 1 - (totals.empty() ? 0 : 1))));

    // Columns in the order the operator sees them, hidden ones left out.
    const QHeaderView* header = grid.horizontalHeader();
    std::vector<int> columns;
    std::map<int, int> sheetColumn; // grid column -> sheet column
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (grid.isColumnHidden(logical))
            continue;
        sheetColumn[logical] = int(columns.size());
        columns.push_back(logical);
    }

    Workbook book(file, sheetName(grid), target);
    {
        const CNumericLocale numbers;
        lxw_worksheet* sheet = book.sheet();
        db::Query* query = model->query();
        std::vector<int> fields;
        std::vector<QString> numberFormats;
        for (size_t c = 0; c < columns.size(); ++c) {
            const int column = columns[c];
            book.check(worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c),
                                                   uint32_t(grid.columnWidth(column)), nullptr));
            const int field = model->fieldIndex(column);
            fields.push_back(field);
            numberFormats.push_back(
                field >= 0 ? format::excelNumberFormat(query->field(field).displayFormat())
                           : QString());
        }
        worksheet_freeze_panes(sheet, 1, 0);

        CellWriter cells(book);
        for (size_t c = 0; c < columns.size(); ++c) {
            const ModelColumn& column = model->columns()[size_t(columns[c])];
            lxw_format* title = book.format({}, true, alignmentOf(column.titleAlignment));
            book.check(worksheet_write_string(
                sheet, 0, lxw_col_t(c),
                model->headerData(columns[c], Qt::Horizontal).toString().toUtf8().constData(),
                title));
        }
        work.setStage(u"Linhas gravadas: %1 de %2"_qs, rows);
        for (int row = 0; row < rows; ++row) {
            for (size_t c = 0; c < columns.size(); ++c) {
                if (fields[c] >= 0)
                    cells.write(row + 1, int(c), query->valueAt(row, fields[c]), numberFormats[c]);
            }
            work.step(row + 1);
        }
        for (const GridTotal& total : totals) {
            const auto found = sheetColumn.find(total.column);
            if (found != sheetColumn.end())
                cells.write(lastRow, found->second, total.value,
                            format::excelNumberFormat(total.displayFormat), true);
        }
    }

    // Assembling and compressing the file takes seconds for a long result: a worker
    // thread does it, and a cancel leaves it to finish there and remove what it wrote.
    work.setStage(u"Compactando a planilha"_qs);
    work.runOffThread(
        [workbook = book.release(), file, target](const std::atomic<bool>& abandoned) {
            lxw_error error = LXW_NO_ERROR;
            {
                // The library formats numbers as it assembles the file, in this thread.
                const CNumericLocale numbers;
                error = workbook_close(workbook);
            }
            if (abandoned)
                QFile::remove(file);
            else if (error != LXW_NO_ERROR)
                throw Exception(cannotWrite(target, QString::fromUtf8(lxw_strerror(error))));
        });
}

// Puts the complete workbook in place of `path`, over an earlier file of that name, with
// the permissions that file had (or those of a new file).
void moveIntoPlace(QTemporaryFile& workbook, const QString& path) {
    const QFileInfo earlier(path);
    const QFileDevice::Permissions permissions =
        earlier.exists() ? earlier.permissions()
                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadGroup | QFileDevice::ReadOther;
    workbook.setPermissions(permissions);
    // rename(2) replaces the earlier file in one step, which QFile::rename would not.
    if (::rename(QFile::encodeName(workbook.fileName()).constData(),
                 QFile::encodeName(path).constData()) != 0)
        throw Exception(cannotWrite(path, QString::fromLocal8Bit(strerror(errno))));
    workbook.setAutoRemove(false);
}

} // namespace

void exportGridToXlsx(RecordGrid& grid, const QString& path, const std::vector<GridTotal>& totals) {
    // Made beside the target, so that it can be renamed over it once complete; made first,
    // so that a folder that cannot be written fails before any work.
    const QFileInfo target(path);
    QTemporaryFile workbook(target.absoluteDir().filePath(u".%1.XXXXXX"_qs.arg(target.fileName())));
    if (target.isDir() || !workbook.open())
        throw Exception(u"Não foi possível criar o arquivo \"%1\": %2"_qs.arg(
            path, target.isDir() ? u"é uma pasta"_qs : workbook.errorString()));
    workbook.close();
    LongWork work(u"Exportar para Excel"_qs, grid.window());
    writeWorkbook(grid, workbook.fileName(), path, totals, work);
    moveIntoPlace(workbook, path);
}

} // namespace ui
