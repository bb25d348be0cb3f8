#pragma once

#include <QString>

class QWidget;

namespace ui {

// Asks for the name of a file to write in the platform's save dialog, with
// `suggestedName` filled in and `filter` offered ("Arquivos PDF (*.pdf)"). A name typed
// without an extension gets `suffix` ("pdf"), and choosing an existing file asks before
// replacing it. Returns the chosen path, empty when the operator cancelled.
QString askSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                        const QString& filter, const QString& suffix);

} // namespace ui
