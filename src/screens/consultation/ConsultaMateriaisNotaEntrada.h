#pragma once

#include "ConsultForm.h"
#include "Query.h"

#include <vector>

class QAction;
class QFrame;
class QLabel;

namespace ui {
class CurrencyEdit;
class DateEdit;
class DBLabel;
class GridColumn;
struct GridTotal;
class Panel;
class PopupMenu;
class RecordGrid;
class SpeedButton;
} // namespace ui

// "Consulta Materiais Nota Entrada": the item lines of incoming invoices issued in a range
// of days, optionally of one warehouse and one material, with the invoice's supplier,
// category and values on every line and three totals over the whole result. Lines of
// every company are listed. Title clicks sort the result, and the order stays for later
// runs of the query.
class TF_Consulta_Materiais_Nota_Entrada : public TF_Consult_Form {
    Q_OBJECT

public:
    explicit TF_Consulta_Materiais_Nota_Entrada(QWidget* AOwner = nullptr);
    ~TF_Consulta_Materiais_Nota_Entrada() override;

    // The consultation statement as the screen starts with it (newest issue date first).
    static QStringList consultationStatement();

    QFrame* ToolButton2; // divider
    ui::SpeedButton* SpeedButton4;

    ui::Panel* Panel3;
    QLabel* Label2;
    ui::CurrencyEdit* Edit2;
    ui::SpeedButton* SpeedButton2;
    QLabel* Label8;
    QLabel* Label1;
    ui::CurrencyEdit* Edit1;
    ui::SpeedButton* SpeedButton1;
    QLabel* Label7;
    QLabel* Label3;
    ui::DateEdit* TarvikDateTimeEdit1;
    ui::DateEdit* TarvikDateTimeEdit2;
    ui::SpeedButton* SpeedButton3;

    ui::RecordGrid* DBGrid1;
    // The grid's context menu: the result as a CSV file or as an Excel workbook.
    ui::PopupMenu* PopupMenuGrid;
    QAction* ExportarCSV1;
    QAction* ExportarExcel1;

    ui::Panel* Panel2;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    ui::DBLabel* DBText1; // VALOR_TOTAL_ITENS
    ui::DBLabel* DBText2; // QUANTIDADE_NOTAS
    ui::DBLabel* DBText3; // VALOR_TOTAL_NOTAS

    db::Query Q_Consulta_Material{QStringLiteral("Data_Base")};

    void FormShow(QObject* Sender) override;
    void SpeedButton3Click(QObject* Sender);
    void Edit1Exit(QObject* Sender);
    void Edit2Exit(QObject* Sender);
    void Edit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Edit2KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void Q_Consulta_MaterialAfterOpen(db::Query& DataSet);
    void DBGrid1TitleClick(const ui::GridColumn& Column);
    void ExportarCSV1Click(QObject* Sender);
    void ExportarExcel1Click(QObject* Sender);

private:
    void buildToolBar();
    void buildFilterPanel();
    void buildGrid();
    void buildTotalsPanel();
    void bindHandlers();
    // Closes the result, binds the period and the codes, and opens it again.
    void runQuery(double codigoMaterial, double codigoAlmoxarifado);
    // The totals panel's figures as the last row of an Excel export; none while the
    // result is empty.
    std::vector<ui::GridTotal> totalsRow();
};
