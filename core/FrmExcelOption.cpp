#include "core/FrmExcelOption.h"

#include "core/Screens.h"
#include "core/SpreadsheetExport.h"
#include "members/ViewForm.h"
#include "ui_FrmExcelOption.h"
#include "ui_ViewForm.h"

TFrmExcelOption::TFrmExcelOption(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TFrmExcelOption>())
{
    ui->setupUi(this);
    setDialogFrame();
    handle(ui->btnSale, &QPushButton::clicked, [this] { btnSaleClick(); });
    handle(ui->btnSaleDetail, &QPushButton::clicked, [this] { btnSaleDetailClick(); });
}

TFrmExcelOption::~TFrmExcelOption() = default;

bool TFrmExcelOption::inquiryFlagged()
{
    const TViewForm *inquiry = screens().ViewForm;
    return inquiry && inquiry->ui->lbl_ExcelFlag->text() == QLatin1String("1");
}

void TFrmExcelOption::btnSaleClick()
{
    if (inquiryFlagged())
        GridToSpreadsheetExport(screens().ViewForm->ADODataSet2, screens().ViewForm->ui->DBGrid1);
}

void TFrmExcelOption::btnSaleDetailClick()
{
    if (inquiryFlagged())
        GridToSpreadsheetExport(screens().ViewForm->ADODataSet3, screens().ViewForm->ui->DBGrid2);
}
