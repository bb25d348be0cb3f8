#pragma once

#include "Exception.h"

#include <exception>
#include <functional>
#include <utility>

namespace core {

// Qt never sees a C++ exception: every event handler of the library runs through guarded() or
// runGuarded(), which catch what it throws and report it here. Widget-free, so that the report
// engine and the widget layer share it; the widget layer binds its handlers through
// GuardedBinding.h.

// Receives every exception that escapes an event handler.
using ExceptionHandler = std::function<void(const Exception&)>;

// Installs the application-wide handler (the error dialog, once the host synchronised the
// library); an empty handler leaves the failures to the last resort.
void setExceptionHandler(ExceptionHandler handler);

// Reports a failure while no handler is installed or when the installed one fails: the widget
// layer's plain message box while the library's application object lives (see ui::Application).
// An empty one, as before any is set, writes the message to the log.
void setLastResort(ExceptionHandler lastResort);

// Reports an escaped exception through the installed handler, else the last resort. EAbort is
// the silent abort and is ignored; exceptions that are not ours are reported with their what()
// text. Never throws.
void handleException(std::exception_ptr error) noexcept;

// Runs `action` now and reports whatever it throws; returns false when it threw.
// Used where construction must go on after a failing create handler.
template <typename F> bool runGuarded(F&& action) noexcept {
    try {
        std::invoke(std::forward<F>(action));
        return true;
    } catch (...) {
        handleException(std::current_exception());
        return false;
    }
}

// Wraps an event handler so Qt never sees a C++ exception: the returned callable has
// the handler's arguments, catches everything and hands it to handleException.
template <typename F> auto guarded(F handler) {
    return [handler = std::move(handler)](auto&&... args) noexcept {
        runGuarded([&] { std::invoke(handler, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace core
