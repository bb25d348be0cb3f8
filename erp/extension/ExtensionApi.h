#pragma once

#include <sqlite3ext.h>

// Every file of the extension calls SQLite through the routine table that the loader hands to
// the entry point (defined there with SQLITE_EXTENSION_INIT1).
SQLITE_EXTENSION_INIT3
