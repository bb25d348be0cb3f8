#pragma once

#include <QStringList>

#include <functional>

// The main() of a benchmark on the stand-in database. "PROGRAM --build DIR SCALE" is the
// child process in which BenchDatabase::ensure() builds a database; anything else runs
// `benchmark` with the program's arguments under a QApplication, on the offscreen platform
// unless one is chosen, with TZ unset, each output line written as it comes (the runs take minutes,
// also into a pipe). An Exception ends the program with its message after `name` and exit code 1.
int benchMain(int argc, char* argv[], const char* name,
              const std::function<int(const QStringList& arguments)>& benchmark);
