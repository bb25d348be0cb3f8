/*
 * Checks what the error dialog shows, stores and copies for an error, and how it can be closed.
 * Test errors come from provoke, which runs a statement the server refuses, or are built from a
 * text. Each test that shows the dialog first queues a callback with modal::whenShown, since
 * Translate blocks until the dialog closes; the callback inspects the open dialog and then closes
 * it. The tests share one dialog and one database object, whose handle serves both the provoked
 * statements and the dialog's own message query.
 */
#include "Database.h"
#include "EDatabaseError.h"
#include "ErpTestDatabase.h"
#include "ErrorDialog.h"
#include "ModalDriver.h"
#include "PopupMenu.h"
#include "Query.h"
#include "SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QWindow>

// The error dialog's ordinary road against a demo ERP database: the server's wording of real
// server errors, the technical message, the clipboard copy and the ways out of the dialog.
class tst_ErrorDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(erpDatabase.isValid(), qPrintable(erpDatabase.failure()));
        host = erpDatabase.connect(u"host"_qs);
        QVERIFY2(host.isOpen(), qPrintable(erpDatabase.failure()));
        // Queries find this object by its name Data_Base, so it needs an open connection before
        // provoke or Translate is used.
        dataBase.setHandle(&host);
        F_Erro = new TF_Erro;
    }
    // A failure collected by the modal driver and not yet taken by the test itself makes the test
    // fail here.
    void cleanup() { QCOMPARE(modal::takeFailures().join(u" | "_qs), QString()); }

    void cleanupTestCase() {
        delete F_Erro;
        F_Erro = nullptr;
        // The object holds a pointer to the host member, so it is detached once the dialog no
        // longer needs it.
        dataBase.setHandle(nullptr);
    }

    void borderlessDialogWithItsControls() {
        QVERIFY(F_Erro->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(F_Erro->windowTitle(), u"Mensagem"_qs);
        QCOMPARE(F_Erro->size(), QSize(479, 208));
        QCOMPARE(F_Erro->Image2->geometry(), QRect(164, 14, 53, 57));
        QCOMPARE(F_Erro->Memo1->geometry(), QRect(159, 71, 305, 90));
        QCOMPARE(F_Erro->SpeedButton1->geometry(), QRect(270, 169, 100, 25));
        QCOMPARE(F_Erro->SpeedButton1->text(), u"&OK"_qs);
        QVERIFY(F_Erro->Memo1->isReadOnly());
        QCOMPARE(F_Erro->Memo1->frameShape(), QFrame::NoFrame);
        QCOMPARE(F_Erro->PopupMenu1->actions(),
                 (QList<QAction*>{F_Erro->Copiarinformaestcnicas1, F_Erro->Fechar1}));
        QCOMPARE(F_Erro->Copiarinformaestcnicas1->text(), u"Copiar informações técnicas"_qs);
        // The action's text carries its shortcut after a tab, so only the part before the tab is
        // compared.
        QCOMPARE(F_Erro->Fechar1->text().section(u'\t', 0, 0), u"Fechar"_qs);
        QCOMPARE(ui::PopupMenu::shortCutOf(F_Erro->Fechar1), QKeySequence(Qt::Key_Return));
    }

    // An application error shows its own text without the ORA- code or the lines that follow,
    // while other errors show unchanged. The expected wording of the unchanged ones is left empty,
    // because the full message is known only once the server has answered.
    void ordinaryErrorShowsTheServersWording_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("wording"); // empty: the message itself
        QTest::newRow("application error: its text alone")
            << u"select KORVA_FIS.PKG_CONTABILIZACAO_ONLINE.CONTABILIZA_NOTA_ENTRADA(999) from dual"_qs
            << u"Nota de entrada não encontrada (chave 999)."_qs;
        QTest::newRow("numeric error: unchanged")
            << u"BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1.5); END;"_qs << QString();
        QTest::newRow("missing table: unchanged")
            << u"select * from KORVA_FIS.TABELA_INEXISTENTE"_qs << QString();
        // A message rather than a statement: the text as the server sends it, which reads as
        // a date-time and stays the text it is.
        QTest::newRow("application error reading as a date-time")
            << u"ORA-20001: 2025-03-14 10:00:00\nORA-06512: at line 1"_qs
            << u"2025-03-14 10:00:00"_qs;
    }
    void ordinaryErrorShowsTheServersWording() {
        QFETCH(QString, statement);
        QFETCH(QString, wording);
        // A text that starts with ORA- is taken as the message itself; anything else is run on the
        // server to get a real error.
        const Exception error =
            statement.startsWith(u"ORA-"_qs) ? Exception(statement) : provoke(statement);
        if (wording.isEmpty())
            wording = error.message();
        QString shownText;
        bool shownModal = false;
        bool memoHasFocus = false;
        const modal::Guard guard;
        modal::whenShown([&](QWidget* window) {
            shownModal = window == F_Erro;
            shownText = F_Erro->Memo1->toPlainText();
            // The keyboard ways out tested in waysOutOfTheDialog rely on the focus being in the
            // memo.
            memoHasFocus = F_Erro->focusWidget() == F_Erro->Memo1;
            QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton);
        });
        F_Erro->Translate(nullptr, error);
        QVERIFY2(shownModal, "the error dialog was not shown modal");
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        QCOMPARE(shownText, wording);
        QVERIFY(memoHasFocus);
        // Whatever the memo shows, the technical message keeps the complete original text.
        QCOMPARE(F_Erro->sMensagemTecnica, error.message());
        QCOMPARE(F_Erro->result(), int(QDialog::Accepted));
        QVERIFY(!F_Erro->isVisible());
    }

    // The message is read, not typed into: no caret is drawn in it, even with the focus
    // there and the caret steady (no blinking to wait for).
    void memoDrawsNoCaret() {
        const int flashTime = QApplication::cursorFlashTime();
        // A flash time of 0 stops the blinking, so a caret that was drawn would be in the picture
        // whenever it is taken.
        QApplication::setCursorFlashTime(0);
        QStringList darkPixels;
        modal::whenShown([&](QWidget*) {
            QPlainTextEdit* memo = F_Erro->Memo1;
            // At the end of the text no letter covers the caret's column, so a dark pixel there
            // can only come from a caret.
            memo->moveCursor(QTextCursor::End);
            const QRect caret = memo->cursorRect();
            const QImage picture = memo->viewport()->grab().toImage();
            // The caret's position is in logical pixels and the picture in device pixels. At a
            // ratio of 2, logical point (10, 5) is read at (20, 10).
            const double scale = picture.devicePixelRatio();
            // Leaves out the rows at both ends of the caret. With top 4 and height 15, bottom is
            // 18 and rows 6 to 16 are read.
            for (int y = caret.top() + 2; y < caret.bottom() - 1; ++y) {
                const QColor colour = picture.pixelColor(int(caret.x() * scale), int(y * scale));
                if (colour.lightness() < 128)
                    darkPixels << u"%1,%2"_qs.arg(caret.x()).arg(y);
            }
            QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton);
        });
        F_Erro->Translate(nullptr, Exception(u"Nota de entrada não encontrada"_qs));
        // Restored before the checks, because a failing QCOMPARE returns at once and the setting
        // applies to the whole application.
        QApplication::setCursorFlashTime(flashTime);
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        QCOMPARE(darkPixels, QStringList());
    }

    void nullWordingGivesAnEmptyMemo() {
        // Text from before must be replaced even when the new wording is empty.
        F_Erro->Memo1->setPlainText(u"texto anterior"_qs);
        // A starting value that differs from the expected empty text, so a callback that never ran
        // cannot pass for an empty memo.
        QString shownText = u"not shown"_qs;
        int served = 0;
        const modal::Guard guard;
        modal::whenShown([&](QWidget*) {
            ++served;
            shownText = F_Erro->Memo1->toPlainText();
            F_Erro->SpeedButton1Click(nullptr);
        });
        // An empty message binds NULL, and the message function answers NULL to it.
        F_Erro->Translate(nullptr, Exception(QString()));
        QCOMPARE(served, 1);
        QCOMPARE(shownText, QString());
        QCOMPARE(F_Erro->memoText(), QString());
    }

    // In the expected copy each memo line ends with CR LF, two empty lines follow, and then comes
    // the technical message with one more CR LF.
    void clipboardCopyPairsBothMessages_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected"); // %1: the technical message
        const QString shown = u"****** Mensagem Exibida ******\r\n"_qs;
        const QString technical = u"****** Mensagem Técnica ******\r\n"_qs;
        const Exception refused = provoke(
            u"select KORVA_FIS.PKG_CONTABILIZACAO_ONLINE.CONTABILIZA_NOTA_ENTRADA(999) from dual"_qs);
        QTest::newRow("one line: two empty lines before the second heading")
            << refused.message()
            << shown + u"Nota de entrada não encontrada (chave 999).\r\n\r\n\r\n"_qs + technical +
                   refused.message() + u"\r\n"_qs;
        // The three kinds of break give three memo lines, and the final LF adds no fourth. The
        // technical part keeps the breaks as they came, so the same text appears twice with
        // different line ends.
        const QString lines = u"Primeira linha\r\nSegunda linha\rTerceira linha\n"_qs;
        QTest::newRow("each kind of line break ends a memo line")
            << lines
            << shown + u"Primeira linha\r\nSegunda linha\r\nTerceira linha\r\n\r\n\r\n"_qs +
                   technical + lines + u"\r\n"_qs;
        // With no memo lines, only the two empty lines stand between the headings.
        QTest::newRow("empty memo") << QString() << shown + u"\r\n\r\n"_qs + technical + u"\r\n"_qs;
    }
    void clipboardCopyPairsBothMessages() {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        // Emptied first, so that a copy left by an earlier row cannot satisfy the comparison.
        QGuiApplication::clipboard()->clear();
        int served = 0;
        const modal::Guard guard;
        modal::whenShown([&](QWidget*) {
            ++served;
            F_Erro->Copiarinformaestcnicas1->trigger();
            F_Erro->SpeedButton1Click(nullptr);
        });
        F_Erro->Translate(nullptr, Exception(message));
        QCOMPARE(served, 1);
        const QString copied = QGuiApplication::clipboard()->text();
        // Compared by hand rather than with QCOMPARE, so that a failure prints the line breaks in
        // readable form.
        QVERIFY2(copied == expected, qPrintable(u"copied:\n"_qs + visible(copied) +
                                                u"\nexpected:\n"_qs + visible(expected)));
    }

    void secondErrorReplacesBothTexts() {
        const Exception first = provoke(
            u"select KORVA_FIS.PKG_CONTABILIZACAO_ONLINE.CONTABILIZA_NOTA_ENTRADA(998) from dual"_qs);
        // This error's text does not contain 998, so finding that number in the second copy would
        // mean a text was left over from the first error.
        const Exception second = provoke(u"BEGIN KORVA.PKG_KORVA.SET_EMPRESA('x'); END;"_qs);
        QStringList copies;
        int served = 0;
        const modal::Guard guard;
        // One callback for each dialog. They are queued together and answer the two dialogs in
        // turn, as the second Translate starts only after the first has returned.
        for (int i = 0; i < 2; ++i) {
            modal::whenShown([&](QWidget*) {
                ++served;
                F_Erro->Copiarinformaestcnicas1->trigger();
                copies << QGuiApplication::clipboard()->text();
                F_Erro->SpeedButton1Click(nullptr);
            });
        }
        F_Erro->Translate(nullptr, first);
        F_Erro->Translate(nullptr, second);
        QCOMPARE(served, 2);
        QCOMPARE(copies.size(), 2);
        QVERIFY(copies[0].contains(u"(chave 998)."_qs));
        QVERIFY2(!copies[1].contains(u"998"_qs), qPrintable(visible(copies[1])));
        QVERIFY(copies[1].endsWith(second.message() + u"\r\n"_qs));
        // Both texts stay in place after the dialog closes, until the next error replaces them.
        QCOMPARE(F_Erro->Memo1->toPlainText(), second.message());
        QCOMPARE(F_Erro->sMensagemTecnica, second.message());
    }

    void waysOutOfTheDialog_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("closes");
        QTest::newRow("OK button") << u"ok"_qs << true;
        QTest::newRow("Enter in the memo") << u"enter"_qs << true;
        QTest::newRow("keypad Enter in the memo") << u"keypad"_qs << true;
        QTest::newRow("menu item Fechar") << u"menu"_qs << true;
        QTest::newRow("Esc does nothing") << u"esc"_qs << false;
    }
    void waysOutOfTheDialog() {
        QFETCH(QString, way);
        QFETCH(bool, closes);
        // Starts as true, so the rows that expect the dialog to close cannot pass if the callback
        // never gets as far as reading the state.
        bool openAfterwards = true;
        int served = 0;
        const modal::Guard guard;
        modal::whenShown([&](QWidget*) {
            ++served;
            // Keys go to the native window instead of a widget, so they take the usual path
            // through shortcuts and the focused memo. The window handle exists because the dialog
            // is already shown.
            QWindow* window = F_Erro->windowHandle();
            if (way == u"ok")
                QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton);
            else if (way == u"enter")
                QTest::keyClick(window, Qt::Key_Return);
            else if (way == u"keypad")
                QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
            else if (way == u"menu")
                F_Erro->Fechar1->trigger();
            else
                QTest::keyClick(window, Qt::Key_Escape);
            openAfterwards = F_Erro->isVisible();
            // After Esc the dialog is still open and Translate would wait forever, so OK closes
            // it. This is also why the result is Accepted in every row, including the one for Esc.
            if (openAfterwards)
                QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton);
        });
        F_Erro->Translate(nullptr, Exception(u"Falha de teste"_qs));
        QCOMPARE(served, 1);
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        QCOMPARE(openAfterwards, !closes);
        QCOMPARE(F_Erro->result(), int(QDialog::Accepted));
    }

    void failingMessageQueryShowsNothing() {
        // An empty in-memory SQLite database does not have the function that the dialog's message
        // query calls, so the query fails with an error that names it.
        QSqlDatabase bare = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"bare"_qs);
        bare.setDatabaseName(u":memory:"_qs);
        QVERIFY(bare.open());
        dataBase.setHandle(&bare);
        // No callback is queued, since the failure must come before any window.
        const modal::Guard guard;
        bool threw = false;
        try {
            F_Erro->Translate(nullptr, Exception(u"Falha sem servidor"_qs));
        } catch (const db::EDatabaseError& e) {
            threw = e.message().contains(u"mensagem_erro"_qs, Qt::CaseInsensitive);
            if (!threw)
                qInfo("unexpected failure: %s", qPrintable(e.message()));
        }
        // The host is put back before the checks, because a failing check returns at once and the
        // tests after this one need the real connection.
        dataBase.setHandle(&host);
        bare.close();
        QVERIFY2(threw, "the message query's failure did not leave the handler");
        QCOMPARE(modal::takeFailures().join(u" | "_qs), QString());
        // The technical message is stored even though the query for the wording failed.
        QCOMPARE(F_Erro->sMensagemTecnica, u"Falha sem servidor"_qs);
    }

    void renderedDialog() {
        const Exception error = provoke(
            u"select KORVA_FIS.PKG_CONTABILIZACAO_ONLINE.CONTABILIZA_NOTA_ENTRADA(999) from dual"_qs);
        QImage picture;
        const modal::Guard guard;
        modal::whenShown([&](QWidget*) {
            // Grabbed while the dialog is open, before the callback closes it. The grab is in
            // device pixels, so its size equals the dialog's 479 by 208 at a pixel ratio of 1.
            picture = F_Erro->grab().toImage();
            F_Erro->SpeedButton1Click(nullptr);
        });
        F_Erro->Translate(nullptr, error);
        QCOMPARE(picture.size(), QSize(479, 208));
        QVERIFY(QDir().mkpath(u"/tmp/errors-png"_qs));
        QVERIFY(picture.save(u"/tmp/errors-png/F_Erro.png"_qs));
        // The band on the left is blue, the message area white, the sign navy.
        const QColor band = picture.pixelColor(40, 180);
        QVERIFY2(band.blue() > 120 && band.red() < 80, qPrintable(band.name()));
        QCOMPARE(picture.pixelColor(440, 20), QColor(Qt::white));
        // The point is given from the corner of Image2 at (164, 14): 24 to the right and 45 down,
        // which is (188, 59) in the dialog.
        QCOMPARE(picture.pixelColor(164 + 24, 14 + 45), QColor(0, 0, 128));
    }

private:
    // Runs a statement that the server refuses and returns its error.
    static Exception provoke(const QString& statement) {
        try {
            db::Query query(u"Data_Base"_qs);
            query.setSql({statement});
            if (statement.startsWith(u"BEGIN"_qs))
                query.execSql();
            else
                query.open();
        } catch (const Exception& e) {
            return e;
        }
        return Exception(u"the server accepted: "_qs + statement);
    }

    // Makes line breaks readable in failure texts: a CR LF becomes <CR><LF> followed by a real
    // line break. The parameter is a copy, so the caller's text does not change.
    static QString visible(QString text) {
        return text.replace(u"\r"_qs, u"<CR>"_qs).replace(u"\n"_qs, u"<LF>\n"_qs);
    }

    // The database object is declared after the connection it points to, so it is destroyed first.
    ErpTestDatabase erpDatabase;
    QSqlDatabase host;
    db::Database dataBase{u"Data_Base"_qs};
};

// Supplies main with the QApplication that the dialog and the clipboard need.
QTEST_MAIN(tst_ErrorDialog)
#include "tst_errordialog.moc"
