#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Has the consultation screen write printouts as PDF without showing them: waits for the
// top-level window of the given object name to show (it has run its opening query by
// then), asks it for each printout through its PdfPrintouts interface, and closes it. Gives
// up after `timeoutMs`.
class PrintoutWriter : public QObject {
    Q_OBJECT

public:
    struct Printout {
        QString name;     // "listing" or "check-report", as the screen knows them
        QString fileName; // the PDF to write
    };

    PrintoutWriter(QString windowName, QList<Printout> printouts, int timeoutMs = 60000);

    // Every printout was written.
    bool succeeded() const { return m_done && m_failures.isEmpty(); }
    // One line per printout written.
    const QStringList& written() const { return m_written; }
    // What went wrong, one line per failed printout (or the window that never showed).
    const QStringList& failures() const { return m_failures; }

private:
    void poll();

    QString m_windowName;
    QList<Printout> m_printouts;
    QTimer m_timer;
    int m_remainingPolls;
    bool m_done = false;
    QStringList m_written;
    QStringList m_failures;
};
