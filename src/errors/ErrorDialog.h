#pragma once

#include "Form.h"

class Exception;
class QAction;
class QLabel;
class QPlainTextEdit;

namespace ui {
class PopupMenu;
class SpeedButton;
} // namespace ui

// The library's error dialog (object F_Erro): one borderless modal dialog, created at load
// and reused for every error. Translate is the application-wide exception handler once
// DBSync installed it: it shows the server's wording of an error and keeps the raw text as
// the technical message; a refused posting of the online accounting ("CTB_ONLINE") is
// recorded, listed and cleared instead. Statements run on Data_Base. Esc does nothing; OK,
// Enter or the context menu's "Fechar" close it.
class TF_Erro : public ui::Form {
    Q_OBJECT

public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    // The exception handler. Failures of its own steps propagate to the caller.
    void Translate(QObject* Sender, const Exception& E);

    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

    // The memo's text as the memo returns it: each line followed by CR LF; empty when the
    // memo holds no line.
    QString memoText() const;

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    ui::SpeedButton* SpeedButton1;
    ui::PopupMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // The raw message of the last error shown through the ordinary road.
    QString sMensagemTecnica;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showServerWording(const QString& message);
    void recordAndListInconsistencies();
};

// The library-wide reference to the error dialog; set while it exists.
extern TF_Erro* F_Erro;
