/*
 * Polls the application's top-level windows on a timer that starts on construction, so ticks
 * arrive only while an event loop runs, a modal screen's included. The first visible match ends
 * the polling: its printouts are written in order, one failure not stopping the next, and it is
 * closed.
 */
#include "PrintoutWriter.h"

#include "PdfPrintouts.h"

#include <QApplication>
#include <QWidget>

PrintoutWriter::PrintoutWriter(QString windowName, QList<Printout> printouts, int timeoutMs)
    : m_windowName(std::move(windowName))
    , m_printouts(std::move(printouts)) {
    constexpr int pollMs = 100;
    // The default 60000 ms gives 600 polls; a timeout below 100 gives 0, which still allows one
    // look.
    m_remainingPolls = timeoutMs / pollMs;
    m_timer.setInterval(pollMs);
    connect(&m_timer, &QTimer::timeout, this, &PrintoutWriter::poll);
    m_timer.start();
}

void PrintoutWriter::poll() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != m_windowName || !window->isVisible())
            continue;
        // Stopped before writing, so that no further tick can start the printouts again.
        m_timer.stop();
        for (const Printout& printout : std::as_const(m_printouts)) {
            auto* printouts = qobject_cast<PdfPrintouts*>(window);
            const QString failure = printouts
                                        ? printouts->writePdf(printout.name, printout.fileName)
                                        : u"the screen cannot write PDF printouts"_qs;
            if (failure.isEmpty())
                m_written << u"wrote the %1 to %2"_qs.arg(printout.name, printout.fileName);
            else
                m_failures << u"%1 not written to %2: %3"_qs.arg(printout.name, printout.fileName,
                                                                 failure);
        }
        m_done = true;
        window->close();
        return;
    }
    if (--m_remainingPolls <= 0) {
        m_timer.stop();
        m_failures << u"the window %1 did not show"_qs.arg(m_windowName);
    }
}
