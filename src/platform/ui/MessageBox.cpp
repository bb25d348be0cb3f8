/*
 * Turns the icon kind into a box icon and title, then blocks in a modal box until it is closed.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

void showMessage(const QString& text, MessageIcon icon) {
    QMessageBox::Icon boxIcon = QMessageBox::Critical;
    QString title = QStringLiteral("Erro");
    switch (icon) {
    case MessageIcon::Error:
        break;
    case MessageIcon::Information:
        boxIcon = QMessageBox::Information;
        title = QStringLiteral("Informação");
        break;
    case MessageIcon::Warning:
        boxIcon = QMessageBox::Warning;
        title = QStringLiteral("Aviso");
        break;
    }
    // An open modal dialog comes first as parent, so the box stacks above it.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    // Keeps Qt from detecting rich text, so "<b>" appears as typed.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace ui
