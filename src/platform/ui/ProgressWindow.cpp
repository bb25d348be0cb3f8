/*
 * Keeps a stage text, a total and a count, and rebuilds the label and the bar from them in
 * refresh() after a setStage() or setDone(). The button and closing the window both end in
 * reject(), which only emits cancelRequested() and leaves the window open.
 */
#include "ProgressWindow.h"

#include "NumberFormat.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

QString count(int value) {
    return format::formatFloat(u"#,##0", value);
}

} // namespace

ProgressWindow::ProgressWindow(const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_text(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(u"Cancelar"_qs, this)) {
    setObjectName(u"ProgressWindow"_qs);
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_bar->setTextVisible(false);
    m_cancel->setObjectName(u"B_Cancelar"_qs);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
    // Wide enough for "Linhas gravadas: 1.048.575 de 1.048.575" without resizing as it counts.
    setMinimumWidth(fontMetrics().horizontalAdvance(u"Linhas gravadas: 0.000.000 de 0.000.000"_qs) +
                    layout->contentsMargins().left() + layout->contentsMargins().right() + 40);
}

void ProgressWindow::setStage(const QString& text, int total) {
    m_stage = text;
    m_total = total;
    m_done = 0;
    refresh();
}

void ProgressWindow::setDone(int done) {
    m_done = done;
    refresh();
}

void ProgressWindow::setCancellable(bool cancellable) {
    m_cancel->setEnabled(cancellable);
}

QString ProgressWindow::stageText() const {
    return m_text->text();
}

bool ProgressWindow::isCancellable() const {
    return m_cancel->isEnabled();
}

// The base reject() is not called, so the window stays up. While Cancelar is disabled, Esc and the
// title bar do nothing either.
void ProgressWindow::reject() {
    if (m_cancel->isEnabled())
        emit cancelRequested();
}

void ProgressWindow::refresh() {
    QString text = m_stage;
    // arg() fills the lowest marker left, so the count goes in before the total. With an unknown
    // total a %2 stays in the text.
    if (text.contains(u"%1"))
        text = text.arg(count(m_done));
    if (m_total >= 0 && text.contains(u"%2"))
        text = text.arg(count(m_total));
    if (m_total >= 0) {
        // The range 0 to 0 is Qt's busy bar, so a total of 0 gets the range 0 to 1. A count past
        // the total is capped: 130 of 120 sets 120.
        m_bar->setRange(0, std::max(m_total, 1));
        m_bar->setValue(std::min(m_done, m_total));
    } else {
        m_bar->setRange(0, 0);
    }
    if (text != m_text->text()) {
        m_text->setText(text);
        emit stageTextChanged(text);
    }
}

} // namespace ui
