#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Watches the progress windows of long work (ui::LongWork): the titles and texts they show
// and, with cancelWhen, a click on Cancelar as soon as a text satisfies a condition. It
// follows each text as it changes, not on a timer, so what it sees does not depend on the
// work's speed. While one lives the work is paced to show its window from the first step
// and to tell every step; the pacing is restored when it goes.
class ProgressWatcher : public QObject {
public:
    ProgressWatcher();
    ~ProgressWatcher() override;

    // Clicks Cancelar once a progress window shows a text for which `condition` holds.
    void cancelWhen(std::function<bool(const QString& text)> condition);

    // The texts the windows showed, in order; the windows' titles, each once in a row.
    const QStringList& texts() const { return m_texts; }
    const QStringList& titles() const { return m_titles; }
    bool cancelled() const { return m_cancelled; }
    // Whether a window showed a text while Cancelar was not offered.
    bool sawNoCancel() const { return m_sawNoCancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void seen(QObject* window, const QString& text);

    std::function<bool(const QString&)> m_condition;
    QStringList m_texts;
    QStringList m_titles;
    bool m_cancelled = false;
    bool m_sawNoCancel = false;
};
