/*
 * Times a report preview from outside, by filtering the whole application's events. The first
 * paint of page 1 sets the first mark, a zero timer queued from it the second, and the end of page
 * production the last, after which the preview is closed. The Timing fields double as state: a
 * mark below zero has not been reached, and this keeps a later paint or completion from
 * overwriting one.
 */
#include "PreviewProbe.h"

#include "Document.h"
#include "ReportViewer.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

PreviewProbe::PreviewProbe() {
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

PreviewProbe::~PreviewProbe() {
    finish();
}

void PreviewProbe::start(int timeoutMs) {
    m_timing = Timing();
    m_armed = true;
    qApp->installEventFilter(this);
    m_timeout.start(timeoutMs);
    m_clock.start();
}

PreviewProbe::Timing PreviewProbe::finish() {
    m_armed = false;
    m_timeout.stop();
    qApp->removeEventFilter(this);
    return m_timing;
}

bool PreviewProbe::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees each event of the application, so the cheap tests come before the look at
    // the widget.
    if (!m_armed || m_timing.paintStartMs >= 0 || event->type() != QEvent::Paint)
        return false;
    auto* viewer = qobject_cast<report::ReportViewer*>(watched->parent());
    if (!viewer || viewer->objectName() != u"ppViewer1"_s || viewer->viewport() != watched ||
        viewer->currentPage() != 1)
        return false;
    m_timing.paintStartMs = elapsedMs();
    // Runs once the paint is over.
    QTimer::singleShot(0, viewer, [this, viewer] { painted(viewer); });
    // The event is passed on in every case, so the viewer does its real painting.
    return false;
}

void PreviewProbe::painted(report::ReportViewer* viewer) {
    m_timing.paintedMs = elapsedMs();
    // Production may have ended before the paint did; its signal would then not come again, so the
    // state is asked first.
    if (viewer->isComplete())
        completed(viewer);
    else
        connect(viewer->document(), &report::Document::completed, viewer,
                [this, viewer] { completed(viewer); });
}

void PreviewProbe::completed(report::ReportViewer* viewer) {
    if (m_timing.completeMs >= 0)
        return;
    m_timing.completeMs = elapsedMs();
    m_timing.pages = viewer->pageCount();
    QWidget* preview = viewer->window();
    // Closing waits for the next turn of the event loop, so the code that emitted the signal can
    // finish first. With the preview as context, the call is dropped if the window is destroyed
    // before.
    QTimer::singleShot(0, preview, [preview] { preview->close(); });
}
