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
        grid.setColumnHidden(1, true);

        format::RegionalSettings& settings = format::RegionalSettings::global();
        const QChar saved = settings.decimalSeparator;
        settings.decimalSeparator = decimalSeparator;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        ui::writeGridCsv(grid, out);
        settings.decimalSeparator = saved;
        QCOMPARE(out.data().left(3), QByteArray("\xEF\xBB\xBF"));
        QCOMPARE(QString::fromUtf8(out.data().mid(3)), expected);
    }
};

QTEST_MAIN(tst_GridCsvExport)
#include "tst_gridcsvexport.moc"
