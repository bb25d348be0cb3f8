#include "LongWork.h"

#include "Exception.h"
#include "ProgressWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include <exception>
#include <memory>

namespace ui {
namespace {

WorkPacing& pacing() {
    static WorkPacing current;
    return current;
}

// What a worker thread and the UI thread share: the worker may outlive an abandoned wait.
struct OffThreadRun {
    std::atomic<bool> abandoned{false};
    std::exception_ptr failure; // written by the worker before it tells the end
    bool finished = false;      // told in the UI thread, read there only
};

} // namespace

void setWorkPacing(const WorkPacing& value) {
    pacing() = value;
}

WorkPacing workPacing() {
    return pacing();
}

LongWork::LongWork(const QString& title, QWidget* parent)
    : m_title(title)
    , m_parent(parent) {
    m_started.start();
    m_slice.start();
}

LongWork::~LongWork() {
    delete m_window.data();
}

void LongWork::setStage(const QString& text, int total) {
    m_stage = text;
    m_total = total;
    m_done = 0;
    if (m_window)
        m_window->setStage(text, total);
}

void LongWork::setCancellable(bool cancellable) {
    m_cancellable = cancellable;
    if (m_window)
        m_window->setCancellable(cancellable);
}

void LongWork::step(int done) {
    m_done = done;
    throwIfCancelled();
    if (m_slice.elapsed() < pacing().sliceMs)
        return;
    if (!m_window && m_started.elapsed() >= pacing().showAfterMs)
        showWindow();
    if (m_window) {
        m_window->setDone(done);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    m_slice.restart();
    throwIfCancelled();
}

void LongWork::runOffThread(std::function<void(const std::atomic<bool>& abandoned)> work) {
    auto run = std::make_shared<OffThreadRun>();
    run->abandoned = m_cancelled;
    // Started even when already cancelled: `work` owns what it must undo.
    QThreadPool::globalInstance()->start([run, work = std::move(work)] {
        try {
            work(run->abandoned);
        } catch (...) {
            run->failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            qApp, [run] { run->finished = true; }, Qt::QueuedConnection);
    });
    // Wakes the wait below when the window is due.
    QTimer showing;
    showing.setSingleShot(true);
    if (!m_window)
        showing.start(std::max(0, pacing().showAfterMs - int(m_started.elapsed())));
    while (!run->finished && !m_cancelled) {
        if (!m_window && m_started.elapsed() >= pacing().showAfterMs)
            showWindow();
        QCoreApplication::processEvents(
            QEventLoop::WaitForMoreEvents |
            (m_window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents));
    }
    if (m_cancelled) {
        run->abandoned = true;
        throw EAbort();
    }
    if (run->failure)
        std::rethrow_exception(run->failure);
}

void LongWork::showWindow() {
    // The active window when it shows, not when the work began: a file dialog just closed
    // may still have been the active one then, and a window over a hidden one never paints.
    QWidget* active = QApplication::activeWindow();
    QWidget* parent = m_parent ? m_parent.data() : active && active->isVisible() ? active : nullptr;
    m_window = new ProgressWindow(m_title, parent);
    m_window->setStage(m_stage, m_total);
    m_window->setDone(m_done);
    m_window->setCancellable(m_cancellable);
    QObject::connect(m_window, &ProgressWindow::cancelRequested, m_window,
                     [this] { m_cancelled = true; });
    m_window->show();
}

void LongWork::throwIfCancelled() const {
    if (m_cancelled)
        throw EAbort();
}

} // namespace ui
