#pragma once

#include <QChar>

namespace ui {
class Form;
}

// What Enter in a multi-line memo does under the Enter convention.
enum class MemoEnter {
    MovesOn, // as in any other control: the focus moves on (first family)
    NewLine, // the memo gets the Enter and starts a new line (second family)
};

// The screens' Enter convention, run from their key preview with the typed character:
// Enter in a record grid selects the next column (the first after the last) and still
// reaches the grid; in a memo it is left alone when `memo` says so; anywhere else `Key`
// is cleared (the control never sees it) and the focus moves to the next tab stop,
// wrapping after the last. Other characters are left alone.
void applyEnterConvention(ui::Form& screen, QChar& Key, MemoEnter memo);
