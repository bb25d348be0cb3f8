#pragma once

#include "Exception.h"

#include <exception>
#include <functional>
#include <utility>

namespace ui {

// Receives every exception that escapes an event handler of the library. The error
// dialog installs itself here once the host synchronised the library; before that a
// plain message box reports the failure.
using ExceptionHandler = std::function<void(const Exception&)>;

// Installs the application-wide handler; an empty handler restores the plain message box.
void setExceptionHandler(ExceptionHandler handler);

// Reports an escaped exception through the installed handler. EAbort is the silent abort
// and is ignored; exceptions that are not ours are reported with their what() text.
// Never throws: a failing handler falls back to the plain message box.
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

} // namespace ui
