// Where the lookup dialogs open: every showing where the first one was, centred or at the
// designed place. Under a window manager the frame is known only once the window has been
// decorated, so a dialog placed by its frame opened lower from its second showing on;
// offscreen there is no frame and this runs as a plain check of the placement. The ctest
// entry tst_lookupplacement_wm runs it on a virtual X server with a window manager.

#include "LookupTestDatabase.h"
#include "ModalDriver.h"
#include "PesquisaGlobal.h"
#include "PesquisaGlobal2.h"
#include "PesquisaGlobal5.h"
#include "PesquisaGlobal5Report.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

const QString warehouses = u"SELECT CODIGO_ALMOXARIFADO, NOME FROM KORVA_MAT.ALMOXARIFADO"_s;

enum class Lookup { Basic, Operator2, Operator5, MultiSelect };

} // namespace

Q_DECLARE_METATYPE(Lookup)

namespace {

// Whether the window system decorates windows: only then is there a frame to misplace by.
bool underWindowManager() {
    return QGuiApplication::platformName() == u"xcb"_s;
}

} // namespace

class tst_LookupPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(database.isValid(), qPrintable(database.failure()));
        basic = std::make_unique<TF_PesquisaGlobal>();
        operator2 = std::make_unique<TF_PesquisaGlobal2>();
        operator5 = std::make_unique<TF_PesquisaGlobal5>();
        multiSelect = std::make_unique<TF_PesquisaGlobal5Report>();
    }
    void cleanupTestCase() {
        basic.reset();
        operator2.reset();
        operator5.reset();
        multiSelect.reset();
    }
    void cleanup() { QCOMPARE(modal::takeFailures().join(u" | "_s), QString()); }

    void everyShowingOpensWhereTheFirstDid_data() {
        QTest::addColumn<Lookup>("lookup");
        QTest::addColumn<bool>("centred");
        QTest::newRow("F_PesquisaGlobal") << Lookup::Basic << true;
        QTest::newRow("F_PesquisaGlobal2") << Lookup::Operator2 << true;
        QTest::newRow("F_PesquisaGlobal5") << Lookup::Operator5 << false;
        QTest::newRow("F_PesquisaGlobal5Report") << Lookup::MultiSelect << false;
    }
    void everyShowingOpensWhereTheFirstDid() {
        QFETCH(Lookup, lookup);
        QFETCH(bool, centred);
        QList<QRect> placed;
        QString frame;
        for (int showing = 1; showing <= 3; ++showing) {
            modal::whenShown([&](QWidget* window) {
                // Asked of the window system, not of the widget's cached frame.
                if (underWindowManager() &&
                    !QTest::qWaitFor(
                        [window] { return !window->windowHandle()->frameMargins().isNull(); },
                        10000))
                    frame = u"the window manager did not decorate the dialog"_s;
                placed << window->geometry();
                if (showing == 1)
                    modal::savePicture(window, u"placement"_s);
                static_cast<QDialog*>(window)->reject();
            });
            open(lookup);
            QVERIFY(!modal::hasPendingActions());
        }
        QCOMPARE(frame, QString());
        QCOMPARE(placed.size(), 3);
        QCOMPARE(placed.at(1), placed.at(0));
        QCOMPARE(placed.at(2), placed.at(0));
        if (centred) {
            const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
            QVERIFY2((placed.at(0).center() - centre).manhattanLength() <= 2,
                     qPrintable(u"centre %1,%2"_s.arg(placed.at(0).center().x())
                                    .arg(placed.at(0).center().y())));
        } else {
            QCOMPARE(placed.at(0).topLeft(), QPoint(209, 128));
        }
    }

private:
    void open(Lookup lookup) {
        switch (lookup) {
        case Lookup::Basic:
            basic->Query.clearSql();
            basic->Query.addSql(warehouses);
            basic->ResultField = 1;
            basic->WordSearch = false;
            basic->Open();
            break;
        case Lookup::Operator2:
            operator2->Open(warehouses, 1, 2, 1, pgWordSearch);
            break;
        case Lookup::Operator5:
            operator5->Open(warehouses, 1, 2, 1, pgWordSearch, QString());
            break;
        case Lookup::MultiSelect:
            multiSelect->parametrosPesquisa.Sql = warehouses;
            multiSelect->Open();
            break;
        }
    }

    LookupTestDatabase database;
    std::unique_ptr<TF_PesquisaGlobal> basic;
    std::unique_ptr<TF_PesquisaGlobal2> operator2;
    std::unique_ptr<TF_PesquisaGlobal5> operator5;
    std::unique_ptr<TF_PesquisaGlobal5Report> multiSelect;
};

QTEST_MAIN(tst_LookupPlacement)
#include "tst_lookupplacement.moc"
