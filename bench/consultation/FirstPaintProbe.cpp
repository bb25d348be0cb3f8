/*
 * The click arms the event filter, which stamps the first paint that finds rows and disarms
 * itself; the waiting loop ends on that stamp or at the timeout.
 */
#include "FirstPaintProbe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>

FirstPaintProbe::FirstPaintProbe(QAbstractItemView* view)
    : m_view(view)
    , m_viewport(view->viewport()) {
    m_viewport->installEventFilter(this);
}

FirstPaintProbe::~FirstPaintProbe() {
    if (m_viewport)
        m_viewport->removeEventFilter(this);
}

bool FirstPaintProbe::eventFilter(QObject* watched, QEvent* event) {
    if (m_armed && watched == m_viewport && event->type() == QEvent::Paint &&
        m_view->model()->rowCount() > 0) {
        m_armed = false;
        m_paintStart = m_clock.elapsed();
    }
    // Lets the paint go on to the viewport, so the stamp precedes the drawing.
    return false;
}

FirstPaintProbe::Timing FirstPaintProbe::clickAndWait(QAbstractButton* button, int timeoutMs) {
    Timing timing;
    m_paintStart = -1;
    // Armed before the click, so a paint inside the handler counts too.
    m_armed = true;
    m_clock.start();
    button->click();
    timing.handlerMs = m_clock.elapsed();
    while (m_paintStart < 0 && m_clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents();
    m_armed = false;
    if (m_paintStart >= 0) {
        timing.paintedMs = m_clock.elapsed();
        timing.paintStartMs = m_paintStart;
    }
    return timing;
}
