/*
 * Configures a QFileDialog held on the stack, runs it modally and reduces the outcome to a single
 * string.
 */
#include "SaveFileDialog.h"

#include <QFileDialog>

namespace ui {

QString askSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                        const QString& filter, const QString& suffix) {
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string, not an out-of-range access, if the list is empty.
    return dialog.selectedFiles().value(0);
}

} // namespace ui
