#include "GuardedBinding.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {
namespace {

ExceptionHandler& installedHandler() {
    static ExceptionHandler handler;
    return handler;
}

void showPlainMessage(const Exception& error) noexcept {
    try {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              error.message());
    } catch (...) {
        // Nothing is left to report with; the event loop must go on.
    }
}

Exception toException(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const Exception& e) {
        return e;
    } catch (const std::exception& e) {
        return Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        return Exception(QStringLiteral("Unknown exception"));
    }
}

bool isSilentAbort(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void setExceptionHandler(ExceptionHandler handler) {
    installedHandler() = std::move(handler);
}

void handleException(std::exception_ptr error) noexcept {
    if (!error || isSilentAbort(error))
        return;
    const Exception reported = toException(error);
    if (const ExceptionHandler& handler = installedHandler()) {
        try {
            handler(reported);
            return;
        } catch (...) {
            // The installed handler failed on its own; the plain box still tells the operator.
        }
    }
    showPlainMessage(reported);
}

} // namespace ui
