/*
 * Lets the operator pick a product from a list and hands its code to the sale screens waiting for
 * one. The DataSeting setting SaoMaYes is read on show into ProductModel and chooses the source.
 * Model 1 lists on-sale rows of Pro2_View_All, model 2 joins Pro_Tiao barcodes to their Pro_Kuan
 * and Pro_Huo rows, and model 3 reads PType through ADOConnection2. Typing a name or choosing a
 * sort or brand rebuilds the statement through filteredQuery. A double click takes the code or
 * barcode of the current row, puts it into each waiting screen's code edit, presses that screen's
 * scan button and closes.
 */
#include "sales/FrmGoodsQuery.h"

#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridColours.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/Ui.h"
#include "ui_FrmGoodsQuery.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace {

const QString AllSorts = QStringLiteral("全部分类");
const QString AllBrands = QStringLiteral("全部品牌");

// Already ends in a where condition, so filteredQuery adds its filters with And.
const QString SimpleGoods = QStringLiteral(
    "Select pro2id as 序号,Pro2Card as 编码, Pro2Name as 产品名,  ProSortName as 分类, BrandName as 品牌 "
    "From Pro2_View_All where Pro2Show = 1");
// Has no where clause; filteredQuery adds Where before its conditions.
const QString BarcodeItems = QStringLiteral(
    "Select PH.Pro_HuoCard 货号, PH.Pro_HuoName 货名, PK.Pro_KuanCard 款号, PK.Pro_KuanXing 款型, "
    "SP.ProSortName 类名, SB.BrandName 品牌, SC.ColorName 颜色,  SS.SizeName 尺码, PT.Pro_TiaoTiaoMa 条码 "
    "From Pro_Tiao PT Inner Join Pro_Kuan PK On PT.Pro_KuanID = PK.Pro_KuanID "
    "Inner Join Pro_Huo PH On PH.Pro_HuoID = PK.Pro_HuoID "
    "Left Join SL_Color SC On PT.Pro_TiaoColorID = SC.ColorID "
    "Left Join SL_Size SS On SS.SizeID = PT.Pro_TiaoSizeID "
    "Left Join SL_Brand SB On PH.Pro_BrankID = SB.BrandID "
    "Left Join SL_ProSort SP On SP.ProSortID = PH.Pro_SordID ");
// The left join keeps catalogue rows that have no matching category, showing them with an empty
// brand.
const QString CatalogueItems = QStringLiteral(
    "Select PT.TypeID 序号, PT.UserCode 编码, PT.FullName 产品名,  PTC.Name 品牌,  PT.BarCode 条码 "
    "From PType PT Left Join PType_Category PTC On - PT.Category = PTC.Code ");

// A waiting screen: its instance name and the edit the picked code goes into.
struct WaitingScreen {
    QString instance;
    QString codeEdit;
};

// The screens of a goods model that may wait for a code, answered in this order.
QList<WaitingScreen> waitingScreens(const QString &model)
{
    // Every listed screen is tried in turn; a model other than 1, 2 or 3 gives no screens, so
    // nothing is handed over.
    if (model == QLatin1String("1") || model == QLatin1String("2"))
        return {{"Sale3Form", "Edit1"}, {"FrmRetailInputBill", "edt_ProdTiao"}};
    if (model == QLatin1String("3"))
        return {{"FrmThirdModel", "edt_ProdTiao"}};
    return {};
}

bool isKnownModel(const QString &model)
{
    return model == QLatin1String("1") || model == QLatin1String("2") || model == QLatin1String("3");
}

} // namespace

TFrmGoodsQuery::TFrmGoodsQuery(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TFrmGoodsQuery>())
{
    ui->setupUi(this);
    setDialogFrame();
    GoodsModel = new ui::DataSetModel(this);
    ui->DBGrid1->setModel(GoodsModel);
    ui->DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui::colourGrid(ui->DBGrid1, ui::MoneyGreen);
    setOnShow([this] { FormShow(); });
    setOnClose([this] { FormClose(); });
    // Only the operator's changes filter: filling the lists on show must not.
    handle(ui->edt_ProCard, &QLineEdit::textEdited, [this] { cb_ProSortChange(); });
    handle(ui->cb_ProSort, &QComboBox::activated, [this] { cb_ProSortChange(); });
    handle(ui->cb_ProBrand, &QComboBox::activated, [this] { cb_ProSortChange(); });
    handle(ui->DBGrid1, &QTableView::doubleClicked, [this] { DBGrid1DblClick(); });
}

TFrmGoodsQuery::~TFrmGoodsQuery() = default;

db::Connection *TFrmGoodsQuery::goodsConnection() const
{
    TLoginForm *login = screens().LoginForm;
    // Model 3's goods are read on the second login connection; every other model uses the first.
    return ProductModel == QLatin1String("3") ? &login->ADOConnection2 : &login->ADOConnection1;
}

void TFrmGoodsQuery::FormShow()
{
    // One opening step: the model must be known before the brand list and the goods, which both
    // depend on it.
    openingStep([this] {
        ReadProductModel();
        FillProSortCombo();
        FillBrandCombo();
        // Index 0 is the all item, meaning no sort or brand filter.
        ui->cb_ProSort->setCurrentIndex(0);
        ui->cb_ProBrand->setCurrentIndex(0);
        ShowAllGoods();
    });
}

void TFrmGoodsQuery::ReadProductModel()
{
    ADOQuery1.prepare(sharedConnection(), QStringLiteral("Select * From DataSeting"));
    ADOQuery1.open();
    // Trimmed so that a padded setting still equals the model texts it is compared with.
    ProductModel = rtl::trim(ADOQuery1.fieldByName("SaoMaYes").asString());
}

void TFrmGoodsQuery::fillList(QComboBox *list, const QString &allEntry, db::Connection *connection,
                              const QString &sql, const QString &nameColumn)
{
    // The all item is always first, so any index above 0 is a real name; an empty sql leaves only
    // that item.
    list->clear();
    list->addItem(allEntry);
    if (sql.isEmpty())
        return;
    ADOQuery1.prepare(connection, sql);
    ADOQuery1.open();
    for (; !ADOQuery1.eof(); ADOQuery1.next())
        list->addItem(ADOQuery1.fieldByName(nameColumn).asString());
}

void TFrmGoodsQuery::FillProSortCombo()
{
    fillList(ui->cb_ProSort, AllSorts, sharedConnection(), QStringLiteral("Select * From SL_ProSort"),
             QStringLiteral("ProSortName"));
}

void TFrmGoodsQuery::FillBrandCombo()
{
    // Model 3 lists catalogue categories as its brands; a model outside 1 to 3 gets only the all
    // item.
    if (ProductModel == QLatin1String("3")) {
        fillList(ui->cb_ProBrand, AllBrands, &screens().LoginForm->ADOConnection2,
                 QStringLiteral("Select * From PType_CateGory"), QStringLiteral("Name"));
    } else if (ProductModel == QLatin1String("1") || ProductModel == QLatin1String("2")) {
        fillList(ui->cb_ProBrand, AllBrands, sharedConnection(), QStringLiteral("Select * From SL_Brand"),
                 QStringLiteral("BrandName"));
    } else {
        fillList(ui->cb_ProBrand, AllBrands, nullptr, {}, {});
    }
}

void TFrmGoodsQuery::ShowAllGoods()
{
    // A model outside 1 to 3 runs no statement and leaves the grid unchanged.
    if (ProductModel == QLatin1String("1"))
        showGoods(SimpleGoods);
    else if (ProductModel == QLatin1String("2"))
        showGoods(BarcodeItems);
    else if (ProductModel == QLatin1String("3"))
        showGoods(CatalogueItems);
}

void TFrmGoodsQuery::showGoods(const QString &sql)
{
    // The grid keeps the rows it has shown while the next statement runs; they stay on the
    // screen when it fails.
    GoodsQuery.prepare(goodsConnection(), sql);
    GoodsQuery.open();
    GoodsModel->load(GoodsQuery);
    FormatGrid();
}

void TFrmGoodsQuery::FormatGrid()
{
    QList<int> widths;
    // The widths follow each model's column list; any other model passes an empty list.
    if (ProductModel == QLatin1String("1"))
        widths = {30, 80, 80, 80, 80};
    else if (ProductModel == QLatin1String("2"))
        widths = {30, 80, 80, 80, 80, 80, 80, 80, 80};
    else if (ProductModel == QLatin1String("3"))
        widths = {60, 80, 80, 80, 80};
    ui::setColumnWidths(ui->DBGrid1, widths);
}

QString TFrmGoodsQuery::QuoteStr(const QString &text)
{
    QString quoted = text;
    // Doubles each apostrophe and wraps the text in quotes, so ab'c% becomes 'ab''c%'.
    return "'" + quoted.replace(QLatin1Char('\''), QLatin1String("''")) + "'";
}

QString TFrmGoodsQuery::AppendCondition(const QString &conditions, const QString &condition)
{
    // An empty side is skipped: ("", "a") gives "a", and ("a", "b") gives "a And b".
    if (condition.isEmpty())
        return conditions;
    if (conditions.isEmpty())
        return condition;
    return conditions + " And " + condition;
}

QString TFrmGoodsQuery::filteredQuery() const
{
    // The simple goods are stored with "’" for "'"; the other programs' goods keep what was typed.
    const bool simpleGoods = ProductModel == QLatin1String("1");
    const QString typed = ui->edt_ProCard->text();
    const QString name = simpleGoods ? core::typedName(typed) : core::plainName(typed);
    const QString sort = rtl::trim(ui->cb_ProSort->currentText());
    const QString brand = rtl::trim(ui->cb_ProBrand->currentText());
    // Filters go by index rather than text, so the all item never becomes a condition.
    const bool bySort = ui->cb_ProSort->currentIndex() > 0;
    const bool byBrand = ui->cb_ProBrand->currentIndex() > 0;
    if (simpleGoods) {
        QString sql = SimpleGoods;
        if (!name.isEmpty())
            sql += " And Pro2Name like " + QuoteStr(name + "%");
        if (bySort)
            sql += " And  ProSortName = " + QuoteStr(sort);
        if (byBrand)
            sql += " And BrandName = " + QuoteStr(brand);
        return sql;
    }
    QString conditions;
    QString base;
    if (ProductModel == QLatin1String("2")) {
        base = BarcodeItems;
        if (!name.isEmpty())
            conditions = AppendCondition(conditions, "PH.Pro_HuoName like " + QuoteStr(name + "%"));
        if (bySort)
            conditions = AppendCondition(conditions, "SP.ProSortName = " + QuoteStr(sort));
        if (byBrand)
            conditions = AppendCondition(conditions, "SB.BrandName = " + QuoteStr(brand));
    } else if (ProductModel == QLatin1String("3")) {
        base = CatalogueItems;
        if (!name.isEmpty())
            conditions = AppendCondition(conditions, "PT.FullName like " + QuoteStr("%" + name + "%"));
        if (byBrand)
            conditions = AppendCondition(conditions, "PTC.Name = " + QuoteStr(brand));
    } else {
        // An unknown model builds no statement, and cb_ProSortChange then leaves the grid as it
        // is.
        return {};
    }
    return conditions.isEmpty() ? base : base + " Where " + conditions;
}

void TFrmGoodsQuery::cb_ProSortChange()
{
    const QString sql = filteredQuery();
    if (!sql.isEmpty())
        showGoods(sql);
}

void TFrmGoodsQuery::DBGrid1DblClick()
{
    // An unknown model has nothing to hand over, so a double click only closes the picker.
    if (!isKnownModel(ProductModel)) {
        close();
        return;
    }
    // An empty list keeps the picker open.
    if (GoodsModel->rowCount() == 0)
        return;
    const QModelIndex current = ui->DBGrid1->currentIndex();
    // Without a current cell the first row is taken.
    const int row = current.isValid() ? current.row() : 0;
    // Model 1 hands over the product code, and models 2 and 3 hand over the barcode column.
    const QString column = ProductModel == QLatin1String("1") ? QStringLiteral("编码") : QStringLiteral("条码");
    handOver(rtl::trim(rtl::valueToText(GoodsModel->value(row, column))));
    close();
}

void TFrmGoodsQuery::handOver(const QString &code)
{
    for (const WaitingScreen &waiting : waitingScreens(ProductModel)) {
        QWidget *screen = screens().byName(waiting.instance);
        const auto *flag = screen ? screen->findChild<QLabel *>(QStringLiteral("lbl_QueryFlag")) : nullptr;
        auto *edit = screen ? screen->findChild<QLineEdit *>(waiting.codeEdit) : nullptr;
        auto *scan = screen ? screen->findChild<QPushButton *>(QStringLiteral("BtnScanCode")) : nullptr;
        // A screen is answered only when it exists, has all three controls and its flag label
        // reads 1; any other screen is left alone.
        if (!flag || !edit || !scan || flag->text() != QLatin1String("1"))
            continue;
        edit->setText(code);
        // The click makes the screen run its own handling of the code now in its edit.
        scan->click();
    }
}

void TFrmGoodsQuery::FormClose()
{
    ClearFilters();
    // A closed picker reads no further: the sale screen's lookup that follows a pick must not
    // wait for the rest of the list.
    GoodsQuery.close();
}

void TFrmGoodsQuery::ClearFilters()
{
    // The lists are emptied completely; the next FormShow refills them and selects the all items.
    ui->edt_ProCard->clear();
    ui->cb_ProSort->clear();
    ui->cb_ProBrand->clear();
}
