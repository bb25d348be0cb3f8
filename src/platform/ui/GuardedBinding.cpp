#include "GuardedBinding.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

void showInPlainMessageBox(const Exception& error) noexcept {
    try {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              error.message());
    } catch (...) {
        // Nothing is left to report with; the event loop must go on.
    }
}

} // namespace ui
