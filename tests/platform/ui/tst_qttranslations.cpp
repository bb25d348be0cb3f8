// Qt's own texts in the language the host hands over: the print dialog and the calendar.

#include "DateEdit.h"
#include "ModalDriver.h"
#include "PrintDialog.h"
#include "QtTranslations.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_QtTranslations : public QObject {
    Q_OBJECT

private slots:
    // The operator's desktop may be in any language; the host's choice counts.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void qtTextsFollowTheLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("print");
        QTest::addColumn<QLocale::Language>("calendar");
        QTest::newRow("Portuguese") << 1 << u"Imprimir"_s << QLocale::Portuguese;
        QTest::newRow("Spanish") << 2 << u"Imprimir"_s << QLocale::Spanish;
        QTest::newRow("English") << 3 << u"Print"_s << QLocale::English;
        QTest::newRow("none set") << 0 << u"Print"_s << QLocale::Portuguese;
    }
    void qtTextsFollowTheLanguage() {
        QFETCH(int, language);
        QFETCH(QString, print);
        QFETCH(QLocale::Language, calendar);
        ui::QtTranslations translations;
        translations.setLanguage(language);
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), print);
        QCOMPARE(ui::QtTranslations::interfaceLocale().language(), calendar);

        ui::DateEdit date(u"TarvikDateTimeEdit1"_s, nullptr);
        date.setDate(QDate(2026, 2, 10));
        date.show();
        QVERIFY(QTest::qWaitForWindowExposed(&date));
        date.dropDown();
        auto* shown = date.findChild<QCalendarWidget*>();
        QVERIFY(shown);
        QCOMPARE(shown->locale().language(), calendar);
        shown->window()->close();
    }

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
        modal::whenShown([&](QWidget* window) {
            title = window->windowTitle();
            modal::savePicture(window, u"print-dialog"_s);
            window->close();
        });
        QVERIFY(!dialog.execute(nullptr));
        QCOMPARE(modal::takeFailures(), QStringList());
        QCOMPARE(title, u"Imprimir"_s);
    }
};

QTEST_MAIN(tst_QtTranslations)
#include "tst_qttranslations.moc"
