#pragma once

#include <functional>

namespace report {

// Runs a report or band event through the guarded binding: whatever it throws is
// reported by the application-wide handler, and the generation then stops with the silent
// abort (EAbort), so the failure is shown once and nothing half-printed goes on.
void callEvent(const std::function<void()>& handler);

} // namespace report
