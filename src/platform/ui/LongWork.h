#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace ui {

class ProgressWindow;

// How long work paces itself. Tests set both to 0, so that the window is up from the first
// step and events are served after every step.
struct WorkPacing {
    int showAfterMs = 400; // the progress window shows once the work has run this long
    int sliceMs = 20;      // the longest the work runs between two servings of events
};
void setWorkPacing(const WorkPacing& pacing);
WorkPacing workPacing();

// An operation that may take seconds (a PDF of thousands of pages, an export of a year's
// rows), run on the UI thread in slices: the caller's loop calls step() after each unit of
// work (a page, a batch of rows). Once the work has run for showAfterMs, a ProgressWindow
// titled `title`, over `parent` (null: the active window), tells the stage and how far it is, with
// "Cancelar". Every sliceMs, step() serves the events waiting, so the screens behind repaint.
// Before the window is up only events that are not the operator's input are served (his clicks
// wait); once it is up, the other windows take no input. Either way nothing re-enters the work.
//
// Cancelar makes the next step() (or the running runOffThread()) throw EAbort, the silent
// abort: the caller's scopes undo what was begun (a temporary file removed, a job never
// started), and the guarded binding drops it without a message.
// UI thread only; one LongWork at a time.
class LongWork {
public:
    LongWork(const QString& title, QWidget* parent);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Starts a stage: `text` with %1 the count done and %2 `total` ("Páginas gravadas: %1 de
    // %2"); a negative total: unknown ("Páginas geradas: %1").
    void setStage(const QString& text, int total = -1);
    // Whether Cancelar is offered in this stage (offered by default).
    void setCancellable(bool cancellable);
    // `done` units of the stage are complete. Serves events when the slice is used up;
    // throws EAbort once Cancelar was clicked.
    void step(int done);

    // Runs `work` in a worker thread, serving events meanwhile as step() does, and rethrows
    // what it threw. On Cancelar it throws EAbort at once, leaving `work` to end on its own (it
    // runs even when the cancel came before): `work` must own what it touches and undo it
    // when it ends with `abandoned` set; what it finished before that, the caller's scopes
    // undo.
    void runOffThread(std::function<void(const std::atomic<bool>& abandoned)> work);

private:
    void showWindow();
    void throwIfCancelled() const;

    QString m_title;
    QPointer<QWidget> m_parent;
    QPointer<ProgressWindow> m_window;
    QString m_stage;
    int m_total = -1;
    int m_done = 0;
    bool m_cancellable = true;
    bool m_cancelled = false;
    QElapsedTimer m_started;
    QElapsedTimer m_slice;
};

} // namespace ui
