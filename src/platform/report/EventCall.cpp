/*
 * Runs a handler if one is set, turning its failure into EAbort.
 */
#include "EventCall.h"

#include "GuardedCall.h"

namespace report {

void callEvent(const std::function<void()>& handler) {
    if (!handler)
        return;
    if (!core::runGuarded(handler))
        throw EAbort();
}

} // namespace report
