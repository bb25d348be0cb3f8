// Qt's own texts in the language the host hands over: the print dialog, the calendar and the
// file dialog's types.

#include "DateEdit.h"
#include "ModalDriver.h"
#include "PrintDialog.h"
#include "QtTranslations.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_QtTranslations : public QObject {
    Q_OBJECT

private slots:
    // The operator's desktop may be in any language; the host's choice counts.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale is shared by the whole process, so the system's is put back after each
    // test.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void qtTextsFollowTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("print");
        QTest::addColumn<QLocale::Language>("calendar");
        QTest::addColumn<QString>("folder"); // the file dialog's type of a folder
        QTest::newRow("Portuguese") << 1 << u"Imprimir"_s << QLocale::Portuguese << u"Pasta"_s;
        // Print has the same translation in Spanish and Portuguese. The type of a folder, Carpeta
        // against Pasta, tells the two apart.
        QTest::newRow("Spanish") << 2 << u"Imprimir"_s << QLocale::Spanish << u"Carpeta"_s;
        QTest::newRow("English") << 3 << u"Print"_s << QLocale::English << u"Folder"_s;
        // With 0, Qt's texts stay in their English source form while the interface locale, and
        // with it the calendar, is still Portuguese.
        QTest::newRow("none set") << 0 << u"Print"_s << QLocale::Portuguese << u"Folder"_s;
    }
    void qtTextsFollowTheLanguage() {
        QFETCH(int, language);
        QFETCH(QString, print);
        QFETCH(QLocale::Language, calendar);
        QFETCH(QString, folder);
        ui::QtTranslations translations;
        translations.setLanguage(language);
        // Asks the installed translators directly, so no print dialog has to be opened.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), print);
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), folder);
        QCOMPARE(ui::QtTranslations::interfaceLocale().language(), calendar);

        ui::DateEdit date(u"TarvikDateTimeEdit1"_s, nullptr);
        date.setDate(QDate(2026, 2, 10));
        date.show();
        QVERIFY(QTest::qWaitForWindowExposed(&date));
        date.dropDown();
        // The calendar is looked for after dropDown(), once it is on the screen, and has to be a
        // descendant of the date edit.
        auto* shown = date.findChild<QCalendarWidget*>();
        QVERIFY(shown);
        QCOMPARE(shown->locale().language(), calendar);
        // Closes the window holding the calendar before the date edit goes out of scope.
        shown->window()->close();
    }

    // The translation holds while the object lives. Leaving the inner scope must bring the source
    // text back, or later tests would start in Portuguese.
    void removedWithTheObject() {
        {
            ui::QtTranslations translations;
            translations.setLanguage(1);
            QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), u"Imprimir"_s);
        }
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), u"Print"_s);
    }

    void printDialogSpeaksPortuguese() {
        ui::QtTranslations translations;
        translations.setLanguage(1);
        ui::PrintDialog dialog(u"ppPrintDialog"_s, nullptr);
        QString title;
        // The title is copied while the dialog is open and compared once execute() has returned.
        modal::whenShown([&](QWidget* window) {
            title = window->windowTitle();
            modal::savePicture(window, u"print-dialog"_s);
            window->close();
        });
        // Closing the window counts as cancelling, so execute() returns false.
        QVERIFY(!dialog.execute(nullptr));
        QCOMPARE(modal::takeFailures(), QStringList());
        QCOMPARE(title, u"Imprimir"_s);
    }
};

QTEST_MAIN(tst_QtTranslations)
#include "tst_qttranslations.moc"
