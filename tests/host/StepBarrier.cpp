/*
 * Lets separate processes wait for each other through files: a mark named after the process, then
 * polling for the go file.
 */
#include "StepBarrier.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

StepBarrier::StepBarrier(QString directory, int timeoutMs)
    : m_directory(std::move(directory))
    , m_timeoutMs(timeoutMs) {}

void StepBarrier::reach(const QString& step) const {
    if (!isActive())
        return;
    const QDir dir(m_directory);
    QFile mark(dir.filePath(QString::number(QCoreApplication::applicationPid()) + u'.' + step));
    if (!mark.open(QIODevice::WriteOnly))
        throw Exception(u"cannot write %1: %2"_qs.arg(mark.fileName(), mark.errorString()));
    mark.close();
    const QString go = dir.filePath(u"go."_qs + step);
    const QDeadlineTimer deadline(m_timeoutMs);
    // The file is looked for before the deadline is checked, so a go that is already there passes
    // even with a timeout of 0.
    while (!QFileInfo::exists(go)) {
        if (deadline.hasExpired())
            throw Exception(u"no %1 within %2 s"_qs.arg(go).arg(m_timeoutMs / 1000));
        QThread::msleep(20);
    }
}
