// The preview window: opening on page 1, the page box and its keys, the zoom list, the
// context menu shortcuts, the outline and thumbnail pane, text search, saving as PDF,
// producing once per showing, failures, and the Execute contract.
// Each test drives the modal window from inside Execute; a watchdog closes it after a
// bounded wait so that a failing step never hangs the run.

#include "Preview.h"

#include "DBText.h"
#include "Document.h"
#include "Exception.h"
#include "GuardedBinding.h"
#include "Label.h"
#include "MemoryPipeline.h"
#include "ModalDriver.h"
#include "NumEdit.h"
#include "OutlineView.h"
#include "Panel.h"
#include "PopupMenu.h"
#include "Report.h"
#include "ReportViewer.h"
#include "SpeedButton.h"
#include "TextSearch.h"
#include "ThumbnailStrip.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using report::ReportViewer;
using Zoom = report::ReportViewer::ZoomSetting;

// Makes the enum known to the meta-type system, through which addColumn() and QFETCH carry it in
// zoomList.
Q_DECLARE_METATYPE(Zoom)

namespace {

// 20 materials of 12 lines make 240 detail rows. Together with the band heights below they give
// the 6 pages that many tests expect, so changing a count or a height means checking those numbers
// again.
constexpr int RowsPerMaterial = 12;
constexpr int Materials = 20; // about five pages

// A listing of incoming material lines grouped by material, on A4 pages with a title,
// column captions and the page number in the footer.
struct Listing {
    // Declared before the report, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the report goes first and its pointer stays valid throughout. The field names also
    // fix the order of the values in addRow().
    report::MemoryPipeline data{
        u"BDEPipeline1"_qs,
        {u"CODIGO_MATERIAL"_qs, u"DESCRICAO"_qs, u"NOTA"_qs, u"QUANTIDADE"_qs, u"VALOR"_qs}};
    report::Report report;

    Listing() {
        // The name turns up again in the tests as the root of the outline and as the suggested
        // file name of the PDF.
        report.setDocumentName(u"Materiais Nota Entrada"_qs);
        report.setPipeline(&data);
        report::Band* header = report.pageHeader();
        header->setHeight(24);
        auto* title = header->addLabel(u"ppLabel1"_qs, u"Materiais Nota Entrada"_qs, 0, 4, 197.3);
        title->setFont(report::Font::arial(14, report::Font::Bold));
        title->setAlignment(report::HAlign::Center);
        header->addLabel(u"ppLabel12"_qs, u"Período 01/03/2025 até 14/03/2025"_qs, 0, 12, 197.3)
            ->setAlignment(report::HAlign::Center);
        const struct {
            const char16_t* caption;
            double left;
        } captions[] = {{u"Nota", 20}, {u"Quantidade", 90}, {u"Valor", 150}};
        for (const auto& caption : captions)
            header->addLabel(u"caption"_qs, QString::fromUtf16(caption.caption), caption.left, 19)
                ->setFont(report::Font::arial(8, report::Font::Bold));
        header->addLine(u"ppLine1"_qs, 0, 23.5, 197.3);

        // A new group starts when the material code changes, so rows of one material have to
        // follow each other. The nested loops at the end provide that order.
        report::Group* group = report.addGroup(u"ppGroup1"_qs, u"CODIGO_MATERIAL"_qs);
        group->header()->setHeight(8);
        group->header()->addDBText(u"material"_qs, u"CODIGO_MATERIAL"_qs, 0, 2, 20);
        group->header()->addDBText(u"descricao"_qs, u"DESCRICAO"_qs, 22, 2, 120);

        report::Band* detail = report.detail();
        detail->setHeight(5);
        detail->addDBText(u"nota"_qs, u"NOTA"_qs, 20, 0.5, 30);
        auto* quantity = detail->addDBText(u"quantidade"_qs, u"QUANTIDADE"_qs, 80, 0.5, 30);
        quantity->setDisplayFormat(u",0.00"_qs);
        quantity->setAlignment(report::HAlign::Right);
        auto* value = detail->addDBText(u"valor"_qs, u"VALOR"_qs, 140, 0.5, 30);
        value->setDisplayFormat(u"#,0.00;(#,0.00)"_qs);
        value->setAlignment(report::HAlign::Right);

        report::Band* footer = report.pageFooter();
        footer->setHeight(8);
        footer->addLabel(u"pagina"_qs, u"Página"_qs, 170, 2);
        // Prints the number of the page, so the pages differ even in their footer.
        footer->addSystemVariable(u"ppSystemVariable1"_qs, report::SystemVariable::Type::PageNumber,
                                  183, 2, 10);

        for (int material = 1; material <= Materials; ++material) {
            for (int line = 1; line <= RowsPerMaterial; ++line) {
                data.addRow({1000 + material, u"Material de consumo %1"_qs.arg(material),
                             material * 100 + line, line * 1.5, material * 1234.5 + line});
            }
        }
    }
};

// Reported exceptions land here instead of in a message box, while it lives.
struct CapturedErrors {
    // The handler is global and holds a pointer to this object, so the object has to outlive the
    // Execute call it watches, must not be copied, and can exist just one at a time.
    CapturedErrors() {
        ui::setExceptionHandler(
            [this](const Exception& error) { messages.append(error.message()); });
    }
    // Removes the handler before the list goes away; a later exception would otherwise be appended
    // to a destroyed object.
    ~CapturedErrors() { ui::setExceptionHandler({}); }
    QStringList messages;
};

// Runs `steps` inside Execute once the window is active, then closes the window. The
// watchdog closes any dialog on top and the window itself after a bounded wait.
void executeWith(TF_Preview& preview, report::Report& report, const std::function<void()>& steps) {
    // Local to this call, so the watchdog stops by itself once Execute has returned in time.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &preview, [&preview] {
        // Closes from the top down. A dialog opened by the preview blocks it, so the dialogs go
        // first, and the loop ends when the preview itself is the active modal window or none is
        // left.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal == &preview)
                break;
            modal->close();
        }
        preview.close();
    });
    watchdog.start(60000);
    // Posted before Execute and run by the event loop that Execute starts. The lambda may refer to
    // the parameters because Execute does not return until the window has closed.
    QTimer::singleShot(0, &preview, [&] {
        if (QTest::qWaitForWindowActive(&preview))
            steps();
        else
            QTest::qFail("the preview window did not become active", __FILE__, __LINE__);
        // Runs even when a check in `steps` has failed, since such a check leaves only the inner
        // lambda. Without it Execute would wait for the watchdog.
        preview.close();
    });
    preview.Execute(report);
}

// Waits until every page is produced and page `page` is shown, scrolled to `scroll`
// (-1: the bottom).
bool showPage(TF_Preview& preview, int page, int scroll) {
    // The wait for all pages comes first, so that a late page can be reached and the scroll range
    // is final. A caller has to check the result, which is false after 20 seconds without a
    // complete report or when another page than the requested one is shown.
    ReportViewer* viewer = preview.ppViewer1;
    if (!QTest::qWaitFor([viewer] { return viewer->isComplete(); }, 20000))
        return false;
    viewer->gotoPage(page);
    QScrollBar* vertical = viewer->verticalScrollBar();
    // After the page change, because the scroll position and its maximum belong to the page being
    // shown.
    vertical->setValue(scroll < 0 ? vertical->maximum() : scroll);
    return viewer->currentPage() == page;
}

// Keys as the keyboard sends them: through the window, which offers them to the short-cuts
// of its context menu before the focused control sees them.
void press(TF_Preview& preview, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sent to the native window rather than to a widget, so it goes to whatever has the focus at
    // that moment; tests check the focus first where it matters.
    QTest::keyClick(preview.windowHandle(), key, modifiers);
}

// One click per character, narrowed to a byte, so the text has to be ASCII. It goes to the focused
// control, like press().
void type(TF_Preview& preview, const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(preview.windowHandle(), char(c.unicode()));
}

// The text of a PDF file through poppler's pdftotext; fails the test when it cannot.
QString pdfText(const QString& file) {
    // Needs the pdftotext program on the search path. The "-" sends the text to standard output
    // instead of a file beside the PDF.
    QProcess process;
    process.start(u"pdftotext"_qs, {u"-layout"_qs, file, u"-"_qs});
    // Also covers a program that could not be started, since waiting for it then returns false.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(u"pdftotext %1 failed: %2"_qs.arg(
                         file, QString::fromLocal8Bit(process.readAllStandardError()))),
                     __FILE__, __LINE__);
        // The failure is already recorded, but the caller keeps running, so it has to cope with an
        // empty text.
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pictures are optional: without KORVA_PNG_DIR nothing is written and the result is empty, as it
// is when saving fails. No check depends on it.
QString savedPicture(QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("KORVA_PNG_DIR");
    if (dir.isEmpty())
        return QString();
    const QString file = QDir(dir).filePath(name);
    return window->grab().save(file) ? file : QString();
}

} // namespace

// Each test builds its own listing and window, so no page, zoom or search carries over. The steps
// run in a lambda inside Execute, where a failed check ends just that lambda; checks placed after
// executeWith() still run.
class tst_Preview : public QObject {
    Q_OBJECT

private slots:
    // Looks at the window as constructed, before Execute: no report is set, and the texts and the
    // page number are the initial ones.
    void windowLayout() {
        TF_Preview preview;
        QCOMPARE(preview.objectName(), u"F_Preview"_qs);
        QCOMPARE(preview.windowTitle(), u"Visualização"_qs);
        QVERIFY(preview.windowState() & Qt::WindowMaximized);
        QCOMPARE(preview.B_Sair->text(), u"&Sair"_qs);
        QCOMPARE(preview.B_Sair->toolTip(), u"Fechar a janela"_qs);
        QCOMPARE(preview.B_Imprime->text(), u"&Imprime"_qs);
        QCOMPARE(preview.B_Imprime->toolTip(), u"Imprimir o relatório"_qs);
        QCOMPARE(preview.B_SalvaPDF->text(), u"Salva &PDF"_qs);
        QCOMPARE(preview.B_SalvaPDF->toolTip(), u"Salvar o relatório em PDF (Ctrl+S)"_qs);
        QCOMPARE(preview.SpeedButton3->toolTip(), u"Primeira página"_qs);
        QCOMPARE(preview.SpeedButton4->toolTip(), u"Página anterior"_qs);
        QCOMPARE(preview.SpeedButton5->toolTip(), u"Próxima página"_qs);
        QCOMPARE(preview.SpeedButton6->toolTip(), u"Última página"_qs);
        QCOMPARE(preview.NumEdit1->toolTip(), u"Ir para a página ..."_qs);
        // No decimals, so a separator cannot be typed into the page box.
        // pageThatIsNotWholeIsReported has to set such a text directly.
        QCOMPARE(preview.NumEdit1->decimals(), quint8(0));
        QCOMPARE(preview.NumEdit1->alignment(), Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(preview.NumEdit1->text(), u"1"_qs);
        QCOMPARE(preview.L_Status->text(), u"..."_qs);
        QStringList items;
        for (int i = 0; i < preview.TarvikComboBox1->count(); ++i)
            items << preview.TarvikComboBox1->itemText(i);
        // The order is part of the contract: zoomList addresses these entries by index, and
        // showing the window selects the first.
        QCOMPARE(items,
                 (QStringList{u"Largura da Página"_qs, u"Página Inteira"_qs, u"Tamanho Normal"_qs,
                              u"10%"_qs, u"25%"_qs, u"50%"_qs, u"75%"_qs, u"100%"_qs, u"150%"_qs}));
        // Items: name, caption with the short-cut beside it, and the short-cut.
        QStringList menu;
        // The tab character divides the caption from the short-cut shown beside it. The short-cut
        // itself is read separately, so a caption that announces a different key than the one in
        // effect would be noticed.
        for (QAction* item : preview.PopupMenu1->actions()) {
            menu << (item->isSeparator() ? u"-"_qs
                                         : item->objectName() + u'|' + item->text() + u'|' +
                                               ui::PopupMenu::shortCutOf(item).toString());
        }
        QCOMPARE(menu, (QStringList{u"Imprime1|Imprime\tCtrl+P|Ctrl+P"_qs,
                                    u"SalvaPDF1|Salvar como PDF ...\tCtrl+S|Ctrl+S"_qs, u"-"_qs,
                                    u"Irparapgina1|Ir para página ...\tCtrl+G|Ctrl+G"_qs,
                                    u"Zoom1|Zoom\tCtrl+Z|Ctrl+Z"_qs, u"-"_qs,
                                    u"Sair1|Sair\tEsc|Esc"_qs}));
        // The short-cuts work anywhere in the window because the menu is attached to the window
        // and not to one control.
        QCOMPARE(ui::PopupMenu::attachedTo(&preview), preview.PopupMenu1);
        // Tab goes from the page box to the zoom list, the search field and the side pane.
        QList<QWidget*> chain;
        // The focus chain is a ring through all widgets of the window, so the walk ends when it is
        // back at the page box. It also passes widgets that Tab skips, hence the filter by focus
        // policy and enabled state.
        for (QWidget* next = preview.NumEdit1->nextInFocusChain(); next != preview.NumEdit1;
             next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled())
                chain.append(next);
        }
        // Fixes the first two stops exactly. The two panes are only looked for, because tabs and
        // inner widgets may stand between them, and one of the panes is on the hidden tab.
        QCOMPARE(chain.mid(0, 2), (QList<QWidget*>{preview.TarvikComboBox1, preview.E_Pesquisa}));
        QVERIFY(chain.contains(preview.ppOutline1));
        QVERIFY(chain.contains(preview.ppThumbnails1));
        // These must not take the focus, or a click on a button would move it out of the page box,
        // whose keys turn and scroll the pages. The casts give the list one common type.
        for (QWidget* other :
             {static_cast<QWidget*>(preview.ppViewer1), static_cast<QWidget*>(preview.B_Sair),
              static_cast<QWidget*>(preview.SpeedButton3),
              static_cast<QWidget*>(preview.SpeedButton8)})
            QCOMPARE(other->focusPolicy(), Qt::NoFocus);
        // The search and the side pane.
        QCOMPARE(preview.Label4->text(), u"Pesquisa"_qs);
        QCOMPARE(preview.SpeedButton7->toolTip(), u"Ocorrência anterior (Shift+F3)"_qs);
        QCOMPARE(preview.SpeedButton8->toolTip(), u"Próxima ocorrência (F3)"_qs);
        QCOMPARE(preview.E_Pesquisa->placeholderText(), u"Texto (Ctrl+F)"_qs);
        QCOMPARE(preview.PageControl1->count(), 2);
        QCOMPARE(preview.PageControl1->tabText(0), u"Índice"_qs);
        QCOMPARE(preview.PageControl1->widget(0), preview.ppOutline1);
        QCOMPARE(preview.PageControl1->tabText(1), u"Miniaturas"_qs);
        QCOMPARE(preview.PageControl1->widget(1), preview.ppThumbnails1);
        // Checked on the actions directly, because these three are not among the items of the
        // context menu.
        QCOMPARE(preview.Pesquisar1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        QCOMPARE(preview.ProximaOcorrencia1->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(preview.OcorrenciaAnterior1->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    }

    void opensOnPageOneAtPageWidth() {
        Listing listing;
        TF_Preview preview;
        // Left over from elsewhere; showing selects the first item without applying it.
        preview.TarvikComboBox1->setCurrentIndex(4);
        QString picture;
        executeWith(preview, listing.report, [&] {
            // Pages appear while the event loop runs, so this waits for the first one instead of
            // expecting it at once.
            QTRY_COMPARE(preview.ppViewer1->currentPage(), 1);
            QVERIFY(preview.Executed);
            QVERIFY(preview.NumEdit1->hasFocus());
            QCOMPARE(preview.NumEdit1->value(), 1.0);
            QCOMPARE(preview.TarvikComboBox1->currentText(), u"Largura da Página"_qs);
            QCOMPARE(preview.ppViewer1->zoomSetting(), Zoom::PageWidth);
            QTRY_VERIFY(preview.ppViewer1->isComplete());
            // The total is reliable only when production is complete, so the status is compared
            // after that wait and retried until the label has followed.
            QTRY_COMPARE(preview.L_Status->text(), u"Página 1 de 6"_qs);
            QCOMPARE(preview.L_Status->text(), preview.ppViewer1->statusText());
            picture = savedPicture(&preview, u"preview-page1-page-width.png"_qs);
        });
        if (!picture.isEmpty())
            qInfo("preview pictured in %s", qPrintable(picture));
    }

    // Three ways to finish the entry. Enter keeps the focus in the page box, while the other two
    // apply the number because the box is left.
    void typedPageIsShown_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("enter") << u"enter"_qs;
        QTest::newRow("tab to the zoom list") << u"tab"_qs;
        QTest::newRow("click into the zoom list") << u"click"_qs;
    }
    void typedPageIsShown() {
        QFETCH(QString, how);
        Listing listing;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 1, 0));
            QVERIFY(preview.NumEdit1->hasFocus());
            type(preview, u"3"_qs);
            // The text is "3" and not "13" or "31": the old number was selected, so the first
            // digit replaced it.
            QCOMPARE(preview.NumEdit1->text(), u"3"_qs);
            if (how == u"enter") {
                press(preview, Qt::Key_Return);
                QVERIFY(preview.NumEdit1->hasFocus());
            } else if (how == u"tab") {
                press(preview, Qt::Key_Tab);
                QVERIFY(preview.TarvikComboBox1->hasFocus());
            } else {
                QTest::mouseClick(preview.TarvikComboBox1, Qt::LeftButton);
                // The click opens the list, which would catch the following keys and clicks. It is
                // closed again without choosing, since only the move of the focus matters here.
                preview.TarvikComboBox1->hidePopup();
                QVERIFY(preview.TarvikComboBox1->hasFocus());
            }
            QCOMPARE(preview.ppViewer1->currentPage(), 3);
            QCOMPARE(preview.NumEdit1->value(), 3.0);
        });
    }

    // A number past the end is no error: 99 leads to page 6, and the box then shows the page
    // reached instead of the one typed.
    void pageBeyondTheLastShowsTheLast() {
        Listing listing;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 2, 0));
            type(preview, u"99"_qs);
            press(preview, Qt::Key_Return);
            QCOMPARE(preview.ppViewer1->currentPage(), 6);
            QCOMPARE(preview.NumEdit1->text(), u"6"_qs);
        });
    }

    void pageThatIsNotWholeIsReported() {
        Listing listing;
        TF_Preview preview;
        CapturedErrors errors;
        // The exception from the conversion must reach the installed handler exactly once, leave
        // page 2 in place and keep the window open.
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 2, 0));
            // Pasted: typing could not put a separator into the box.
            preview.NumEdit1->setText(u"2,5"_qs);
            press(preview, Qt::Key_Return);
            QCOMPARE(errors.messages, QStringList{u"'2,5' is not a valid integer value"_qs});
            QCOMPARE(preview.ppViewer1->currentPage(), 2);
            QVERIFY(preview.isVisible());
        });
    }

    // One line is 20 units of the scroll bar and Page Up or Page Down moves ten. From 0 that leads
    // to 200, from 300 back to 100, and from 50 it stops at 0 because -150 is out of range. A page
    // is turned only when the view already stands at the edge in the direction of the key.
    void pageBoxKeys_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("scroll"); // -1: the bottom
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("expectedPage");
        QTest::addColumn<int>("expectedScroll");
        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
        QTest::newRow("page down at the bottom: top of the next page")
            << 2 << -1 << int(Qt::Key_PageDown) << none << 3 << 0;
        QTest::newRow("page down above the bottom: ten lines down")
            << 2 << 0 << int(Qt::Key_PageDown) << none << 2 << 200;
        QTest::newRow("page up at the top: bottom of the previous page")
            << 3 << 0 << int(Qt::Key_PageUp) << none << 2 << -1;
        QTest::newRow("page up below the top: ten lines up")
            << 2 << 300 << int(Qt::Key_PageUp) << none << 2 << 100;
        QTest::newRow("page up near the top stops at the top")
            << 2 << 50 << int(Qt::Key_PageUp) << none << 2 << 0;
        // Ctrl leads to the first or last page, always at its top. With Shift added the
        // combination no longer counts as Ctrl alone, and the key scrolls within the page as it
        // does without modifiers.
        QTest::newRow("ctrl end: last page") << 2 << 0 << int(Qt::Key_End) << ctrl << 6 << 0;
        QTest::newRow("ctrl home: first page") << 3 << 0 << int(Qt::Key_Home) << ctrl << 1 << 0;
        QTest::newRow("end: bottom of the page") << 2 << 0 << int(Qt::Key_End) << none << 2 << -1;
        QTest::newRow("home: top of the page") << 2 << -1 << int(Qt::Key_Home) << none << 2 << 0;
        QTest::newRow("shift ctrl end only scrolls")
            << 2 << 0 << int(Qt::Key_End) << shiftCtrl << 2 << -1;
        QTest::newRow("shift ctrl home only scrolls")
            << 2 << -1 << int(Qt::Key_Home) << shiftCtrl << 2 << 0;
        QTest::newRow("down: one line") << 2 << 0 << int(Qt::Key_Down) << none << 2 << 20;
        // Ctrl changes nothing for the arrows: 100 less one line is 80.
        QTest::newRow("up: one line") << 2 << 100 << int(Qt::Key_Up) << ctrl << 2 << 80;
        QTest::newRow("other keys do nothing") << 2 << 100 << int(Qt::Key_F5) << none << 2 << 100;
    }
    void pageBoxKeys() {
        QFETCH(int, page);
        QFETCH(int, scroll);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, expectedPage);
        QFETCH(int, expectedScroll);
        Listing listing;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            // At its printed size the page is taller than the view.
            preview.ppViewer1->setZoomPercentage(100);
            QVERIFY(showPage(preview, page, scroll));
            QScrollBar* vertical = preview.ppViewer1->verticalScrollBar();
            // The rows start as far down as 300. With a smaller range the scroll bar would clamp
            // the start, and the differences of 20 and 200 would no longer come out.
            QVERIFY2(vertical->maximum() > 300, qPrintable(QString::number(vertical->maximum())));
            press(preview, Qt::Key(key), modifiers);
            QCOMPARE(preview.ppViewer1->currentPage(), expectedPage);
            // -1 stands for the bottom, whose position depends on the size of the view and is
            // therefore read from the scroll bar.
            QCOMPARE(vertical->value(), expectedScroll < 0 ? vertical->maximum() : expectedScroll);
            QCOMPARE(preview.NumEdit1->value(), double(expectedPage));
        });
    }

    void leftAndRightScrollSideways() {
        Listing listing;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 1, 0));
            // Enlarged so that the page is wider than the view; at page width there would be
            // nothing to scroll sideways.
            preview.ppViewer1->setZoomPercentage(150);
            QScrollBar* horizontal = preview.ppViewer1->horizontalScrollBar();
            // Makes sure that two steps to the right fit, so that the sum below is not cut off at
            // the end of the range.
            QVERIFY(horizontal->maximum() > 40);
            press(preview, Qt::Key_Right);
            press(preview, Qt::Key_Right);
            QCOMPARE(horizontal->value(), 2 * horizontal->singleStep());
            press(preview, Qt::Key_Left);
            QCOMPARE(horizontal->value(), horizontal->singleStep());
        });
    }

    // The first two entries adapt to the window, so no fixed percentage can be expected and 0
    // skips that check. "Tamanho Normal" and "100%" lead to the same setting.
    void zoomList_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<Zoom>("setting");
        QTest::addColumn<int>("percent"); // 0: fitted to the window
        QTest::newRow("Largura da Página") << 0 << Zoom::PageWidth << 0;
        QTest::newRow("Página Inteira") << 1 << Zoom::WholePage << 0;
        QTest::newRow("Tamanho Normal") << 2 << Zoom::Percentage << 100;
        QTest::newRow("10%") << 3 << Zoom::Percentage << 10;
        QTest::newRow("25%") << 4 << Zoom::Percentage << 25;
        QTest::newRow("50%") << 5 << Zoom::Percentage << 50;
        QTest::newRow("75%") << 6 << Zoom::Percentage << 75;
        QTest::newRow("100%") << 7 << Zoom::Percentage << 100;
        QTest::newRow("150%") << 8 << Zoom::Percentage << 150;
    }
    void zoomList() {
        QFETCH(int, item);
        QFETCH(Zoom, setting);
        QFETCH(int, percent);
        Listing listing;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 1, 0));
            // The operator picks the item with the keyboard from the one next to it.
            preview.ppViewer1->setZoomPercentage(33);
            // The first item has no neighbour above and is reached from the second with Up. All
            // the others are reached with Down from the item before, for instance 50% (index 5)
            // from index 4.
            const bool fromBelow = item == 0;
            preview.TarvikComboBox1->setCurrentIndex(fromBelow ? 1 : item - 1);
            press(preview, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(preview.TarvikComboBox1->hasFocus());
            press(preview, fromBelow ? Qt::Key_Up : Qt::Key_Down);
            QCOMPARE(preview.TarvikComboBox1->currentIndex(), item);
            QCOMPARE(preview.ppViewer1->zoomSetting(), setting);
            if (percent > 0)
                QCOMPARE(preview.ppViewer1->zoomPercentage(), percent);
            // Choosing a zoom hands the focus back to the page box, so the page keys work at once.
            QVERIFY(preview.NumEdit1->hasFocus());
            if (item == 1)
                savedPicture(&preview, u"preview-whole-page.png"_qs);
        });
    }

    void normalSizeEqualsHundredPercent() {
        Listing listing;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 1, 0));
            auto choose = [&](const QString& text) {
                preview.TarvikComboBox1->setCurrentText(text);
                // Called directly, because setting the text from code is not a choice by the
                // operator and is not relied on to apply the zoom.
                preview.TarvikComboBox1Change(preview.TarvikComboBox1);
                return std::pair(preview.ppViewer1->zoomSetting(),
                                 preview.ppViewer1->zoomPercentage());
            };
            const auto normal = choose(u"Tamanho Normal"_qs);
            const auto wide = choose(u"150%"_qs);
            QCOMPARE(choose(u"100%"_qs), normal);
            // Without this the comparison above would also pass if choosing an entry had no effect
            // at all.
            QVERIFY(wide != normal);
        });
    }

    // The outline has one entry per material when the group declares them; choosing an
    // entry or a thumbnail shows its page and the page box follows.
    void sidePaneLeadsToThePages() {
        Listing listing;
        // Has to be set before Execute, since the outline comes from producing the report.
        listing.report.findGroup(u"ppGroup1")->setOutlineField(u"DESCRICAO"_qs);
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 1, 0));
            QTreeWidgetItem* root = preview.ppOutline1->topLevelItem(0);
            QCOMPARE(root->text(0), u"Materiais Nota Entrada"_qs);
            QCOMPARE(root->childCount(), Materials);
            // Children count from 0, so 16 is material 17, far enough down the listing to be on a
            // later page.
            QTreeWidgetItem* seventeenth = root->child(16);
            QCOMPARE(seventeenth->text(0), u"Material de consumo 17"_qs);
            // Item views receive the mouse on their viewport, and visualItemRect() gives its
            // coordinates there. A click sent to the tree itself would miss the entry.
            QTest::mouseClick(preview.ppOutline1->viewport(), Qt::LeftButton, {},
                              preview.ppOutline1->visualItemRect(seventeenth).center());
            // Finds the expected page by a second route instead of fixing a number. The
            // description is printed in the group header alone, so a single hit also shows that
            // the header is not repeated.
            const QList<report::SearchHit> header =
                report::TextSearch::find(*preview.ppViewer1->document(), seventeenth->text(0));
            QCOMPARE(header.size(), 1);
            QCOMPARE(preview.ppViewer1->currentPage(), header.first().page);
            QCOMPARE(preview.NumEdit1->value(), double(header.first().page));
            // Rules out that the checks above passed because the view never left page 1.
            QVERIFY(header.first().page > 1);
            savedPicture(&preview, u"preview-outline.png"_qs);

            // The tab is brought to the front first; on a hidden tab the thumbnails could not be
            // clicked.
            preview.PageControl1->setCurrentWidget(preview.ppThumbnails1);
            QCOMPARE(preview.ppThumbnails1->model()->rowCount(), 6);
            const QModelIndex second = preview.ppThumbnails1->model()->index(1, 0);
            // Row 1 is page 2. Scrolling it into view puts its rectangle inside the viewport,
            // where the click has to land.
            preview.ppThumbnails1->scrollTo(second);
            QTest::mouseClick(preview.ppThumbnails1->viewport(), Qt::LeftButton, {},
                              preview.ppThumbnails1->visualRect(second).center());
            QCOMPARE(preview.ppViewer1->currentPage(), 2);
            QCOMPARE(preview.NumEdit1->value(), 2.0);
            savedPicture(&preview, u"preview-thumbnails.png"_qs);
        });
    }

    // "consumo 1" is in the headers of materials 1 and 10 to 19.
    void searchFieldAndKeys() {
        Listing listing;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 1, 0));
            press(preview, Qt::Key_F, Qt::ControlModifier);
            QVERIFY(preview.E_Pesquisa->hasFocus());
            type(preview, u"consumo 1"_qs);
            // Joins the counter label and the current page into one text such as "2 de 11 p1", so
            // each step checks that both have moved together.
            const auto shown = [&] {
                return u"%1 p%2"_qs.arg(preview.L_Pesquisa->text())
                    .arg(preview.ppViewer1->currentPage());
            };
            QVERIFY(preview.ppViewer1->searchHits().isEmpty()); // nothing before Enter
            // The first Enter runs the search and goes to the first hit. Later ones go on to the
            // next hit as long as the text is unchanged.
            press(preview, Qt::Key_Return);
            QVERIFY(preview.E_Pesquisa->hasFocus());
            QCOMPARE(preview.ppViewer1->searchHits().size(), 11);
            const int last = preview.ppViewer1->searchHits().last().page;
            // Hits come in page order: index 0 is material 1 and index 1 is material 10, since 2
            // to 9 do not match.
            const int tenth = preview.ppViewer1->searchHits().at(1).page;
            QCOMPARE(shown(), u"1 de 11 p1"_qs);
            savedPicture(&preview, u"preview-search.png"_qs);
            press(preview, Qt::Key_Return);
            QCOMPARE(shown(), u"2 de 11 p%1"_qs.arg(tenth));
            press(preview, Qt::Key_F3, Qt::ShiftModifier);
            QCOMPARE(shown(), u"1 de 11 p1"_qs);
            // Round the ends, both ways.
            press(preview, Qt::Key_F3, Qt::ShiftModifier);
            QCOMPARE(shown(), u"11 de 11 p%1"_qs.arg(last));
            press(preview, Qt::Key_F3);
            QCOMPARE(shown(), u"1 de 11 p1"_qs);
            // F3 and the buttons work from elsewhere in the window.
            press(preview, Qt::Key_G, Qt::ControlModifier);
            QVERIFY(preview.NumEdit1->hasFocus());
            press(preview, Qt::Key_F3);
            QCOMPARE(shown(), u"2 de 11 p%1"_qs.arg(tenth));
            QCOMPARE(preview.NumEdit1->value(), double(tenth));
            QTest::mouseClick(preview.SpeedButton7, Qt::LeftButton);
            QCOMPARE(shown(), u"1 de 11 p1"_qs);
            QVERIFY(preview.NumEdit1->hasFocus());

            // A new text is a new search; one that is not there says so.
            press(preview, Qt::Key_F, Qt::ControlModifier);
            // Editing the text drops the old counter and the old hits at once, so they never stand
            // beside a text they do not belong to. The search itself still waits for Enter.
            type(preview, u"xyz"_qs);
            QCOMPARE(preview.L_Pesquisa->text(), QString());
            QVERIFY(preview.ppViewer1->searchHits().isEmpty());
            press(preview, Qt::Key_Return);
            QCOMPARE(preview.L_Pesquisa->text(), u"0 de 0"_qs);
            // A failed search also shows in the background of the field. The page box serves as
            // the reference for the normal colour.
            QVERIFY(preview.E_Pesquisa->palette().color(QPalette::Base) !=
                    preview.NumEdit1->palette().color(QPalette::Base));
            savedPicture(&preview, u"preview-search-not-found.png"_qs);
            // Esc still closes the window from the search field.
            press(preview, Qt::Key_Escape);
            // Checked here because executeWith() closes the window afterwards in any case.
            QVERIFY(!preview.isVisible());
        });
    }

    void reportIsProducedOncePerShowing() {
        Listing listing;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 2, 0));
            // The document's address stands for one production of the report. It has to be the
            // same after the zoom change and the moves of the focus, none of which may run the
            // report again or leave page 2.
            const report::Document* produced = preview.ppViewer1->document();
            press(preview, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(preview.TarvikComboBox1->hasFocus());
            press(preview, Qt::Key_Down);
            QVERIFY(preview.NumEdit1->hasFocus());
            press(preview, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(preview.TarvikComboBox1->hasFocus());
            press(preview, Qt::Key_G, Qt::ControlModifier);
            QVERIFY(preview.NumEdit1->hasFocus());
            QCOMPARE(preview.ppViewer1->document(), produced);
            QCOMPARE(preview.ppViewer1->currentPage(), 2);
        });
    }

    void escapeClosesTheWindow() {
        Listing listing;
        TF_Preview preview;
        // Starts as true, so a step that fails before the assignment cannot look like a closed
        // window.
        bool stillOpen = true;
        executeWith(preview, listing.report, [&] {
            QTRY_COMPARE(preview.ppViewer1->currentPage(), 1);
            // Moves the focus to the zoom list first, because a combo box handles keys of its own
            // and Esc has to close the window from there too.
            press(preview, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(preview.TarvikComboBox1->hasFocus());
            press(preview, Qt::Key_Escape);
            // Read inside the steps: afterwards executeWith() closes the window itself, and the
            // check would hold even if Esc did nothing.
            stillOpen = preview.isVisible();
        });
        QVERIFY(!stillOpen);
        QVERIFY(!preview.isVisible());
    }

    void printShortcutOpensThePrintDialog_data() {
        QTest::addColumn<bool>("shortcut");
        QTest::newRow("ctrl p") << true;
        QTest::newRow("button") << false;
    }
    void printShortcutOpensThePrintDialog() {
        QFETCH(bool, shortcut);
        Listing listing;
        TF_Preview preview;
        QString shown;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 1, 0));
            // Has to be set up before the key or the click, since the dialog runs its own event
            // loop and the call that opens it does not return until it is closed.
            modal::whenShown([&](QWidget* window) {
                shown = QString::fromLatin1(window->metaObject()->className());
                // Closing the dialog without accepting it cancels, so nothing goes to a printer.
                window->close();
            });
            if (shortcut)
                press(preview, Qt::Key_P, Qt::ControlModifier);
            else
                QTest::mouseClick(preview.B_Imprime, Qt::LeftButton);
            QCOMPARE(shown, u"QPrintDialog"_qs);
            QVERIFY(preview.isVisible());
        });
        // Collects what the dialog driver noted while a dialog was to be handled. An empty list
        // means that it had nothing to complain about.
        QCOMPARE(modal::takeFailures(), QStringList());
    }

    void savesAsPdf_data() {
        QTest::addColumn<bool>("shortcut");
        QTest::newRow("ctrl s") << true;
        QTest::newRow("button") << false;
    }
    void savesAsPdf() {
        QFETCH(bool, shortcut);
        Listing listing;
        TF_Preview preview;
        QTemporaryDir folder;
        // Typed without the extension on purpose; the file is looked for below with ".pdf" added.
        const QString typed = folder.filePath(u"listagem"_qs);
        QString suggested;
        executeWith(preview, listing.report, [&] {
            // Waits for the first page alone, not for the whole report. The file must hold all six
            // pages even if saving starts while later ones are still being produced.
            QTRY_COMPARE(preview.ppViewer1->currentPage(), 1);
            savedPicture(preview.ToolBar1, u"preview-toolbar.png"_qs);
            modal::whenShown([&](QWidget* window) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                QVERIFY(dialog);
                // The name is typed into the focused name field, which holds the suggestion.
                auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                QVERIFY(name);
                suggested = name->text();
                name->setText(typed);
                // Through the base class because QFileDialog keeps accept() protected. The method
                // is virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            });
            if (shortcut)
                press(preview, Qt::Key_S, Qt::ControlModifier);
            else
                QTest::mouseClick(preview.B_SalvaPDF, Qt::LeftButton);
            QVERIFY(preview.isVisible());
        });
        QCOMPARE(modal::takeFailures(), QStringList());
        QCOMPARE(suggested, u"Materiais Nota Entrada.pdf"_qs);
        // The extension comes with the dialog; every page is in the file.
        const QString text = pdfText(typed + u".pdf"_qs);
        // pdftotext ends each page with a form feed, so their number is the number of pages.
        // Material 20 is the last one and shows that the end of the listing was written.
        QCOMPARE(text.count(u'\f'), 6);
        QVERIFY2(text.contains(u"Materiais Nota Entrada"_qs) &&
                     text.contains(u"Material de consumo 20"_qs),
                 qPrintable(text));
        // The accented letter shows that the text in the file can be read back as Unicode and not
        // merely drawn.
        QVERIFY(text.contains(u"Período 01/03/2025 até 14/03/2025"_qs));
    }

    void pageButtons() {
        Listing listing;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QVERIFY(showPage(preview, 3, 0));
            // The steps build on each other from page 3: back to 2, forward to 3, to the last page
            // 6 and to the first. Changing one entry changes the starting point of the next.
            const struct {
                ui::SpeedButton* button;
                int page;
            } steps[] = {{preview.SpeedButton4, 2},
                         {preview.SpeedButton5, 3},
                         {preview.SpeedButton6, 6},
                         {preview.SpeedButton3, 1}};
            for (const auto& step : steps) {
                QTest::mouseClick(step.button, Qt::LeftButton);
                QCOMPARE(preview.ppViewer1->currentPage(), step.page);
                QCOMPARE(preview.NumEdit1->text(), QString::number(step.page));
            }
            // Flat buttons leave the focus where it was.
            QVERIFY(preview.NumEdit1->hasFocus());
        });
    }

    void generationFailureIsReportedAndTheWindowStays() {
        Listing listing;
        int details = 0;
        listing.report.detail()->setBeforePrint([&] {
            // Fails on row 100, after 99 good ones, so several pages exist by then. The count is
            // not reset and matches only once: a second production would run past 100 without an
            // error, so a retry behind the scenes would not go unnoticed below.
            if (++details == 100)
                throw Exception(u"ORA-01722: número inválido"_qs);
        });
        CapturedErrors errors;
        TF_Preview preview;
        executeWith(preview, listing.report, [&] {
            QTRY_COMPARE(errors.messages, QStringList{u"ORA-01722: número inválido"_qs});
            QVERIFY(preview.isVisible());
            QCOMPARE(preview.ppViewer1->currentPage(), 1);
            // The pages produced before the failure stay available for reading.
            preview.ppViewer1->nextPage();
            QCOMPARE(preview.ppViewer1->currentPage(), 2);
            // What was produced is not the whole report: it is not printed.
            press(preview, Qt::Key_P, Qt::ControlModifier);
            // One message serves both printing and saving, and it is expected once for each
            // attempt.
            const QString refused =
                u"O relatório não foi gerado por completo; nada foi impresso ou gravado."_qs;
            QCOMPARE(errors.messages, (QStringList{u"ORA-01722: número inválido"_qs, refused}));
            // Nor saved: no file dialog comes up.
            {
                // Lives for this block alone. It watches for a dialog while the key is handled,
                // and takeFailures() after the block tells whether one came up.
                const modal::Guard noDialog;
                press(preview, Qt::Key_S, Qt::ControlModifier);
            }
            QCOMPARE(modal::takeFailures(), QStringList());
            QCOMPARE(errors.messages,
                     (QStringList{u"ORA-01722: número inválido"_qs, refused, refused}));
            QVERIFY(preview.isVisible());
        });
    }

    // The caller owns the report: after Execute it may print it again or free it, and the
    // window goes when the caller releases it.
    void executeLeavesTheReportToTheCaller() {
        // On the heap so that the report can be freed in the middle of the test, while the window
        // still exists.
        auto listing = std::make_unique<Listing>();
        QPointer<TF_Preview> preview;
        {
            QWidget screen;
            // Owned twice, by the pointer and by its parent. The pointer is declared later and so
            // goes first; deleting the window takes it off the parent's list, and it is not
            // deleted again.
            auto window = std::make_unique<TF_Preview>(&screen);
            preview = window.get();
            executeWith(*window, listing->report,
                        [&] { QTRY_COMPARE(window->ppViewer1->currentPage(), 1); });
            // The viewer has let go of the report when Execute returns. A pointer kept here would
            // dangle after the reset below.
            QCOMPARE(window->ppViewer1->report(), nullptr);
            QCOMPARE(listing->data.rowCount(), Materials * RowsPerMaterial);
            // Produces the same report once more without the window and gets the full 6 pages, so
            // Execute has left neither the report nor its rows in a used-up state.
            report::Document again(listing->report);
            QCOMPARE(again.pageCount(), 6);
            // The report goes before the window, whose destructor at the end of the block must
            // therefore not touch it.
            listing.reset();
        }
        // A QPointer becomes null when its object is deleted, which shows that the window really
        // went with its owner and was not kept alive elsewhere.
        QVERIFY(preview.isNull());
    }
};

QTEST_MAIN(tst_Preview)
#include "tst_preview.moc"
