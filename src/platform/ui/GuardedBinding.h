#pragma once

#include "GuardedCall.h"

namespace ui {

// The guarded binding of the widget layer: every event handler is bound through guarded() or
// runGuarded(), which report what escapes it to the application-wide handler (see
// GuardedCall.h). The error dialog installs itself as that handler once the host synchronised
// the library; before that, the plain message box below reports the failure.
using core::ExceptionHandler;
using core::guarded;
using core::handleException;
using core::runGuarded;
using core::setExceptionHandler;

// The plain message box over the active window: the last resort the library's application
// object installs (core::setLastResort). Never throws.
void showInPlainMessageBox(const Exception& error) noexcept;

} // namespace ui
