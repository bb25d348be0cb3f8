#pragma once

#include "SingleForm.h"

namespace ui {
class PrintDialog;
class SpeedButton;
} // namespace ui

class QFrame;

// The consultation screens' base: a maximisable TF_Single_Form of 489 x 235 pixels with
// the consultation buttons on the tool bar: b_legenda "&Legenda" (hidden), b_grafico
// "&Gráfico" (hidden), b_detalhe "&Detalhes" and b_imprime "&Imprime". None has a click
// handler here; a derived screen binds the ones it uses and hides the others.
// PrintDialog1 is there for derived screens to print with.
class TF_Consult_Form : public TF_Single_Form {
    Q_OBJECT

public:
    explicit TF_Consult_Form(QWidget* AOwner = nullptr);
    ~TF_Consult_Form() override;

    QFrame* ToolButton1; // divider
    ui::SpeedButton* b_legenda;
    ui::SpeedButton* b_grafico;
    ui::SpeedButton* b_detalhe;
    ui::SpeedButton* b_imprime;
    ui::PrintDialog* PrintDialog1;
};
