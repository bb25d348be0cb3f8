#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

// The small window of a long operation (see LongWork): what it does now with how far it
// is ("Páginas gravadas: 12 de 3.626", "Linhas lidas: 12.000"), a bar when the total is
// known, and "Cancelar". Application-modal: while it is up the other windows repaint but
// take no input. Closing it (Esc, the title bar) is Cancelar. It never ends the work
// itself: it tells cancelRequested() and the work stops at its next step.
class ProgressWindow : public QDialog {
    Q_OBJECT

public:
    // `title` names the operation ("Salvar como PDF"); `parent` is the window it belongs to.
    ProgressWindow(const QString& title, QWidget* parent);

    // The stage's text, %1 the count done and %2 the total; a negative total: unknown (the
    // bar runs without an end). Counts show with thousands separators.
    void setStage(const QString& text, int total);
    void setDone(int done);
    // Whether Cancelar is offered now.
    void setCancellable(bool cancellable);

    QString stageText() const;
    bool isCancellable() const;
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void cancelRequested();
    // The text changed (a new stage or count).
    void stageTextChanged(const QString& text);

protected:
    void reject() override;

private:
    void refresh();

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    QString m_stage;
    int m_total = -1;
    int m_done = 0;
};

} // namespace ui
