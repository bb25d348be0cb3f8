/*
 * Turns an exception that escaped an event handler into one report. The exception_ptr is filtered
 * first, then flattened to an Exception, then offered to two process-wide slots in turn, with the
 * log as the end of the chain. The setters only fill those slots, so a replacement takes effect
 * from the next report.
 */
#include "GuardedCall.h"

#include <QDebug>

namespace core {
namespace {

ExceptionHandler& installedHandler() {
    static ExceptionHandler handler;
    return handler;
}

ExceptionHandler& installedLastResort() {
    static ExceptionHandler lastResort;
    return lastResort;
}

Exception toException(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const Exception& e) {
        // Returned by value, so a derived exception keeps only its Exception part.
        return e;
    } catch (const std::exception& e) {
        return Exception(QString::fromUtf8(e.what()));
    } catch (...) {
        return Exception(QStringLiteral("Unknown exception"));
    }
}

// An exception_ptr reveals its type only by being rethrown.
bool isSilentAbort(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

// False when there is no handler or it failed on its own.
bool reportedBy(const ExceptionHandler& handler, const Exception& error) noexcept {
    if (!handler)
        return false;
    try {
        handler(error);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

void setExceptionHandler(ExceptionHandler handler) {
    installedHandler() = std::move(handler);
}

void setLastResort(ExceptionHandler lastResort) {
    installedLastResort() = std::move(lastResort);
}

void handleException(std::exception_ptr error) noexcept {
    // Null is tested first because rethrowing a null pointer is undefined; EAbort must be
    // recognised before toException drops the derived type.
    if (!error || isSilentAbort(error))
        return;
    const Exception reported = toException(error);
    // If the handler throws, reportedBy gives false and the last resort receives the original
    // error, not the handler's.
    if (reportedBy(installedHandler(), reported) || reportedBy(installedLastResort(), reported))
        return;
    // Nothing else is left to report with; the event loop must go on.
    qCritical().noquote() << reported.message();
}

} // namespace core
