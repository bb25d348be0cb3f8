#pragma once

#include <QObject>

#include <memory>

class QPrinter;
class QWidget;

namespace ui {

// A screen's print dialog component: the printer settings the operator edits, kept
// between showings, and the dialog itself, made only when it is shown.
class PrintDialog : public QObject {
    Q_OBJECT

public:
    PrintDialog(const QString& name, QObject* parent);
    ~PrintDialog() override;

    QPrinter& printer();
    // Shows the dialog modally; true when the operator chose to print.
    bool execute(QWidget* parent);

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace ui
