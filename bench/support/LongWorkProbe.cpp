/*
 * Measures how an operation holds up the UI thread it runs on. One timer fires whenever the
 * operation lets events through and records the gaps, and a second may click the cancel button
 * during the run. Everything shares one thread, so neither timer can fire while the operation
 * processes no events. The work pacing outlives the call, which is why it is set back after the
 * operation returned or was cancelled.
 */
#include "LongWorkProbe.h"

#include "Exception.h"
#include "LongWork.h"
#include "ProgressWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <limits>

LongWorkFigures measureLongWork(const std::function<void()>& operation, int cancelAfterMs,
                                bool servingEvents) {
    constexpr int never = std::numeric_limits<int>::max();
    if (!servingEvents)
        ui::setWorkPacing({never, never});
    LongWorkFigures figures;
    QElapsedTimer clock;
    clock.start();
    qint64 lastCall = 0;
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // Calls at 5 ms and 125 ms make a gap of 120 ms, kept only if it is the longest so far.
        figures.longestStallMs = std::max(figures.longestStallMs, (now - lastCall) / 1e6);
        lastCall = now;
    });
    ticks.start();
    qint64 clicked = -1;
    QTimer cancel;
    cancel.setSingleShot(true);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        // The shot comes once: if no progress window is the active modal one at that moment,
        // nothing is clicked and the cancel figure stays -1.
        if (auto* window = qobject_cast<ui::ProgressWindow*>(QApplication::activeModalWidget())) {
            clicked = clock.nsecsElapsed();
            window->cancelButton()->click();
        }
    });
    if (cancelAfterMs >= 0)
        cancel.start(cancelAfterMs);
    // The first gap counts from here, so setting up the timers is not part of it.
    lastCall = clock.nsecsElapsed();
    try {
        operation();
    } catch (const EAbort&) {
        // Cancelled: the answer is timed below.
    }
    figures.wholeMs = clock.nsecsElapsed() / 1e6;
    // The gap from the last call inside the operation to its return counts too.
    figures.longestStallMs =
        std::max(figures.longestStallMs, (clock.nsecsElapsed() - lastCall) / 1e6);
    if (clicked >= 0) {
        bool answered = false;
        QTimer::singleShot(0, [&] { answered = true; });
        // Turns the event loop until the zero timer has run, which shows that events queued by
        // users would be served again.
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        figures.cancelAnswerMs = (clock.nsecsElapsed() - clicked) / 1e6;
    }
    ui::setWorkPacing({});
    return figures;
}
