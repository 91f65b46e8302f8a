/*
 * Sells goods from the external catalogue on the retail bill screen. The base bill drives the
 * screen, and this class answers its barcode lookup and the keys of a new line from PType and
 * PType_CateGory through the login form's second connection. Every catalogue read shares
 * CatalogueQuery, so each lookup replaces the previous result and values must be taken before the
 * next one opens. A hidden label carries the bill's points total for the base.
 */
#include "sales/FrmThirdModel.h"

#include "core/LoginForm.h"
#include "core/Screens.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/GridColours.h"
#include "ui_FrmRetailInputBill.h"

#include <QHeaderView>

// The variant names the payment screen opened for this bill and the texts shown for a locked or an
// expired card.
TFrmThirdModel::TFrmThirdModel(QWidget *parent)
    : TFrmRetailInputBill({QStringLiteral("FrmThirdModelPayType"), QStringLiteral("该卡已被锁定!"),
                           QStringLiteral("该卡已过期!")},
                          parent)
{
    setObjectName(QStringLiteral("FrmThirdModel"));
    setWindowTitle(QStringLiteral("销售"));
    fitLayoutTo({882, 583});
    centreOnScreen();
    ui->Label_Banner->setText(QStringLiteral("销售"));
    ui->edt_CardNo->setProperty("typingLimit", 20);
    // The points label starts hidden at "0" and is handed to the base as pointsTotal, the bill's
    // hidden points total.
    lblJiFen = new QLabel(QStringLiteral("0"), this);
    lblJiFen->setObjectName(QStringLiteral("lblJiFen"));
    lblJiFen->hide();
    pointsTotal = lblJiFen;
    // Columns take turns in blue and cyan.
    ui::colourGrid(ui->DBGrid1, ui::MoneyGreen, {ui::bgrColour(0xFF0000), ui::bgrColour(0xFFFF00)});
    ui->DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TFrmThirdModel::FormClose()
{
    // The base close runs first; then the screen is reset and the bill number, print flag and both
    // lists are emptied, so a reopened screen starts blank.
    TFrmRetailInputBill::FormClose();
    ResetForm();
    ui->lbl_RetailNo->clear();
    ui->lbl_PrintFlag->setText(QStringLiteral("0"));
    ui->cb_Store->clear();
    ui->cb_DaoGou->clear();
}

void TFrmThirdModel::openCatalogue(const QString &sql, const QVector<QVariant> &values)
{
    CatalogueQuery.prepare(&screens().LoginForm->ADOConnection2, sql);
    CatalogueQuery.setParameters(values);
    CatalogueQuery.open();
}

bool TFrmThirdModel::findGoods(const QString &code)
{
    // With several goods under one barcode the cursor sits on the lowest TypeID; true when at
    // least one row came back.
    openCatalogue(QStringLiteral("Select * From PType where BarCode = ? Order By TypeID"), {code});
    return !CatalogueQuery.eof();
}

bool TFrmThirdModel::lookUpBarcode(const QString &code)
{
    if (!findGoods(code)) {
        ClearProductInputs();
        refuseBarcode(QStringLiteral("根据录入的产品条码,没有找到对应的产品!"));
        return false;
    }
    // Every field is read here because showCatalogueBrand reopens CatalogueQuery and would replace
    // this row.
    const QString name = CatalogueQuery.fieldByName("FullName").asString();
    const QString price = CatalogueQuery.fieldByName("RetailPrice").asString();
    const qint64 category = CatalogueQuery.fieldByName("Category").asInteger();
    const QString comment = CatalogueQuery.fieldByName("Comment").asString();
    showFirstCategory();
    ui->edt_ProdName->setText(name);
    ui->edt_Price->setText(price);
    ui->cb_DisCount->setCurrentIndex(0);
    // The discount price starts as the trimmed retail price parsed and written back as a number,
    // with the first discount choice selected.
    ui->edt_DisCountPrice->setText(rtl::floatToStr(rtl::strToFloat(rtl::trim(price))));
    // The category key may be negative; the brand is found under its absolute value, so -7 and 7
    // both read category 7.
    showCatalogueBrand(std::abs(category));
    ui->edt_JiFen->setText(CalcJiFen(ui->edt_DisCountPrice->text()));
    ui->edt_Memo->setText(comment);
    ui->cb_DaoGou->setCurrentIndex(0);
    ui->cb_Store->setCurrentIndex(0);
    ui->edt_Num->setText(QStringLiteral("1"));
    ui->btnJoinIn->setFocus();
    return true;
}

// Every catalogue line is sold under the first category, the one with the lowest key.
void TFrmThirdModel::showFirstCategory()
{
    openLookup(QStringLiteral("Select * From SL_ProSort Order By ProSortID"));
    if (!ADOQuery1.eof())
        ui->edt_SortName->setText(rtl::trim(ADOQuery1.fieldByName("ProSortName").asString()));
}

void TFrmThirdModel::showCatalogueBrand(qint64 category)
{
    openCatalogue(QStringLiteral("Select * From PType_CateGory where Code = ?"), {category});
    if (!CatalogueQuery.eof())
        ui->edt_Brand->setText(rtl::trim(CatalogueQuery.fieldByName("Name").asString()));
}

std::optional<TFrmRetailInputBill::LineKeys> TFrmThirdModel::lineKeys(const QString &code)
{
    // The goods are found again from the barcode rather than taken from the entry; a miss refuses
    // the line.
    if (!findGoods(code)) {
        refuseBarcode(QStringLiteral("录入的产品条码不正确!"));
        return std::nullopt;
    }
    LineKeys keys;
    keys.goodsId = CatalogueQuery.fieldByName("TypeID").asInteger();
    // The sort key is fixed at 1, and the brand key comes from the brand name in the entry, the
    // lowest Code for that name, or 0 when no category has that name.
    keys.sortId = 1;
    openCatalogue(QStringLiteral("Select * From PType_CateGory where Name = ? Order By Code"),
                  {rtl::trim(ui->edt_Brand->text())});
    keys.brandId = CatalogueQuery.eof() ? 0 : int(CatalogueQuery.fieldByName("Code").asInteger());
    return keys;
}
