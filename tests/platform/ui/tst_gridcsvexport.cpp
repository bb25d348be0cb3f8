/*
 * Writes small table views to a memory buffer with ui::writeGridCsv() and compares the bytes with
 * the expected CSV. One test covers the layout: the title line, hidden columns, quoting, and a
 * column separator that depends on the global decimal separator. The other covers single texts
 * that a spreadsheet could take for a formula. Both skip the three bytes of the UTF-8 mark before
 * comparing the text.
 */
#include "GridCsvExport.h"
#include "RegionalSettings.h"

#include <QBuffer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

class tst_GridCsvExport : public QObject {
    Q_OBJECT

private slots:
    void writesWhatTheGridShows_data() {
        QTest::addColumn<QChar>("decimalSeparator");
        QTest::addColumn<QString>("expected");
        // With semicolons between columns, 1.234,50 needs no quotes. With commas it does, as the
        // next row shows. The supplier's name is quoted in both, since it holds quotes, which are
        // doubled inside.
        QTest::newRow("comma decimals: semicolons")
            << QChar(u',')
            << u"Nota;Fornecedor\r\n1.234,50;\"A;B \"\"Ltda\"\"\"\r\n7;Açoforte\r\n"_qs;
        QTest::newRow("point decimals: commas")
            << QChar(u'.')
            << u"Nota,Fornecedor\r\n\"1.234,50\",\"A;B \"\"Ltda\"\"\"\r\n7,Açoforte\r\n"_qs;
    }
    void writesWhatTheGridShows() {
        QFETCH(QChar, decimalSeparator);
        QFETCH(QString, expected);
        QStandardItemModel model(0, 3);
        model.setHorizontalHeaderLabels({u"Nota"_qs, u"Oculta"_qs, u"Fornecedor"_qs});
        model.appendRow({new QStandardItem(u"1.234,50"_qs), new QStandardItem(u"x"_qs),
                         new QStandardItem(u"A;B \"Ltda\""_qs)});
        model.appendRow({new QStandardItem(u"7"_qs), new QStandardItem(u"y"_qs),
                         new QStandardItem(u"Açoforte"_qs)});
        QTableView grid;
        grid.setModel(&model);
        // The middle column stays in the model but must be missing from both the titles and the
        // rows.
        grid.setColumnHidden(1, true);

        format::RegionalSettings& settings = format::RegionalSettings::global();
        const QChar saved = settings.decimalSeparator;
        // The writer reads this global setting, so it must be changed before the call. It is put
        // back before the comparisons, because a failing QCOMPARE leaves the function at once and
        // would carry the change into later tests.
        settings.decimalSeparator = decimalSeparator;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ui::writeGridCsv(grid, out);
        settings.decimalSeparator = saved;
        QCOMPARE(out.data().left(3), QByteArray("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(out.data().mid(3)), expected);
    }

    // A spreadsheet opening the file must show these as they are, never run them.
    void textThatAFormulaWouldStartIsInert_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        // Such a text gets an apostrophe in front and is put in quotes, even when it holds no
        // separator.
        QTest::newRow("equals") << u"=HYPERLINK(\"http://x\")"_qs
                                << u"\"'=HYPERLINK(\"\"http://x\"\")\""_qs;
        QTest::newRow("plus") << u"+1+cmd"_qs << u"\"'+1+cmd\""_qs;
        QTest::newRow("minus") << u"-2+3+cmd|' /C calc'!A0"_qs << u"\"'-2+3+cmd|' /C calc'!A0\""_qs;
        QTest::newRow("at") << u"@SUM(A1)"_qs << u"\"'@SUM(A1)\""_qs;
        QTest::newRow("tab") << u"\t=1"_qs << u"\"'\t=1\""_qs;
        // A leading sign alone does not make a text a formula if the whole reads as a number. This
        // row needs the decimal comma to be in force: with a point the columns are parted by
        // commas and the text would be quoted.
        QTest::newRow("negative number stays a number") << u"-1.234,50"_qs << u"-1.234,50"_qs;
        QTest::newRow("signed integer stays a number") << u"+7"_qs << u"+7"_qs;
        QTest::newRow("plain text untouched") << u"Açoforte - Ltda"_qs << u"Açoforte - Ltda"_qs;
        // Two points with single digits between them do not make a number, so this text is marked
        // although it holds only digits, points and a sign.
        QTest::newRow("minus with a non-number") << u"-1.2.3"_qs << u"\"'-1.2.3\""_qs;
    }
    void textThatAFormulaWouldStartIsInert() {
        QFETCH(QString, shown);
        QFETCH(QString, written);
        QStandardItemModel model(0, 1);
        model.setHorizontalHeaderLabels({u"Texto"_qs});
        model.appendRow(new QStandardItem(shown));
        QTableView grid;
        grid.setModel(&model);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ui::writeGridCsv(grid, out);
        QCOMPARE(QString::fromUtf8(out.data().mid(3)), u"Texto\r\n"_qs + written + u"\r\n"_qs);
    }
};

QTEST_MAIN(tst_GridCsvExport)
#include "tst_gridcsvexport.moc"
