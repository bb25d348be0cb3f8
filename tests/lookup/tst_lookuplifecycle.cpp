// The shared lookup dialogs from load to LibExit: created hidden in the load order before
// the error dialog and the data module, and freed in that same order, each library-wide
// reference cleared before its object goes.

#include "DataModuleLibrary.h"
#include "ErrorDialog.h"
#include "Library.h"
#include "PesquisaGlobal.h"
#include "PesquisaGlobal2.h"
#include "PesquisaGlobal5.h"
#include "PesquisaGlobal5Report.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the shared dialogs at both ends of a Library's life: one slot reads the names of the
// objects the application owns right after construction, the other records the order in which
// LibExit destroys them. Each slot builds its own Library first, so the global references are set
// before they are read. The second slot folds destruction order and reference state into one list
// of strings, so a failed comparison shows which object broke the rule.
class tst_LookupLifecycle : public QObject {
    Q_OBJECT

private slots:
    void createdAtLoadInOrderAndHidden() {
        Library library;
        QVERIFY(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 &&
                F_PesquisaGlobal5Report);
        QStringList owned;
        for (const QObject* object : library.application().ownedObjects())
            owned << object->objectName();
        QCOMPARE(owned,
                 (QStringList{u"F_PesquisaGlobal"_s, u"F_PesquisaGlobal2"_s, u"F_PesquisaGlobal5"_s,
                              u"F_PesquisaGlobal5Report"_s, u"F_Erro"_s, u"DataModule_Library"_s}));
        for (const QWidget* dialog : std::initializer_list<const QWidget*>{
                 F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report})
            QVERIFY(!dialog->isVisible());
        // The multi-select dialog starts with its defaults.
        QCOMPARE(F_PesquisaGlobal5Report->parametrosPesquisa.DefaultOperator.toInt(), 3);
    }

    void libExitFreesInLoadOrderClearingEachReferenceFirst() {
        Library library;
        QStringList freed;
        // Appends the object's name to freed when its destroyed signal fires. cleared has to be
        // evaluated inside the signal: after LibExit a reference would read null whichever step
        // came first. A reference still set adds a suffix to the name, which makes the final
        // comparison fail.
        auto watch = [&](QObject* object, const QString& name,
                         const std::function<bool()>& cleared) {
            // name and cleared are captured by copy because they are parameters of watch, which
            // has returned by the time the signal fires.
            connect(object, &QObject::destroyed, this, [&freed, name, cleared] {
                freed << (cleared() ? name : name + u" (reference still set)"_s);
            });
        };
        watch(F_PesquisaGlobal, u"F_PesquisaGlobal"_s, [] { return !F_PesquisaGlobal; });
        watch(F_PesquisaGlobal2, u"F_PesquisaGlobal2"_s, [] { return !F_PesquisaGlobal2; });
        watch(F_PesquisaGlobal5, u"F_PesquisaGlobal5"_s, [] { return !F_PesquisaGlobal5; });
        watch(F_PesquisaGlobal5Report, u"F_PesquisaGlobal5Report"_s,
              [] { return !F_PesquisaGlobal5Report; });
        watch(F_Erro, u"F_Erro"_s, [] { return !F_Erro; });
        watch(DataModule_Library, u"DataModule_Library"_s, [] { return !DataModule_Library; });
        library.LibExit();
        QCOMPARE(freed,
                 (QStringList{u"F_PesquisaGlobal"_s, u"F_PesquisaGlobal2"_s, u"F_PesquisaGlobal5"_s,
                              u"F_PesquisaGlobal5Report"_s, u"F_Erro"_s, u"DataModule_Library"_s}));
        QVERIFY(library.application().ownedObjects().empty());
    }
};

QTEST_MAIN(tst_LookupLifecycle)
#include "tst_lookuplifecycle.moc"
