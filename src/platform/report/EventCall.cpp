#include "EventCall.h"

#include "GuardedBinding.h"

namespace report {

void callEvent(const std::function<void()>& handler) {
    if (!handler)
        return;
    if (!ui::runGuarded(handler))
        throw EAbort();
}

} // namespace report
