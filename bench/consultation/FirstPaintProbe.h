#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QAbstractItemView;

// Times a click on a button until a view first paints rows: watches the view's viewport for
// its first paint event with rows in the model after the click, processing events until it
// is done (bounded).
class FirstPaintProbe : public QObject {
public:
    struct Timing {
        qint64 handlerMs = -1;    // the click's handler returned (the query is open)
        qint64 paintStartMs = -1; // the viewport's paint event arrived
        qint64 paintedMs = -1;    // the event loop came back from that paint
    };

    explicit FirstPaintProbe(QAbstractItemView* view);
    ~FirstPaintProbe() override;

    // Clicks `button` and waits at most `timeoutMs` for the painted rows; a member of the
    // result stays -1 when its moment did not come.
    Timing clickAndWait(QAbstractButton* button, int timeoutMs);
    // Milliseconds since the last click.
    qint64 sinceClick() const { return m_clock.elapsed(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
    QPointer<QWidget> m_viewport; // goes with the view
    QElapsedTimer m_clock;
    bool m_armed = false;
    qint64 m_paintStart = -1;
};
