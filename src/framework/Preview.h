#pragma once

#include "Form.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabWidget;
class TNumEdit;

namespace report {
class OutlineView;
class Report;
class ReportViewer;
class ThumbnailStrip;
} // namespace report

namespace ui {
class Panel;
class PopupMenu;
class SpeedButton;
} // namespace ui

// The library's one window for showing a report on screen before printing: the report
// engine's page viewer under a tool bar (exit, print, save as PDF, page navigation with a
// page-number box, zoom list, text search), beside a pane with the report's outline and
// page thumbnails, a status line, and a context menu with the shortcuts Ctrl+P (print),
// Ctrl+S (save as PDF), Ctrl+G (page box), Ctrl+Z (zoom list) and Esc (close). Ctrl+F puts the
// focus in the search field, where Enter finds the next occurrence; F3 and Shift+F3 find the next
// and the previous one from anywhere in the window, going round at the ends. The report is produced
// into the viewer when the page box first takes the focus, that is when the window opens.
//
// A window serves one Execute. The caller creates it, owned by the calling screen, and
// releases it afterwards, also when Execute throws:
//
//     TF_Preview preview(this);
//     preview.Execute(ppReport1);
//
// The controls carry the system's names; the handlers are bound through ui::guarded.
class TF_Preview : public ui::Form {
    Q_OBJECT

public:
    explicit TF_Preview(QWidget* AOwner = nullptr);
    ~TF_Preview() override;

    // Shows `Report` in the viewer in this window, modally, and returns when the window
    // is closed. The caller owns the report and its data; they are neither freed nor
    // closed here, and the viewer lets go of them before Execute returns.
    void Execute(report::Report& Report);

    ui::Panel* ToolBar1;
    ui::SpeedButton* B_Sair;
    ui::SpeedButton* B_Imprime;
    ui::SpeedButton* B_SalvaPDF;
    QFrame* ToolButton7;
    ui::Panel* Panel4;
    ui::Panel* Panel2;
    QLabel* Label2;
    ui::SpeedButton* SpeedButton3;
    ui::SpeedButton* SpeedButton4;
    TNumEdit* NumEdit1;
    ui::SpeedButton* SpeedButton5;
    ui::SpeedButton* SpeedButton6;
    ui::Panel* Panel3;
    QLabel* Label3;
    QComboBox* TarvikComboBox1;
    ui::Panel* Panel5; // search group
    QLabel* Label4;
    QLineEdit* E_Pesquisa;
    ui::SpeedButton* SpeedButton7; // previous occurrence
    ui::SpeedButton* SpeedButton8; // next occurrence
    QLabel* L_Pesquisa;            // "N de M" occurrences
    QSplitter* Splitter1;
    QTabWidget* PageControl1; // outline and thumbnails
    report::OutlineView* ppOutline1;
    report::ThumbnailStrip* ppThumbnails1;
    report::ReportViewer* ppViewer1;
    ui::Panel* Panel1;
    QLabel* L_Status;
    ui::PopupMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* SalvaPDF1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Sair1;
    // Window short-cuts of the search: Ctrl+F, F3, Shift+F3.
    QAction* Pesquisar1;
    QAction* ProximaOcorrencia1;
    QAction* OcorrenciaAnterior1;

    // The report has been produced into the viewer during the current showing.
    bool Executed = false;

    void FormShow(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    // Page and scroll keys of the page box; `Key` is the Qt key code.
    void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void TarvikComboBox1Change(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    // Asks for a file name (the report's document name suggested) and writes the whole
    // report there as PDF; a report whose generation failed is refused before asking.
    void B_SalvaPDFClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void SalvaPDF1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void E_PesquisaChange(QObject* Sender);
    void E_PesquisaReturn(QObject* Sender);
    void SpeedButton7Click(QObject* Sender);
    void SpeedButton8Click(QObject* Sender);
    void ppViewer1SearchChange(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createToolBar();
    void createPageGroup();
    void createZoomGroup();
    void createSearchGroup();
    void createViewer();
    void createSidePane();
    void createSearchActions();
    // Shows the next (previous) occurrence of the search field's text, starting a new
    // search when the text changed.
    void findOccurrence(bool forward);
    void createStatusBar();
    void createPopupMenu();
};
