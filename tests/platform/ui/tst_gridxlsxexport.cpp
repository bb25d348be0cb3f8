// The grid's Excel export, read back from the workbook: cells of their kind with their
// formats, the frozen titles, the widths, the totals row, and failures that leave nothing
// half-written.

#include "Exception.h"
#include "Field.h"
#include "GridColumn.h"
#include "GridXlsxExport.h"
#include "Query.h"
#include "QueryTableModel.h"
#include "RecordGrid.h"
#include "UiTestDatabase.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Hidden entries are listed too, so a leftover temporary file would show up, and sorting by name
// lets two listings be compared directly.
QStringList entries(const QDir& dir) {
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class tst_GridXlsxExport : public QObject {
    Q_OBJECT

private slots:
    void init() {
        query = std::make_unique<db::Query>(u"Data_Base"_s);
        // ENTRADA adds as many hours as the ID, and half an hour, to DATA: the record with ID 2 is
        // at 02:30. The same record has a NULL in OBS, and SEL is there for the column that gets
        // hidden.
        query->setSql({u"SELECT ID, NOME, VALOR, DATA,"_s,
                       u"       datetime(DATA, '+' || ID || ' hours', '+30 minutes') ENTRADA,"_s,
                       u"       CASE WHEN ID = 2 THEN NULL ELSE 'obs ' || ID END OBS, SEL"_s,
                       u"  FROM ITEM ORDER BY ID"_s});
        grid = std::make_unique<ui::RecordGrid>(u"DBGrid1"_s, nullptr);
        const struct {
            const char16_t* field;
            const char16_t* title;
            int width;
        } columns[] = {{u"ID", u"Código", 50},        {u"NOME", u"Nome", 120},
                       {u"VALOR", u"Valor", 90},      {u"DATA", u"Data", 79},
                       {u"ENTRADA", u"Entrada", 120}, {u"OBS", u"Obs", 40},
                       {u"SEL", u"Sel", 30}};
        for (const auto& column : columns)
            grid->addColumn(QString::fromUtf16(column.field), QString::fromUtf16(column.title),
                            column.width);
        grid->column(0).setTitleAlignment(Qt::AlignCenter);
        // SEL is the seventh and last column, so the sheet must end at column F.
        grid->column(6).setVisible(false);
        grid->setDataSet(query.get());
    }
    // The grid goes first because it was given a pointer to the query.
    void cleanup() {
        grid.reset();
        query.reset();
    }

    void writesCellsOfTheirKindUnderFrozenTitles() {
        query->open();
        query->fieldByName(u"VALOR"_s).setDisplayFormat(u"##,###,###0.000"_s);
        // Fewer rows than the whole result are fetched: the export takes them all.
        grid->tableModel()->fetchMore(QModelIndex());
        const QString path = folder.filePath(u"itens.xlsx"_s);
        // Each total names a grid column by its index, then a value and a format. Index 0 lands in
        // A5 and index 2 in C5.
        ui::exportGridToXlsx(*grid, path,
                             {{0, u"Totais"_s, {}},
                              {2, 6003.0, u"##,###,###0.00"_s},
                              {6, 99, {}}}); // a hidden column: left out
        const XlsxReader book(path);
        QVERIFY2(book.failure().isEmpty(), qPrintable(book.failure()));

        // A2 is the first cell that scrolls, which means that row 1 with the titles stays in
        // place.
        QCOMPARE(book.frozenTopLeft(), u"A2"_s);
        const XlsxReader::Cell title = book.cell(u"A1"_s);
        QVERIFY(title.text);
        QCOMPARE(title.value, u"Código"_s);
        QVERIFY(title.bold);
        QCOMPARE(book.cell(u"F1"_s).value, u"Obs"_s);
        QVERIFY(!book.cell(u"G1"_s).exists);

        const XlsxReader::Cell code = book.cell(u"A2"_s);
        QVERIFY(!code.text);
        QCOMPARE(code.value, u"1"_s);
        QCOMPARE(code.numberFormat, u"General"_s);
        QVERIFY(!code.bold);

        // Row 1 holds the titles, so the record with ID n is on row n + 1: B3 belongs to ID 2 and
        // C4 to ID 3.
        const XlsxReader::Cell name = book.cell(u"B3"_s);
        QVERIFY(name.text);
        QCOMPARE(name.value, u"ITEM 2"_s);

        const XlsxReader::Cell value = book.cell(u"C4"_s);
        QVERIFY(!value.text);
        QCOMPARE(value.value.toDouble(), 3001.5);
        // The grid's format ##,###,###0.000 arrives in the workbook's shorter form, with the same
        // grouping and three decimals.
        QCOMPARE(value.numberFormat, u"#,##0.000"_s);

        const XlsxReader::Cell day = book.cell(u"D2"_s);
        QVERIFY(!day.text);
        QCOMPARE(day.value.toDouble(),
                 XlsxReader::dateSerial(QDateTime(QDate(2025, 3, 1), QTime(0, 0))));
        QCOMPARE(day.numberFormat, u"dd/mm/yyyy"_s);

        const XlsxReader::Cell entered = book.cell(u"E3"_s);
        QVERIFY(!entered.text);
        // A time is a fraction of a day, and 2.5 / 24 has no exact binary form. The tolerance of
        // 1e-9 days is less than a tenth of a millisecond.
        QVERIFY2(qAbs(entered.value.toDouble() -
                      XlsxReader::dateSerial(QDateTime(QDate(2025, 3, 2), QTime(2, 30)))) < 1e-9,
                 qPrintable(entered.value));
        QCOMPARE(entered.numberFormat, u"dd/mm/yyyy hh:mm:ss"_s);

        QCOMPARE(book.cell(u"F2"_s).value, u"obs 1"_s);
        // A NULL leaves the cell out altogether instead of writing an empty text.
        QVERIFY(!book.cell(u"F3"_s).exists); // NULL

        // The totals row closes the sheet, in bold.
        QCOMPARE(book.lastRow(), 5);
        const XlsxReader::Cell caption = book.cell(u"A5"_s);
        QVERIFY(caption.text);
        QCOMPARE(caption.value, u"Totais"_s);
        QVERIFY(caption.bold);
        const XlsxReader::Cell total = book.cell(u"C5"_s);
        QVERIFY(!total.text);
        QCOMPARE(total.value.toDouble(), 6003.0);
        // The total brings its own format: two decimals here, against three in the column above
        // it.
        QCOMPARE(total.numberFormat, u"#,##0.00"_s);
        QVERIFY(total.bold);
        QVERIFY(!book.cell(u"B5"_s).exists);
        QVERIFY(!book.cell(u"G5"_s).exists);

        // Widths in characters of the default font, whose digits are 7 pixels wide; the
        // spreadsheet shows trunc((256 * width + trunc(128 / 7)) / 256 * 7) pixels.
        for (int column = 0; column < 6; ++column) {
            // The 18 is trunc(128 / 7) and adds almost half a pixel before the cut. A column of 50
            // pixels is about 7.1429 characters wide, which gives 50.49 and so 50 again.
            const int pixels = int((256 * book.columnWidth(column + 1) + 18) / 256 * 7);
            QCOMPARE(pixels, grid->column(column).width());
        }
    }

    void columnsInTheOrderShown() {
        query->open();
        // Moving a section changes the order shown but not the column's index. Código is still
        // column 0 for the totals, so its caption must follow it to B5.
        grid->horizontalHeader()->moveSection(1, 0); // Nome before Código
        const QString path = folder.filePath(u"ordem.xlsx"_s);
        ui::exportGridToXlsx(*grid, path, {{0, u"Totais"_s, {}}});
        const XlsxReader book(path);
        QVERIFY2(book.failure().isEmpty(), qPrintable(book.failure()));
        QCOMPARE(book.cell(u"A1"_s).value, u"Nome"_s);
        QCOMPARE(book.cell(u"B1"_s).value, u"Código"_s);
        QCOMPARE(book.cell(u"B5"_s).value, u"Totais"_s);
    }

    void failureLeavesNothingHalfWritten_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("longText");
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder that does not exist")
            << u"nao-existe/planilha.xlsx"_s << false << u"Não foi possível criar o arquivo"_s;
        // The test makes a folder of this name first, so no file can be created there.
        QTest::newRow("the name of a folder")
            << u"pasta"_s << false << u"Não foi possível criar o arquivo"_s;
        // Here creation succeeds and the failure comes later, while the contents are written,
        // hence the other message. The file already in place must survive it.
        QTest::newRow("a text longer than a cell holds, over an earlier file")
            << u"anterior.xlsx"_s << true << u"Não foi possível gravar o arquivo"_s;
    }
    void failureLeavesNothingHalfWritten() {
        QFETCH(QString, target);
        QFETCH(bool, longText);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"pasta"_s));
        QFile earlier(dir.filePath(u"anterior.xlsx"_s));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        const QStringList before = entries(QDir(dir.path()));
        if (longText) {
            // The hex text of 20000 zero bytes is 40000 characters long, above the 32767 that an
            // Excel cell can hold. The statement has to be replaced before the query is opened.
            query->setSql({u"SELECT ID, hex(zeroblob(20000)) NOME FROM ITEM ORDER BY ID"_s});
        }
        query->open();

        const QString path = dir.filePath(target);
        // Stays empty if the export does not throw, and the check of the message then fails.
        QString failure;
        try {
            ui::exportGridToXlsx(*grid, path);
        } catch (const Exception& e) {
            failure = e.message();
        }
        QVERIFY2(failure.startsWith(message + u" \""_s + path + u"\": "_s), qPrintable(failure));
        // The same names as before mean that neither a partial workbook nor a temporary file was
        // left. The contents are compared as well, since a listing would not show an overwritten
        // file.
        QCOMPARE(entries(QDir(dir.path())), before);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

private:
    // Supplies the three ITEM records. Members are destroyed in reverse order, so the database
    // outlives any query or grid left standing.
    UiTestDatabase database{3};
    QTemporaryDir folder;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<ui::RecordGrid> grid;
};

QTEST_MAIN(tst_GridXlsxExport)
#include "tst_gridxlsxexport.moc"
