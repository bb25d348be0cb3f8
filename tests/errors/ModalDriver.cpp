#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

void forceClose(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else
        window->close();
}

} // namespace

ModalDriver::ModalDriver() {
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

ModalDriver::~ModalDriver() = default;

void ModalDriver::then(Action action) {
    m_actions.push_back(std::move(action));
}

void ModalDriver::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A window whose action is running (and may show a modal window of its own, which a
    // nested poll handles) is not acted on twice.
    if (!modal || !modal->isVisible() ||
        std::find(m_acting.begin(), m_acting.end(), modal) != m_acting.end())
        return;
    if (m_actions.empty()) {
        ++m_unexpected;
        forceClose(modal);
        return;
    }
    const Action action = std::move(m_actions.front());
    m_actions.pop_front();
    ++m_handled;
    const QPointer<QWidget> window = modal;
    m_acting.push_back(modal);
    action(modal);
    m_acting.pop_back();
    if (window && window->isVisible() && window->isModal()) {
        ++m_unexpected;
        forceClose(window);
    }
}
