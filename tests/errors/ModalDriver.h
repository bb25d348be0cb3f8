#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class QWidget;

// Acts on the modal windows that the code under test shows, from inside their modal loops:
// each window shown modal gets the next queued action (inspect it, close it). A window that
// finds no action, or that an action leaves open, is closed by the driver and counted, so a
// test never hangs on a modal loop. Polls only while an event loop runs; stops with its
// destruction.
class ModalDriver : public QObject {
public:
    using Action = std::function<void(QWidget* modal)>;

    ModalDriver();
    ~ModalDriver() override;

    // Queues the action for the next modal window.
    void then(Action action);

    int handled() const { return m_handled; }
    // Modal windows that found no action or that their action left open.
    int unexpected() const { return m_unexpected; }
    bool idle() const { return m_actions.empty(); }

private:
    void poll();

    QTimer m_timer;
    std::deque<Action> m_actions;
    std::vector<QWidget*> m_acting; // windows whose action runs, innermost last
    int m_handled = 0;
    int m_unexpected = 0;
};
