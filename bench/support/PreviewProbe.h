#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace report {
class ReportViewer;
}

// Times a report shown in the preview window as the operator waits for it: from start() to
// the first paint of page 1 in the preview's viewer (ppViewer1), and to the last page
// produced; then closes the preview, so that the modal call that showed it returns. Watches
// every widget's events while armed; closes whatever modal window is up once the time limit
// passes.
class PreviewProbe : public QObject {
public:
    struct Timing {
        // Milliseconds from start().
        double paintStartMs = -1; // the paint event of page 1 arrived at the viewer
        double paintedMs = -1;    // the event loop came back from that paint
        double completeMs = -1;   // every page produced
        int pages = 0;
    };

    PreviewProbe();
    ~PreviewProbe() override;

    // Starts the clock and watches for the preview.
    void start(int timeoutMs);
    // Stops watching; members of the result stay -1 for moments that did not come.
    Timing finish();
    // Milliseconds since start(), for moments the caller marks itself.
    double elapsedMs() const { return double(m_clock.nsecsElapsed()) / 1e6; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void painted(report::ReportViewer* viewer);
    void completed(report::ReportViewer* viewer);

    QElapsedTimer m_clock;
    QTimer m_timeout;
    bool m_armed = false;
    Timing m_timing;
};
