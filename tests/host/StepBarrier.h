#pragma once

#include <QString>

// Lets a test line several hosts up at the same step: on reaching a step the host writes
// DIR/<pid>.<step> and waits until DIR/go.<step> exists (at most `timeoutMs`), so that every
// host has done what comes before the step before any does what comes after it.
class StepBarrier {
public:
    explicit StepBarrier(QString directory, int timeoutMs = 120000);

    bool isActive() const { return !m_directory.isEmpty(); }
    // Does nothing when no directory was given. Throws Exception when the file cannot be
    // written or the go does not come in time.
    void reach(const QString& step) const;

private:
    QString m_directory;
    int m_timeoutMs;
};
