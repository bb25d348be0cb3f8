#include "ScreenCapture.h"

#include <QApplication>
#include <QWidget>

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
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != m_windowName || !window->isVisible())
            continue;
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
