#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Drives modal windows (dialogs, message boxes) from a timer so that tests of modal screens
// never hang: whenShown() runs `action` once a modal window other than the one up now is
// shown, active and holds the keyboard focus where it put it. If none comes within the
// bound, the window does not get there within the bound, or it is still up a bound after
// the action, it is closed and a failure is recorded for takeFailures().
namespace modal {

// Actions queue up: each serves the next modal window shown, in order. A window whose
// action runs is not served again, so an action may queue one for a window it opens.
void whenShown(std::function<void(QWidget* window)> action, int boundMs = 5000);

// Whether actions still wait for their windows.
bool hasPendingActions();

// Failures recorded since the last call, each saying what did not happen.
QStringList takeFailures();

// The text of a message box, or empty when `window` is not one.
QString messageText(QWidget* window);

// Saves a picture of `widget` as NAME.png in $KORVA_SCREENSHOT_DIR when that is set.
void savePicture(QWidget* widget, const QString& name);
// The same for a window over another (a dialog over its screen), each where it stands.
void savePicture(QWidget* window, QWidget* under, const QString& name);

// While one lives, a modal window that no queued action waits for is closed at once and
// recorded as a failure, so a test that expects fewer windows than come cannot hang. When
// the last one ends, actions still waiting are dropped, each recorded as a failure.
class Guard {
public:
    Guard();
    ~Guard();
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

} // namespace modal
