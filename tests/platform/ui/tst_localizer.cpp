/*
 * Loads small translation files into ui::Localizer and reads the texts back through the free
 * function ui::suiteText(). A lookup gives the translation from the active localizer's chosen
 * language, or else the built-in text passed by the caller. The tests cover the choice of
 * language, the effect of inactive and destroyed localizers, and files that cannot be loaded.
 */
#include "Exception.h"
#include "Localizer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_Localizer : public QObject {
    Q_OBJECT

private slots:
    void selectsTheLanguageAtIndexClampedToTheLast_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        // Languages are numbered from 0 in file order. The sample also holds a comment line, blank
        // lines, and spaces around the equals sign and value that must not end up in the text.
        const QByteArray three = "; widget suite texts\n"
                                 "[Portuguese]\nDateEditToday=Hoje\n\n"
                                 "[Spanish]\nDateEditToday = Hoy \n"
                                 "[English]\nDateEditToday=Today\n";
        QTest::newRow("three languages, index 1") << three << 1 << u"Hoy"_qs;
        QTest::newRow("three languages, index 0") << three << 0 << u"Hoje"_qs;
        // Index 7 falls back to 2, the last of the three. In the next row, index 1 falls back to 0
        // for the same reason.
        QTest::newRow("index beyond the last") << three << 7 << u"Today"_qs;
        QTest::newRow("one language")
            << QByteArray("[Español]\nDateEditToday=Hoy\n") << 1 << u"Hoy"_qs;
        // Both languages lack the key, so the caller's own text comes back.
        QTest::newRow("key missing in the language")
            << QByteArray("[A]\nOther=x\n[B]\nOther=y\n") << 1 << u"Today (built-in)"_qs;
    }
    void selectsTheLanguageAtIndexClampedToTheLast() {
        QFETCH(QByteArray, content);
        QFETCH(int, index);
        QFETCH(QString, expected);
        const QString path = write(content);

        ui::Localizer localizer;
        localizer.loadFromFile(path);
        localizer.setLanguageIndex(index);
        localizer.setActive(true);
        QCOMPARE(ui::suiteText(u"DateEditToday"_qs, u"Today (built-in)"_qs), expected);
    }

    void inactiveLocalizerLeavesBuiltInTexts() {
        ui::Localizer localizer;
        localizer.loadFromFile(write("[Portuguese]\nDateEditToday=Hoje\n"));
        QVERIFY(!localizer.isActive());
        QCOMPARE(ui::suiteText(u"DateEditToday"_qs, u"Today"_qs), u"Today"_qs);
        {
            // This one is active but has no file, and it is gone before the lookup. The outer
            // localizer is loaded yet was never activated, so it must not step in.
            ui::Localizer other;
            other.setActive(true);
        }
        QCOMPARE(ui::suiteText(u"DateEditToday"_qs, u"Today"_qs), u"Today"_qs);
    }

    void unreadableFilesAreReported_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder in its place") << u"folder"_qs;
        QTest::newRow("line without equals sign") << u"bad line"_qs;
        QTest::newRow("text before any language") << u"no section"_qs;
        QTest::newRow("not UTF-8") << u"latin1"_qs;
    }
    void unreadableFilesAreReported() {
        QFETCH(QString, kind);
        QString path;
        if (kind == u"folder"_qs) {
            path = dir.filePath(u"traducaodevexpress.ini"_qs);
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"bad line"_qs) {
            path = write("[Portuguese]\nDateEditToday\n");
        } else if (kind == u"no section"_qs) {
            path = write("DateEditToday=Hoje\n");
        } else {
            // The byte EA would start a longer sequence in UTF-8, but the plain letter after it
            // cannot continue one.
            path = write("[Portugu\xeas]\nA=b\n");
        }
        ui::Localizer localizer;
        try {
            localizer.loadFromFile(path);
            QFAIL("loading should have failed");
        } catch (const Exception& e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        // A failed load must leave no language behind, not even one read before the bad line.
        QVERIFY(localizer.languages().isEmpty());
    }

private:
    QString write(const QByteArray& content) {
        // The counter gives each file a new name, because the folder is shared by all tests of the
        // run.
        const QString path = dir.filePath(u"t%1.ini"_qs.arg(++files));
        QFile file(path);
        // QVERIFY cannot be used here, as it returns without a value and this function must return
        // a path.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    QTemporaryDir dir;
    int files = 0;
};

QTEST_MAIN(tst_Localizer)
#include "tst_localizer.moc"
