#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Waits for a top-level window of the given object name to show, saves a picture of it as
// PNG once it has painted and nothing in it is pending (an object with a true `pending`
// property: the totals after the rows), and closes it: lets the screen be looked at on a
// machine without a display. Gives up after `timeoutMs`, saving what shows by then.
//
// A modal window of another name (the screen's error dialog or a message box) means the
// screen did not come up as it should: its text becomes the failure, it is closed, and so
// is the screen, without a picture; no one is there to press its OK.
class ScreenCapture : public QObject {
    Q_OBJECT

public:
    ScreenCapture(QString windowName, QString pngPath, int timeoutMs = 30000);

    bool saved() const { return m_saved; }
    const QString& failure() const { return m_failure; }

private:
    void poll();
    // Closes a modal window other than the screen, keeping its text; false when none is up.
    bool closeMessage();

    QString m_windowName;
    QString m_pngPath;
    QTimer m_timer;
    int m_remainingPolls;
    bool m_saved = false;
    QString m_failure;
};
