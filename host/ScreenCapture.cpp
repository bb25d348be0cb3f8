#include "ScreenCapture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>

namespace {

// What a message window says: a message box's text, else its memos' and labels' texts.
QString textOf(QWidget* window) {
    if (auto* box = qobject_cast<QMessageBox*>(window))
        return box->text();
    QStringList texts;
    for (const QPlainTextEdit* memo : window->findChildren<QPlainTextEdit*>())
        texts << memo->toPlainText().trimmed();
    for (const QLabel* label : window->findChildren<QLabel*>())
        texts << label->text().trimmed();
    texts.removeAll(QString());
    return texts.join(u' ');
}

// Whether something of the window is still being computed (the totals after the rows): the
// picture shows the screen once it has settled.
bool stillLoading(const QWidget* window) {
    const QList<QObject*> parts = window->findChildren<QObject*>();
    return std::any_of(parts.begin(), parts.end(),
                       [](const QObject* part) { return part->property("pending").toBool(); });
}

} // namespace

ScreenCapture::ScreenCapture(QString windowName, QString pngPath, int timeoutMs)
    : m_windowName(std::move(windowName))
    , m_pngPath(std::move(pngPath)) {
    constexpr int pollMs = 100;
    m_remainingPolls = timeoutMs / pollMs;
    m_timer.setInterval(pollMs);
    connect(&m_timer, &QTimer::timeout, this, &ScreenCapture::poll);
    m_timer.start();
}

void ScreenCapture::poll() {
    // After a message, polling goes on to close the screen whenever it shows: not in the
    // same round, as the message may have come from inside the screen's showing.
    if (closeMessage())
        return;
    if (!m_failure.isEmpty()) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == m_windowName && window->isVisible())
                window->close();
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != m_windowName || !window->isVisible())
            continue;
        if (stillLoading(window) && --m_remainingPolls > 0)
            return;
        m_timer.stop();
        m_saved = window->grab().save(m_pngPath, "PNG");
        if (!m_saved)
            m_failure = u"cannot write %1"_qs.arg(m_pngPath);
        window->close();
        return;
    }
    if (--m_remainingPolls <= 0) {
        m_timer.stop();
        m_failure = u"the window %1 did not show"_qs.arg(m_windowName);
    }
}

bool ScreenCapture::closeMessage() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == m_windowName || !window->isVisible() || !window->isModal())
            continue;
        const QString text = textOf(window);
        m_failure += (m_failure.isEmpty() ? u"the screen reported: "_qs : u" | "_qs) + text;
        window->close();
        return true;
    }
    return false;
}
