/*
 * Wires the export chooser's two buttons to the screen named "ViewForm". Each click looks that
 * screen up again and goes on only while it has flagged the chooser. It then hands the chosen
 * list's dataset and grid to the spreadsheet export.
 */
#include "core/FrmExcelOption.h"

#include "core/Screens.h"
#include "core/SpreadsheetExport.h"
#include "ui_FrmExcelOption.h"

namespace {

void exportList(const ExcelOptionSource::List &list) { GridToSpreadsheetExport(list.dataSet, list.grid); }

} // namespace

TFrmExcelOption::TFrmExcelOption(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TFrmExcelOption>())
{
    ui->setupUi(this);
    setDialogFrame();
    handle(ui->btnSale, &QPushButton::clicked, [this] { btnSaleClick(); });
    handle(ui->btnSaleDetail, &QPushButton::clicked, [this] { btnSaleDetailClick(); });
}

TFrmExcelOption::~TFrmExcelOption() = default;

ExcelOptionSource *TFrmExcelOption::flaggedInquiry()
{
    // Looked up on each click, not kept. When no screen has that name, or it is not an
    // ExcelOptionSource, the result is null and the click does nothing.
    auto *inquiry = dynamic_cast<ExcelOptionSource *>(screens().byName(QStringLiteral("ViewForm")));
    return inquiry && inquiry->excelFlagged() ? inquiry : nullptr;
}

void TFrmExcelOption::btnSaleClick()
{
    if (ExcelOptionSource *inquiry = flaggedInquiry())
        exportList(inquiry->saleList());
}

void TFrmExcelOption::btnSaleDetailClick()
{
    if (ExcelOptionSource *inquiry = flaggedInquiry())
        exportList(inquiry->saleDetailList());
}
