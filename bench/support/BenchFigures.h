#pragma once

#include <vector>

// The figures the benchmarks print beside each other: the process's peak memory and the
// spread of a ratio over interleaved runs.

// Peak resident memory (VmHWM) of this process since start or the last resetPeakMemory(),
// in MiB; -1 where the system does not tell.
double peakMemoryMiB();
// Resident memory (VmRSS) of this process now, in MiB; -1 where the system does not tell.
double currentMemoryMiB();
// Anonymous resident memory (RssAnon: the heap and the like, without the pages of files
// mapped into memory, such as a database read through mmap) now, in MiB; -1 where the
// system does not tell.
double anonymousMemoryMiB();
// Starts the peak anew from the memory in use now.
void resetPeakMemory();

// Min, median and max of a series of figures.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;

    // `values` must not be empty.
    static Spread of(std::vector<double> values);
};

// One line: "what  min …  median …  max …   (target)".
void printSpread(const char* what, const std::vector<double>& values, const char* target);
