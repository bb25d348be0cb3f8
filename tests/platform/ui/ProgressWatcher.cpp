/*
 * Filters events for the whole application to catch a progress window as it is shown, then follows
 * its text signal into seen(), which records texts and titles and may click the cancel button. The
 * work pacing is global, so it changes for all long work between the constructor and the
 * destructor.
 */
#include "ProgressWatcher.h"

#include "LongWork.h"
#include "ProgressWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

ProgressWatcher::ProgressWatcher() {
    ui::setWorkPacing({0, 0});
    qApp->installEventFilter(this);
}

ProgressWatcher::~ProgressWatcher() {
    qApp->removeEventFilter(this);
    ui::setWorkPacing({});
}

void ProgressWatcher::cancelWhen(std::function<bool(const QString& text)> condition) {
    m_condition = std::move(condition);
}

bool ProgressWatcher::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<ui::ProgressWindow*>(watched);
    if (window && event->type() == QEvent::Show) {
        connect(window, &ui::ProgressWindow::stageTextChanged, this,
                [this, window](const QString& text) { seen(window, text); });
        // The text set before the window was shown came with no signal here, so it is read once
        // directly.
        seen(window, window->stageText());
    }
    return false;
}

void ProgressWatcher::seen(QObject* object, const QString& text) {
    auto* window = static_cast<ui::ProgressWindow*>(object);
    m_texts << text;
    if (m_titles.isEmpty() || m_titles.last() != window->windowTitle())
        m_titles << window->windowTitle();
    if (!window->isCancellable())
        m_sawNoCancel = true;
    if (!m_cancelled && m_condition && m_condition(text) && window->isCancellable()) {
        m_cancelled = true;
        window->cancelButton()->click();
    }
}
