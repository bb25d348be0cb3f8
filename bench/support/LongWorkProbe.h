#pragma once

#include <QtGlobal>

#include <functional>

// How the UI thread answers while an operation with a progress window (ui::LongWork) runs:
// a zero-interval timer notes the longest gap between its calls, which is the longest
// stretch the screen does not answer. With a cancel time, Cancelar is clicked on the
// progress window once the operation has run that long, and the time from the click to the
// screen answering again (the operation returned and a zero timer ran) is noted.
struct LongWorkFigures {
    double wholeMs = 0;         // the operation, from its start to its return
    double longestStallMs = 0;  // the longest gap between two calls of the timer
    double cancelAnswerMs = -1; // from the click on Cancelar to the answer; -1: not cancelled
};

// Runs `operation` (which throws EAbort when cancelled) and notes its figures.
// `cancelAfterMs` < 0: not cancelled. `servingEvents` false: the work runs as it did before
// it served events (its window never shows, its slices never end), for a figure of the same
// work without them.
LongWorkFigures measureLongWork(const std::function<void()>& operation, int cancelAfterMs = -1,
                                bool servingEvents = true);
