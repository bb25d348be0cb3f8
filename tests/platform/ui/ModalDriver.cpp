#include "ModalDriver.h"

#include "ProgressWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <vector>

namespace modal {

namespace {

QStringList& failures() {
    static QStringList list;
    return list;
}

void forceClose(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected); // close() may be refused by the window
    else
        window->close();
}

// One showing of a served window, from its action on; it ends when the window hides (a
// dialog shown again later is another showing).
class Showing : public QObject {
public:
    explicit Showing(QWidget* window)
        : QObject(qApp)
        , m_window(window) {
        window->installEventFilter(this);
    }
    ~Showing() override {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    QWidget* window() const { return m_window; }
    bool ended() const { return m_ended || !m_window; }

    // Closes the window if this showing is still up after the bound.
    void limit(int boundMs) {
        QTimer::singleShot(boundMs, this, [this] {
            if (!ended() && m_window->isVisible()) {
                failures()
                    << QStringLiteral("modal window '%1' was still up").arg(m_window->objectName());
                forceClose(m_window);
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Hide)
            m_ended = true;
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_ended = false;
};

// A window can take what an action does once it is shown, active and has the keyboard
// focus where it put it: activation, which moves the focus there, comes after the show
// and may come late on a busy machine.
bool isReady(QWidget* window) {
    if (!window->isVisible() || !window->isActiveWindow())
        return false;
    QWidget* focus = window->focusWidget();
    return !focus || QApplication::focusWidget() == focus;
}

QString describe(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("none");
    return QStringLiteral("'%1' (%2)")
        .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()));
}

struct Pending {
    std::function<void(QWidget*)> action;
    int boundMs;
    QPointer<QWidget> before;
    QElapsedTimer clock; // restarted when it becomes the next to serve
};

struct Driver {
    QTimer* timer = newTimer();
    std::deque<Pending> pending;
    std::vector<QPointer<Showing>> showings; // served windows still up, innermost last
    int guards = 0;
    QPointer<QWidget> unready; // the window the next action waits on to become ready
    QElapsedTimer unreadyClock;

    QTimer* newTimer() {
        auto* polling = new QTimer(qApp);
        polling->setInterval(5);
        QObject::connect(polling, &QTimer::timeout, qApp, [this] { poll(); });
        return polling;
    }

    void update() {
        if (pending.empty() && guards == 0)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
    }

    bool isServed(QWidget* window) {
        std::erase_if(showings, [](const QPointer<Showing>& showing) {
            if (showing && !showing->ended())
                return false;
            if (showing)
                showing->deleteLater();
            return true;
        });
        return std::any_of(showings.begin(), showings.end(),
                           [window](const auto& showing) { return showing->window() == window; });
    }

    Pending next() {
        Pending first = std::move(pending.front());
        pending.pop_front();
        if (!pending.empty())
            pending.front().clock.start();
        return first;
    }

    void poll() {
        QWidget* window = QApplication::activeModalWidget();
        // Progress windows come and go at the work's own pace, which no test waits on
        // (ProgressWatcher watches them): the window to serve is the next one after.
        if (qobject_cast<ui::ProgressWindow*>(window)) {
            update();
            return;
        }
        const bool fresh = window && window->isVisible() && !isServed(window);
        if (fresh && !pending.empty() && window != pending.front().before) {
            serveWhenReady(window);
        } else if (fresh && pending.empty() && guards > 0) {
            failures() << QStringLiteral("unexpected modal window %1").arg(describe(window));
            forceClose(window);
        } else if (!pending.empty() && pending.front().clock.elapsed() > pending.front().boundMs) {
            next();
            failures() << QStringLiteral("no modal window appeared");
        }
        update();
    }

    void serveWhenReady(QWidget* window) {
        if (isReady(window)) {
            unready = nullptr;
            serve(window, next());
            return;
        }
        if (unready != window) {
            unready = window;
            unreadyClock.start();
        } else if (unreadyClock.elapsed() > pending.front().boundMs) {
            failures() << QStringLiteral("modal window %1 did not become active with its focus "
                                         "(visible: %2, active window: %3, focus: %4 instead "
                                         "of %5)")
                              .arg(describe(window))
                              .arg(window->isVisible())
                              .arg(describe(QApplication::activeWindow()),
                                   describe(QApplication::focusWidget()),
                                   describe(window->focusWidget()));
            unready = nullptr;
            next();
            forceClose(window);
        }
    }

    void serve(QWidget* window, Pending served) {
        // A timer does not fire again in the event loops of its own timeout, and the action
        // may open a modal window to serve: polling goes on with a new timer.
        timer->stop();
        timer->deleteLater();
        timer = newTimer();
        update();
        const QPointer<Showing> showing = new Showing(window);
        showings.push_back(showing);
        served.action(window);
        if (showing && !showing->ended())
            showing->limit(served.boundMs);
    }
};

Driver& driver() {
    static Driver* instance = new Driver; // its timers go with the application
    return *instance;
}

} // namespace

void whenShown(std::function<void(QWidget* window)> action, int boundMs) {
    Pending pending{std::move(action), boundMs, QApplication::activeModalWidget(), {}};
    pending.clock.start();
    driver().pending.push_back(std::move(pending));
    driver().update();
}

bool hasPendingActions() {
    return !driver().pending.empty();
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

void savePicture(QWidget* window, QWidget* under, const QString& name) {
    const QString folder = qEnvironmentVariable("KORVA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QRect below(under->mapToGlobal(QPoint()), under->size());
    const QRect above(window->mapToGlobal(QPoint()), window->size());
    const QRect whole = below.united(above);
    QPixmap picture(whole.size());
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    painter.drawPixmap(below.topLeft() - whole.topLeft(), under->grab());
    painter.drawPixmap(above.topLeft() - whole.topLeft(), window->grab());
    painter.end();
    picture.save(folder + u'/' + name + QStringLiteral(".png"));
}

Guard::Guard() {
    ++driver().guards;
    driver().update();
}

Guard::~Guard() {
    Driver& d = driver();
    if (--d.guards == 0) {
        for (; !d.pending.empty(); d.pending.pop_front())
            failures() << QStringLiteral("no modal window appeared");
    }
    d.update();
}

} // namespace modal
