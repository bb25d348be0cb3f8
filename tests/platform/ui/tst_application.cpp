/*
 * Tests the ownership rules of ui::Application: adopted objects still alive are deleted with it in
 * adoption order, and its main window is made once and stays hidden.
 */
#include "Application.h"

#include <QDialog>
#include <QTest>

class tst_Application : public QObject {
    Q_OBJECT

private slots:
    void deletesWhatIsStillOwnedInAdoptionOrder() {
        QStringList deleted;
        auto track = [this, &deleted](QObject* object, const QString& name) {
            object->setObjectName(name);
            // The name is captured by value, so the handler needs nothing from the object being
            // destroyed.
            connect(object, &QObject::destroyed, this, [&deleted, name] { deleted << name; });
            return object;
        };
        {
            ui::Application application;
            auto* first = application.adopt(new QDialog);
            auto* freedEarly = application.adopt(new QDialog);
            auto* module = application.adopt(new QObject);
            track(first, u"first"_qs);
            track(freedEarly, u"freedEarly"_qs);
            track(module, u"module"_qs);
            // An adopted object deleted elsewhere must leave the list, or the application would
            // delete it again at the end of this block.
            delete freedEarly;
            QCOMPARE(application.ownedObjects(), (std::vector<QObject*>{first, module}));
        }
        QCOMPARE(deleted, (QStringList{u"freedEarly"_qs, u"first"_qs, u"module"_qs}));
    }

    void mainWindowIsCreatedOnceAndHidden() {
        ui::Application application;
        QWidget* window = application.mainWindow();
        QCOMPARE(application.mainWindow(), window);
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(tst_Application)
#include "tst_application.moc"
