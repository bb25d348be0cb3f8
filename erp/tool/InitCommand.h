#pragma once

#include <QStringList>

namespace erp {

// korva-erp init --sqlite DIR [--scale ITEMS] [--seed N] [--user NAME] [--force]: builds a demo
// ERP database in DIR, refusing to replace an existing one without --force, showing progress on
// large scales and printing what it made. Returns the process exit code.
class InitCommand {
public:
    static int run(const QStringList& arguments);
};

} // namespace erp
