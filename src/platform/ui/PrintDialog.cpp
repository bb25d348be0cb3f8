/*
 * Creates the printer on first use, through printer() or execute(), and lets a short-lived dialog
 * edit that same object, which callers then read back.
 */
#include "PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace ui {

PrintDialog::PrintDialog(const QString& name, QObject* parent)
    : QObject(parent) {
    setObjectName(name);
}

PrintDialog::~PrintDialog() = default;

QPrinter& PrintDialog::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

bool PrintDialog::execute(QWidget* parent) {
    QPrintDialog dialog(&printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace ui
