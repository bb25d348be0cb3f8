#pragma once

#include <QString>

namespace ui {

enum class MessageIcon { Error, Information, Warning };

// The library's message to the operator: a modal box with the text exactly as given, the
// icon, and one OK button; returns when the operator closes it.
void showMessage(const QString& text, MessageIcon icon);

} // namespace ui
