#include "GridCsvExport.h"

#include "Exception.h"
#include "LongWork.h"
#include "NumberFormat.h"
#include "QueryTableModel.h"
#include "RegionalSettings.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTableView>
#include <algorithm>

namespace ui {
namespace {

QChar fieldSeparator() {
    return format::RegionalSettings::global().decimalSeparator == u',' ? u';' : u',';
}

// A number as the grid shows it: sign, digits with the regional thousands separators,
// decimals after the regional decimal separator.
bool isShownNumber(const QString& text) {
    const format::RegionalSettings& settings = format::RegionalSettings::global();
    const QString thousands = QRegularExpression::escape(QString(settings.thousandSeparator));
    const QString decimals = QRegularExpression::escape(QString(settings.decimalSeparator));
    const QRegularExpression number(
        u"^[-+]?(\\d{1,3}(%1\\d{3})+|\\d+)(%2\\d+)?$"_qs.arg(thousands, decimals));
    return number.match(text).hasMatch();
}

// A spreadsheet runs a cell that starts with one of these as a formula (or as the
// start of one): such a text cell gets a leading apostrophe, which shows it as text.
bool looksLikeFormula(const QString& text) {
    static const QString starts = u"=+-@\t\r"_qs;
    return !text.isEmpty() && starts.contains(text.front()) && !isShownNumber(text);
}

QString csvField(const QString& text, QChar separator) {
    if (looksLikeFormula(text))
        return u"\"'"_qs + QString(text).replace(u"\""_qs, u"\"\""_qs) + u'"';
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u"\""_qs, u"\"\""_qs) + u'"';
}

void write(QIODevice& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size())
        throw Exception(u"Não foi possível gravar o arquivo CSV: %1"_qs.arg(out.errorString()));
}

void writeLine(QIODevice& out, const QStringList& fields, QChar separator) {
    QStringList quoted;
    for (const QString& field : fields)
        quoted << csvField(field, separator);
    write(out, (quoted.join(separator) + u"\r\n"_qs).toUtf8());
}

// The totals as a line of the exported columns: a text as it is, a number in its format.
QStringList totalsLine(const std::vector<GridTotal>& totals, const std::vector<int>& columns) {
    QStringList fields(qsizetype(columns.size()));
    for (const GridTotal& total : totals) {
        const auto at = std::find(columns.begin(), columns.end(), total.column);
        if (at == columns.end())
            continue;
        const bool number = total.value.typeId() != QMetaType::QString;
        fields[at - columns.begin()] =
            number ? format::formatFloat(total.displayFormat, total.value.toDouble())
                   : total.value.toString();
    }
    return fields;
}

} // namespace

void writeGridCsv(QTableView& grid, QIODevice& out, const std::vector<GridTotal>& totals) {
    QAbstractItemModel* model = grid.model();
    if (!model)
        return;
    LongWork work(u"Exportar para CSV"_qs, grid.window());
    if (auto* rows = qobject_cast<QueryTableModel*>(model))
        rows->fetchRemaining(work);
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());

    // Columns in the order the operator sees them, hidden ones left out.
    const QHeaderView* header = grid.horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!grid.isColumnHidden(logical))
            columns.push_back(logical);
    }

    const QChar separator = fieldSeparator();
    write(out, QByteArrayLiteral("\xEF\xBB\xBF"));
    QStringList fields;
    for (int column : columns)
        fields << model->headerData(column, Qt::Horizontal).toString();
    writeLine(out, fields, separator);
    const int rows = model->rowCount();
    work.setStage(u"Linhas gravadas: %1 de %2"_qs, rows);
    for (int row = 0; row < rows; ++row) {
        fields.clear();
        for (int column : columns)
            fields << model->data(model->index(row, column)).toString();
        writeLine(out, fields, separator);
        work.step(row + 1);
    }
    if (!totals.empty())
        writeLine(out, totalsLine(totals, columns), separator);
}

void exportGridToCsv(QTableView& grid, const QString& path, const std::vector<GridTotal>& totals) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(
            u"Não foi possível criar o arquivo \"%1\": %2"_qs.arg(path, file.errorString()));
    writeGridCsv(grid, file, totals);
    if (!file.commit())
        throw Exception(
            u"Não foi possível gravar o arquivo \"%1\": %2"_qs.arg(path, file.errorString()));
}

} // namespace ui
