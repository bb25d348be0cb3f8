#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Drives modal windows (dialogs, message boxes) from a timer so that tests of modal screens
// never hang: whenShown() runs `action` once a modal window other than the one up now is
// shown; if none comes within the bound, or the window is still up a bound after the
// action, it is closed and a failure is recorded for takeFailures().
namespace modal {

void whenShown(std::function<void(QWidget* window)> action, int boundMs = 5000);

// Failures recorded since the last call, each saying what did not happen.
QStringList takeFailures();

// The text of a message box, or empty when `window` is not one.
QString messageText(QWidget* window);

// Saves a picture of `widget` as NAME.png in $KORVA_SCREENSHOT_DIR when that is set.
void savePicture(QWidget* widget, const QString& name);

} // namespace modal
