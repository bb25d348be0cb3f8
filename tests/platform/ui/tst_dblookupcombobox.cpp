// The data-aware lookup combo: the list of its source's rows, the key matched numerically,
// the shown text (display formats included), a key without a row, the key kept while the
// source closes and reopens, choosing rows with the keyboard, and the changed event.

#include "DBLookupComboBox.h"
#include "Fonts.h"
#include "ModalDriver.h"
#include "Query.h"
#include "UiTestDatabase.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Colours with a NUMBER key, which the engine reads as a float.
const QString coresSql = u"SELECT CODIGO, NOME FROM COR ORDER BY NOME"_s;
// Items with an INTEGER key.
const QString itensSql = u"SELECT ID, NOME, VALOR FROM ITEM WHERE ID <= 5 ORDER BY ID"_s;

} // namespace

// One database serves all tests of the class, while each test gets its own window, combo and
// closed query. A test that changes the COR table must therefore put it back, because later tests
// count on its four rows.
class tst_DBLookupComboBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        for (const QString& sql :
             {u"CREATE TABLE COR (CODIGO NUMBER, NOME TEXT)"_s,
              u"INSERT INTO COR VALUES (1, 'AZUL'), (2, 'BRANCO'), (3, 'CINZA'), (10, 'VERDE')"_s})
            QCOMPARE(database.exec(sql), QString());
    }

    void init() {
        window = std::make_unique<QWidget>();
        window->setFont(ui::defaultScreenFont());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(new QLabel(u"Cor"_s, window.get()));
        combo = new ui::DBLookupComboBox(u"DBLookupComboBox1"_s, window.get());
        layout->addWidget(combo);
        // The query finds its database by this name, the one UiTestDatabase gives the engine.
        query = std::make_unique<db::Query>(u"Data_Base"_s);
        useList(coresSql, u"CODIGO"_s, u"NOME"_s);
    }
    void cleanup() {
        // Here the combo goes before its source. The opposite order is tested in
        // closedOrMissingSourceGivesAnEmptyList().
        window.reset();
        query.reset();
    }

    void listShowsEveryRowOfTheSource() {
        query->open();
        QCOMPARE(items(), (QStringList{u"AZUL"_s, u"BRANCO"_s, u"CINZA"_s, u"VERDE"_s}));
        // Nothing is chosen until a key is.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->text(), QString());
        QVERIFY(combo->keyValue().isNull());
    }

    void keyShowsItsRow_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("listField");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("text");
        // The key's type and the column's type need not agree: integer 3 must find the row whose
        // key the engine reads as 3.0, and the other way round.
        QTest::newRow("float column, integer key")
            << coresSql << u"CODIGO"_s << u"NOME"_s << QVariant(3) << u"CINZA"_s;
        QTest::newRow("float column, float key")
            << coresSql << u"CODIGO"_s << u"NOME"_s << QVariant(10.0) << u"VERDE"_s;
        QTest::newRow("integer column, integer key")
            << itensSql << u"ID"_s << u"NOME"_s << QVariant(3) << u"ITEM 3"_s;
        QTest::newRow("integer column, float key")
            << itensSql << u"ID"_s << u"NOME"_s << QVariant(3.0) << u"ITEM 3"_s;
        QTest::newRow("text key") << coresSql << u"NOME"_s << u"NOME"_s << QVariant(u"BRANCO"_s)
                                  << u"BRANCO"_s;
        QTest::newRow("field names in another case")
            << coresSql << u"codigo"_s << u"nome"_s << QVariant(2) << u"BRANCO"_s;
        QTest::newRow("key without a row")
            << coresSql << u"CODIGO"_s << u"NOME"_s << QVariant(99) << QString();
        // Matching by number must not become matching by rounding: 2.5 finds neither 2 nor 3.
        QTest::newRow("near a key is not the key")
            << coresSql << u"CODIGO"_s << u"NOME"_s << QVariant(2.5) << QString();
        // A key field that the source lacks behaves like a key without a row: nothing is shown and
        // nothing fails.
        QTest::newRow("unknown key field")
            << coresSql << u"SEM_CAMPO"_s << u"NOME"_s << QVariant(2) << QString();
    }
    void keyShowsItsRow() {
        QFETCH(QString, sql);
        QFETCH(QString, keyField);
        QFETCH(QString, listField);
        QFETCH(QVariant, key);
        QFETCH(QString, text);
        useList(sql, keyField, listField);
        query->open();
        combo->setKeyValue(key);
        QCOMPARE(combo->text(), text);
        // An expected empty text stands for "no row found", so the index must be -1 in just those
        // cases.
        QCOMPARE(combo->currentIndex() >= 0, !text.isEmpty());
        // The key is kept as given, with or without a row.
        QCOMPARE(combo->keyValue(), key);
        // Set before the opening, it shows once the rows come.
        query->close();
        // The key is cleared first, so that setting it again on the closed source is a real change
        // and not a repeat of the key already held.
        combo->setKeyValue(QVariant());
        combo->setKeyValue(key);
        query->open();
        QCOMPARE(combo->text(), text);
    }

    void textIsTheListFieldAsItDisplays() {
        useList(itensSql, u"ID"_s, u"VALOR"_s);
        // The display format is set by the after-open event, after the list has its rows.
        query->setAfterOpen(
            [](db::Query& q) { q.fieldByName(u"VALOR"_s).setDisplayFormat(u",0.00"_s); });
        query->open();
        combo->setKeyValue(3);
        QCOMPARE(combo->text(), u"3.001,50"_s);
        QCOMPARE(combo->itemText(0), u"1.000,50"_s);
    }

    void reopeningKeepsTheKeyAndShowsTheNewRow() {
        query->open();
        combo->setKeyValue(3);
        QCOMPARE(combo->text(), u"CINZA"_s);
        // The row changes behind the open query's back, so the new name is expected only after
        // closing and opening again.
        QCOMPARE(database.exec(u"UPDATE COR SET NOME = 'AMARELO' WHERE CODIGO = 3"_s), QString());

        query->close();
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->text(), QString());
        QCOMPARE(combo->keyValue(), QVariant(3));

        // The row moved to the top of the list.
        query->open();
        QCOMPARE(combo->text(), u"AMARELO"_s);
        // The list is ordered by name and AMARELO sorts before AZUL, so the row goes from index 2
        // to 0. A combo that kept the index instead of the key would now show another colour.
        QCOMPARE(combo->currentIndex(), 0);

        // Gone from the result: nothing shown, the key stays for the next opening.
        QCOMPARE(database.exec(u"DELETE FROM COR WHERE CODIGO = 3"_s), QString());
        query->close();
        query->open();
        QCOMPARE(combo->text(), QString());
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->keyValue(), QVariant(3));

        // This shows that the kept key finds its row again, and it also restores the table for the
        // tests that follow.
        QCOMPARE(database.exec(u"INSERT INTO COR VALUES (3, 'CINZA')"_s), QString());
        query->close();
        query->open();
        QCOMPARE(combo->text(), u"CINZA"_s);
    }

    void closedOrMissingSourceGivesAnEmptyList() {
        QCOMPARE(combo->count(), 0);
        query->open();
        QCOMPARE(combo->count(), 4);
        query->close();
        QCOMPARE(combo->count(), 0);
        query->open();
        combo->setKeyValue(1);
        // The source is destroyed while the combo still uses it. The combo must drop its pointer
        // and its rows, yet keep the key as it does after a plain close.
        query.reset();
        QCOMPARE(combo->listSource(), nullptr);
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->text(), QString());
        QCOMPARE(combo->keyValue(), QVariant(1));
    }

    void operatorChoosesWithTheKeyboard_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("keys"); // D down, U up, anything else typed
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("changes");
        // The expected keys are floats because a chosen key is read from the row, and CODIGO comes
        // as a float.
        QTest::newRow("down") << 1 << u"D"_s << QVariant(2.0) << u"BRANCO"_s << 1;
        QTest::newRow("up") << 3 << u"U"_s << QVariant(2.0) << u"BRANCO"_s << 1;
        // Each step is a choice of its own, so two presses give two changed events.
        QTest::newRow("down twice") << 1 << u"DD"_s << QVariant(3.0) << u"CINZA"_s << 2;
        // A typed letter jumps to the text starting with it, whatever its case: v finds VERDE.
        QTest::newRow("typed start of a text") << 1 << u"v"_s << QVariant(10.0) << u"VERDE"_s << 1;
        // There is no row to move to, so the key stays and no event is sent.
        QTest::newRow("down on the last row") << 10 << u"D"_s << QVariant(10) << u"VERDE"_s << 0;
        // From no choice, the first press selects the first row. A `from` of 0 means that no key
        // is set.
        QTest::newRow("down with no key chosen") << 0 << u"D"_s << QVariant(1.0) << u"AZUL"_s << 1;
    }
    void operatorChoosesWithTheKeyboard() {
        QFETCH(int, from);
        QFETCH(QString, keys);
        QFETCH(QVariant, key);
        QFETCH(QString, text);
        QFETCH(int, changes);
        query->open();
        if (from)
            combo->setKeyValue(from);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        combo->setFocus();
        // The spy starts after the first key is set, so it counts only what the keyboard causes.
        QSignalSpy changed(combo, &ui::DBLookupComboBox::changed);
        for (const QChar c : keys) {
            if (c == u'D')
                QTest::keyClick(combo, Qt::Key_Down);
            else if (c == u'U')
                QTest::keyClick(combo, Qt::Key_Up);
            else
                QTest::keyClick(combo, c.toLatin1());
        }
        QCOMPARE(combo->keyValue(), key);
        QCOMPARE(combo->text(), text);
        QCOMPARE(changed.count(), changes);
        // The source's current row is the combo's business no more than anyone's.
        QCOMPARE(query->recNo(), 1);
    }

    void changedTellsEveryNewKey() {
        query->open();
        QSignalSpy changed(combo, &ui::DBLookupComboBox::changed);
        combo->setKeyValue(2);
        QCOMPARE(changed.count(), 1);
        // 2.0 is the same key as 2 by number, so it is not a change and the count stays at 1.
        combo->setKeyValue(2.0);
        QCOMPARE(changed.count(), 1);
        // A key without a row is still a new key and is told, although the shown text becomes
        // empty.
        combo->setKeyValue(99);
        QCOMPARE(changed.count(), 2);
        // Closing and opening keep the key and so must send nothing. The third event counted below
        // comes from clearing the key alone.
        query->close();
        query->open();
        combo->setKeyValue(QVariant());
        QCOMPARE(changed.count(), 3);
        QCOMPARE(combo->text(), QString());
    }

    void pictures() {
        query->open();
        combo->setKeyValue(3);
        window->resize(220, 70);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        modal::savePicture(window.get(), u"DBLookupComboBox"_s);
        combo->showPopup();
        // The list opens in a window of its own, which a picture of the main window does not
        // include, so it is saved separately.
        QWidget* popup = combo->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        modal::savePicture(popup, u"DBLookupComboBox-list"_s);
        combo->hidePopup();
    }

private:
    // Sets up the list without opening the query. init() calls it with the colours, and a test
    // that needs another list calls it again before opening.
    void useList(const QString& sql, const QString& keyField, const QString& listField) {
        query->setSql({sql});
        combo->setListSource(query.get());
        combo->setKeyField(keyField);
        combo->setListField(listField);
    }
    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    // Declared first and so destroyed last: a query still alive when the class ends goes before
    // the database it reads.
    UiTestDatabase database{20};
    std::unique_ptr<QWidget> window;
    ui::DBLookupComboBox* combo = nullptr;
    std::unique_ptr<db::Query> query;
};

QTEST_MAIN(tst_DBLookupComboBox)
#include "tst_dblookupcombobox.moc"
