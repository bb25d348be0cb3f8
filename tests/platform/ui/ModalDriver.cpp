#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace modal {

namespace {

QStringList& failures() {
    static QStringList list;
    return list;
}

// Closes the window if this showing of it is still up after the bound (a dialog shown
// again later is another showing).
void closeIfStillUp(QPointer<QWidget> window, int boundMs) {
    auto ended = std::make_shared<bool>(false);
    if (auto* dialog = qobject_cast<QDialog*>(window.data()))
        QObject::connect(
            dialog, &QDialog::finished, qApp, [ended] { *ended = true; }, Qt::SingleShotConnection);
    QTimer::singleShot(boundMs, qApp, [window, ended] {
        if (window && !*ended && window->isVisible()) {
            failures()
                << QStringLiteral("modal window '%1' was still up").arg(window->objectName());
            window->close();
        }
    });
}

} // namespace

void whenShown(std::function<void(QWidget* window)> action, int boundMs) {
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [=] {
        QWidget* window = QApplication::activeModalWidget();
        if (window && window != before && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> guard = window;
            action(window);
            closeIfStillUp(guard, boundMs);
        } else if (clock->elapsed() > boundMs) {
            timer->stop();
            timer->deleteLater();
            failures() << QStringLiteral("no modal window appeared");
        }
    });
    timer->start(5);
}

QStringList takeFailures() {
    QStringList list = failures();
    failures().clear();
    return list;
}

QString messageText(QWidget* window) {
    const auto* box = qobject_cast<QMessageBox*>(window);
    return box ? box->text() : QString();
}

void savePicture(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("KORVA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace modal
