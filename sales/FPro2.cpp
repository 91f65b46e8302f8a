/*
 * Maintains the simple goods table Pro2: it lists goods from Pro2_View_All with an optional sort,
 * brand and text filter, and lets the operator add a product or change one through an entry panel.
 * The last list statement is kept in LSql, so ShowGrid(Refresh) can run it again after a save. A
 * grid click or the change button reads one product into the entry through ADOQuery2, which also
 * runs the duplicate-code check and the write. ModifyKey carries the row read by BtnModifyClick to
 * BtnPostClick. AllEnabledTrue switches between browsing and editing, and each save runs
 * entryIsComplete before it locks Pro2 inside a transaction to check and write.
 */
#include "sales/FPro2.h"

#include "core/Amounts.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/SpreadsheetExport.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_FPro2.h"

#include <QPushButton>

namespace {

// First item of the sort filter list; while it is chosen, BtnFindClick adds no sort condition.
const QString AllSorts = QStringLiteral("全部分类");
const QString AllBrands = QStringLiteral("全部品牌");
// Passed as the where text, it makes ShowGrid run the statement kept in LSql again instead of
// building a new one.
const QString Refresh = QStringLiteral("Shuaxin");

// The aliases are the grid's column titles, and column 0 is the product key that currentRowKey
// reads. A where text is appended straight after the view name.
const QString ListSelect = QStringLiteral(
    "Select pro2id as 序号,Pro2Card as 编码, Pro2Name as 产品名,  ProSortName as 分类, BrandName as 品牌, "
    "DanweiName as 单位, Pro2ShouJia as 零售价,Pro2PifaJia as 批发价 ,Pro2TejiaYes as 是否特价,"
    "Pro2Show as 是否销售 from Pro2_View_All ");

// One width for each of the ten columns of ListSelect, in the same order.
const int ListColumnWidths[] = {60, 90, 230, 60, 80, 38, 70, 70, 50, 50};

// A price the money keys could have typed: digits with at most one point, and some digit.
bool isPrice(const QString &text)
{
    return rtl::isPlainAmount(text);
}

} // namespace

TFPro2::TFPro2(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TFPro2>())
{
    ui->setupUi(this);
    setDialogFrame();
    GoodsModel = new ui::DataSetModel(this);
    ui->DBGrid1->setModel(GoodsModel);
    // No button presses itself on Enter in an edit: a search must not end an entry being typed.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // Every entry control starts disabled; the lists and goods are read only when the screen is
    // shown.
    AllEnabledTrue(0);
    setOnShow([this] { FormShow(); });
    handle(ui->BtnFind, &QPushButton::clicked, [this] { BtnFindClick(); });
    handle(ui->BtnAll, &QPushButton::clicked, [this] { BtnAllClick(); });
    handle(ui->BtnSpecialPrice, &QPushButton::clicked, [this] { Tejia(); });
    handle(ui->BtnClose, &QPushButton::clicked, [this] { BtnCloseClick(); });
    handle(ui->DBGrid1, &QTableView::clicked, [this] { DBGrid1CellClick(); });
    handle(ui->BtnAppend, &QPushButton::clicked, [this] { BtnAppendClick(); });
    handle(ui->BitBtn7, &QPushButton::clicked, [this] { BitBtn7Click(); });
    handle(ui->BitBtn8, &QPushButton::clicked, [this] { BitBtn8Click(); });
    handle(ui->BtnModify, &QPushButton::clicked, [this] { BtnModifyClick(); });
    handle(ui->BtnPost, &QPushButton::clicked, [this] { BtnPostClick(); });
    handle(ui->BtnCancelModify, &QPushButton::clicked, [this] { BtnCancelModifyClick(); });
    handle(ui->btnExcel, &QPushButton::clicked, [this] { btnExcelClick(); });
    // The three price edits pass each key through filterMoneyKey, and entryIsComplete still checks
    // the text that results.
    ui::onKeyPress(ui->Edit5, [this](QChar &key) { Edit5KeyPress(key); });
    ui::onKeyPress(ui->Edit6, [this](QChar &key) { Edit6KeyPress(key); });
    ui::onKeyPress(ui->Edit7, [this](QChar &key) { Edit7KeyPress(key); });
}

TFPro2::~TFPro2() = default;

QString TFPro2::listWhere() const
{
    // With the show-all box clear, only goods with Pro2Show=1 are listed; with it checked there is
    // no condition.
    return ui->CheckBox1->isChecked() ? QString() : QStringLiteral(" where Pro2Show=1 ");
}

// Fills list with the trimmed nameColumn of each row, in row order, after an optional leading
// item. An empty allEntry adds no leading item, so the entry lists hold only stored names. The
// first item ends up selected, or none when the list stays empty.
void TFPro2::fillList(QComboBox *list, const QString &sql, const QString &nameColumn, const QString &allEntry)
{
    ADOQuery2.prepare(sharedConnection(), sql);
    ADOQuery2.open();
    list->clear();
    if (!allEntry.isEmpty())
        list->addItem(allEntry);
    for (; !ADOQuery2.eof(); ADOQuery2.next())
        list->addItem(rtl::trim(ADOQuery2.fieldByName(nameColumn).asString()));
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

// Each list and the goods are read again before the next action when they could not be read now.
void TFPro2::FormShow()
{
    const QString sorts = QStringLiteral(
        "Select * from SL_ProSort where ProSortShow='1' order by ProSortOrder DESC, ProSortID");
    const QString brands = QStringLiteral(
        "Select * from SL_Brand where BrandShow='1' order by BrandOrder DESC, BrandID");
    const QString units = QStringLiteral(
        "Select * from SL_Danwei where DanweiShow='1' order by DanweiOrder DESC, DanweiID");
    // Both lists in a pair share one statement: the filter list gets the all item and the entry
    // list does not.
    openingStep([this, sorts] {
        fillList(ui->ComboBox1, sorts, QStringLiteral("ProSortName"), AllSorts);
        fillList(ui->ComboBox3, sorts, QStringLiteral("ProSortName"), {});
    });
    openingStep([this, brands] {
        fillList(ui->ComboBox2, brands, QStringLiteral("BrandName"), AllBrands);
        fillList(ui->ComboBox4, brands, QStringLiteral("BrandName"), {});
    });
    openingStep([this, units] { fillList(ui->ComboBox5, units, QStringLiteral("DanweiName"), {}); });
    // The goods are listed last, using the current show-all choice.
    openingStep([this] { ShowGrid(listWhere()); });
}

void TFPro2::ShowGrid(const QString &where)
{
    // Example: the where text " where Pro2Show=1 " gives ListSelect, then that text, then " Order
    // by Pro2ID". Refresh instead reuses the text stored in LSql by the previous call, so a search
    // is repeated with its filters.
    const QString sql = where == Refresh ? ui->LSql->text() : ListSelect + where + " Order by Pro2ID";
    ui->LSql->setText(sql);
    // A list that could not be read shows nothing rather than the goods read before.
    GoodsModel->clear();
    ADOQuery1.prepare(sharedConnection(), sql);
    ADOQuery1.open();
    GoodsModel->load(ADOQuery1);
    ui::setColumnWidths(ui->DBGrid1, QList<int>(std::begin(ListColumnWidths), std::end(ListColumnWidths)));
}

void TFPro2::BtnFindClick()
{
    // The key passes through typedName, the same step entryText applies before storing, so typed
    // text compares in its stored form.
    const QString key = core::typedName(ui->Edit1->text());
    // Pro2Show>=0 admits on-sale and retired goods alike, so the where always exists and every
    // later condition can start with and.
    QString where = ui->CheckBox1->isChecked() ? QStringLiteral(" where Pro2Show>=0 ")
                                               : QStringLiteral(" where Pro2Show=1 ");
    // The list texts are names as stored, apostrophes included.
    if (ui->ComboBox1->currentText() != AllSorts)
        where += " and ProSortName='" + escapeSql(ui->ComboBox1->currentText()) + "'";
    if (ui->ComboBox2->currentText() != AllBrands)
        where += " and BrandName='" + escapeSql(ui->ComboBox2->currentText()) + "' ";
    // The search-field list picks the column that must contain the key; a field choice matching
    // none of the three adds no text condition.
    if (!key.isEmpty()) {
        const QString field = ui->ComboBox6->currentText();
        if (field == QStringLiteral("编码"))
            where += " and Pro2Card like '%" + key + "%' ";
        else if (field == QStringLiteral("产品名"))
            where += " and Pro2Name like '%" + key + "%' ";
        else if (field == QStringLiteral("拼音首字母"))
            where += " and Pro2PinYing like '%" + key + "%' ";
    }
    // A search closes any entry being edited.
    AllEnabledTrue(0);
    ShowGrid(where);
}

void TFPro2::BtnAllClick()
{
    ShowGrid(listWhere());
    AllEnabledTrue(0);
}

void TFPro2::Tejia()
{
    // Lists only goods flagged as special price, whatever the show-all box says.
    ShowGrid(QStringLiteral(" where Pro2TejiaYes=1 "));
    AllEnabledTrue(0);
}

void TFPro2::BtnCloseClick() { close(); }

int TFPro2::currentRowKey() const
{
    // Gives 0 when the grid has no current cell, and callers read that as no product chosen.
    const QModelIndex current = ui->DBGrid1->currentIndex();
    if (!current.isValid())
        return 0;
    return rtl::strToInt(GoodsModel->text(current.row(), 0));
}

// The entry is emptied and closed before the product is read: a product that cannot be read (the
// database busy or unreadable) or is gone leaves nothing of the one shown before to be saved.
bool TFPro2::loadProduct(int key)
{
    clearEntry();
    AllEnabledTrue(0);
    ModifyKey = 0;
    ADOQuery2.prepare(sharedConnection(), "Select * from Pro2_View_All where Pro2ID=" + QString::number(key));
    ADOQuery2.open();
    // No row means the product is gone, so the entry stays cleared and disabled.
    if (ADOQuery2.eof())
        return false;
    const auto text = [this](const char *column) { return ADOQuery2.fieldByName(column).asString(); };
    // findText gives -1 for a name that is not in the list, which leaves that list with no
    // selection.
    ui->ComboBox3->setCurrentIndex(ui->ComboBox3->findText(rtl::trim(text("ProSortName"))));
    ui->ComboBox4->setCurrentIndex(ui->ComboBox4->findText(rtl::trim(text("BrandName"))));
    ui->ComboBox5->setCurrentIndex(ui->ComboBox5->findText(rtl::trim(text("DanweiName"))));
    ui->Edit2->setText(text("Pro2Card"));
    ui->Edit3->setText(text("Pro2Name"));
    ui->Edit4->setText(text("Pro2PinYing"));
    ui->Edit5->setText(text("Pro2Jinjia"));
    ui->Edit6->setText(text("Pro2ShouJia"));
    ui->Edit7->setText(text("Pro2PifaJia"));
    ui->Edit8->setText(text("Pro2Chandi"));
    ui->Edit9->setText(text("Pro2Other"));
    // The flags are stored as 1 and 0, and any other value leaves the box clear.
    ui->CheckBox2->setChecked(ADOQuery2.fieldByName("Pro2TejiaYes").asInteger() == 1);
    ui->CheckBox3->setChecked(ADOQuery2.fieldByName("Pro2Show").asInteger() == 1);
    return true;
}

void TFPro2::DBGrid1CellClick()
{
    // A key of 0 means no current row, so nothing is read; the entry ends disabled either way.
    const int key = currentRowKey();
    if (key != 0)
        loadProduct(key);
    AllEnabledTrue(0);
}

void TFPro2::clearEntry()
{
    // Index -1 leaves each entry list without a selection until AllStart or loadProduct picks one.
    for (QComboBox *list : {ui->ComboBox3, ui->ComboBox4, ui->ComboBox5})
        list->setCurrentIndex(-1);
    for (QLineEdit *edit : {ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6, ui->Edit7, ui->Edit8, ui->Edit9})
        edit->clear();
    ui->CheckBox2->setChecked(false);
    ui->CheckBox3->setChecked(false);
}

void TFPro2::AllStart()
{
    clearEntry();
    // A new product starts with the first name in each list, or none when a list is empty, and is
    // marked as on sale.
    for (QComboBox *list : {ui->ComboBox3, ui->ComboBox4, ui->ComboBox5})
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    ui->CheckBox3->setChecked(true);
}

void TFPro2::AllEnabledTrue(int flag)
{
    // Any flag other than 1 disables the entry. All four save and cancel buttons are hidden in
    // both cases, so callers must make this call first and then show the pair they need.
    const bool enabled = flag == 1;
    const QList<QWidget *> entry = {ui->ComboBox3, ui->ComboBox4, ui->ComboBox5, ui->Edit2, ui->Edit3,
                                    ui->Edit4, ui->Edit5, ui->Edit6, ui->Edit7, ui->Edit8, ui->Edit9,
                                    ui->CheckBox2, ui->CheckBox3};
    for (QWidget *control : entry)
        control->setEnabled(enabled);
    // The add and change buttons show only while the entry is disabled.
    ui->BtnAppend->setVisible(!enabled);
    ui->BtnModify->setVisible(!enabled);
    for (QWidget *button : {ui->BitBtn7, ui->BitBtn8, ui->BtnCancelModify, ui->BtnPost})
        button->setVisible(false);
}

void TFPro2::BtnAppendClick()
{
    // Order matters: AllEnabledTrue hides BitBtn7 and BitBtn8, which are shown after it as the
    // add's save and cancel.
    AllEnabledTrue(1);
    AllStart();
    ui->BitBtn7->setVisible(true);
    ui->BitBtn8->setVisible(true);
}

// Codes and names are stored without the blanks an input method types, so a code is never
// stored twice that way.
QString TFPro2::entryText(const QLineEdit *edit) const { return core::typedName(edit->text()); }

bool TFPro2::entryIsComplete()
{
    // Each helper turns an edit into a check that is true on failure, evaluated only when
    // passesChecks reaches it.
    const auto empty = [this](const QLineEdit *edit) { return [this, edit] { return entryText(edit).isEmpty(); }; };
    // A price must be a number the sale can take, or (where it may be) empty.
    const auto notPrice = [this](const QLineEdit *edit) {
        return [this, edit] {
            const QString text = entryText(edit);
            return !text.isEmpty() && !isPrice(text);
        };
    };
    const auto unkept = [this](const QLineEdit *edit) {
        return [this, edit] { return amounts::unkeptMoney(entryText(edit)); };
    };
    // The goods are sold at the retail price: a sale's lines and totals are in cents.
    const auto finerThanCents = [this](const QLineEdit *edit) {
        return [this, edit] { return amounts::finerThanCents(entryText(edit)); };
    };
    // The order runs emptiness, then format, then money limit, then cents. For example, 12.345 in
    // the retail price passes the format check and, if within the limit, is refused last as finer
    // than cents. An empty purchase or wholesale price passes the format check.
    const QList<ui::EntryCheck> checks = {
        {empty(ui->Edit2), QStringLiteral("编码不能为空！"), ui->Edit2},
        {empty(ui->Edit3), QStringLiteral("产品名不能为空！"), ui->Edit3},
        {empty(ui->Edit4), QStringLiteral("拼音首字母不能为空！"), ui->Edit4},
        {empty(ui->Edit6), QStringLiteral("零售价不能为空！"), ui->Edit6},
        {notPrice(ui->Edit5), QStringLiteral("进货价只能为数字！"), ui->Edit5},
        {notPrice(ui->Edit6), QStringLiteral("零售价只能为数字！"), ui->Edit6},
        {notPrice(ui->Edit7), QStringLiteral("批发价只能为数字！"), ui->Edit7},
        {unkept(ui->Edit5), amounts::moneyLimitMessage(QStringLiteral("进货价")), ui->Edit5},
        {unkept(ui->Edit6), amounts::moneyLimitMessage(QStringLiteral("零售价")), ui->Edit6},
        {unkept(ui->Edit7), amounts::moneyLimitMessage(QStringLiteral("批发价")), ui->Edit7},
        {finerThanCents(ui->Edit6), amounts::centsMessage(QStringLiteral("零售价")), ui->Edit6},
    };
    return ui::passesChecks(checks);
}

// Inside the save's transaction, after the goods are locked against other counters' writes: a
// code taken is refused once the transaction is rolled back.
bool TFPro2::codeIsTaken(const QString &sql, const QString &message)
{
    ADOQuery2.prepare(sharedConnection(), sql);
    ADOQuery2.open();
    // Any returned row means the code is in use; the message is shown and focus goes back to the
    // code edit.
    if (ADOQuery2.eof())
        return false;
    core::refusePosting(message);
    ui->Edit2->setFocus();
    return true;
}

void TFPro2::writeEntry(db::DataSet &row)
{
    // The caller has put row into insert or edit state and commits the transaction after this
    // post.
    TMyFunctionForm *names = screens().MyFunctionForm;
    // The keys are found by the names as the lists show them, the way they are stored.
    row.setField("Pro2SortID", names->ProSortIdByName(rtl::trim(ui->ComboBox3->currentText())));
    row.setField("Pro2BrandID", names->BrandIdByName(rtl::trim(ui->ComboBox4->currentText())));
    row.setField("Pro2DanweiID", names->DanweiIdByName(rtl::trim(ui->ComboBox5->currentText())));
    row.setField("Pro2Card", entryText(ui->Edit2));
    row.setField("Pro2Name", entryText(ui->Edit3));
    row.setField("Pro2PinYing", entryText(ui->Edit4));
    row.setField("Pro2JinJia", entryText(ui->Edit5));
    row.setField("Pro2ShouJia", entryText(ui->Edit6));
    row.setField("Pro2PifaJia", entryText(ui->Edit7));
    row.setField("Pro2Chandi", entryText(ui->Edit8));
    // Stored as the texts 1 and 0, matching the == 1 reads in loadProduct.
    row.setField("Pro2TejiaYes", ui->CheckBox2->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    row.setField("Pro2Show", ui->CheckBox3->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    row.setField("Pro2Other", entryText(ui->Edit9));
    row.post();
}

void TFPro2::BitBtn7Click()
{
    // The checks run before the transaction opens, so a refused entry takes no lock.
    if (core::refusedControlCharacter(this))
        return;
    if (!entryIsComplete())
        return;
    db::Transaction transaction(*sharedConnection());
    // Locking before the code check keeps another counter from adding the same code between the
    // check and the insert.
    sharedConnection()->lockTableAgainstWriters(QStringLiteral("Pro2"));
    if (codeIsTaken("Select * from Pro2 where Pro2Card='" + entryText(ui->Edit2) + "'",
                    QStringLiteral("此产品编码已经存在，不能重复，请换一个试试！")))
        return;
    ADOQuery2.prepare(sharedConnection(), QStringLiteral("Select * from pro2 where Pro2ID=0"));
    ADOQuery2.open();
    ADOQuery2.insert();
    writeEntry(ADOQuery2);
    transaction.commit();
    // Saved: the entry is emptied before anything else, so the product is not added twice.
    AllStart();
    ui::showMessage(QStringLiteral("添加成功！暂不销售的产品，只有选中上面的选择框才能显示。"));
    // The list is read again with the current show-all choice, not the last search, so the new
    // on-sale product shows.
    reloadAfterCommit(listWhere());
}

// The list read again after a save; when that fails the operator is told the save stands, and
// the list is read before the next action.
void TFPro2::reloadAfterCommit(const QString &where)
{
    // afterCommit gives false when the read fails; the Refresh rerun is then queued to run before
    // the next action.
    if (!core::afterCommit([this, where] { ShowGrid(where); }))
        redoBeforeNextAction([this] { ShowGrid(Refresh); });
}

// Cancels an add: the entry is disabled and keeps its text until the next read or add.
void TFPro2::BitBtn8Click() { AllEnabledTrue(0); }

void TFPro2::BtnModifyClick()
{
    const int key = currentRowKey();
    // Only a product read now is changed: one that could not be read or is gone leaves the entry closed.
    if (key == 0 || !loadProduct(key))
        return;
    // ModifyKey is set only after a successful read, so the change is written to the product that
    // was shown.
    ModifyKey = key;
    AllEnabledTrue(1);
    ui->BtnCancelModify->setVisible(true);
    ui->BtnPost->setVisible(true);
}

void TFPro2::BtnPostClick()
{
    if (core::refusedControlCharacter(this))
        return;
    if (!entryIsComplete())
        return;
    // The write goes to ModifyKey, the row read when the change began.
    const QString key = QString::number(ModifyKey);
    db::Transaction transaction(*sharedConnection());
    sharedConnection()->lockTableAgainstWriters(QStringLiteral("Pro2"));
    // The product's own row is excluded, so a change that keeps its code is allowed.
    if (codeIsTaken("Select * from Pro2 where Pro2Card='" + entryText(ui->Edit2) + "' and Pro2id<>" + key,
                    QStringLiteral("这个编码已经存在，不能为重复，请换一个！")))
        return;
    ADOQuery2.prepare(sharedConnection(), "Select * from Pro2 where Pro2id=" + key);
    ADOQuery2.open();
    ADOQuery2.edit();
    writeEntry(ADOQuery2);
    transaction.commit();
    AllEnabledTrue(0);
    ui->BtnAppend->setVisible(true);
    ui->BtnModify->setVisible(true);
    ui::showMessage(QStringLiteral("修改成功！"));
    // Refresh repeats the last list statement and keeps the operator's search filters.
    reloadAfterCommit(Refresh);
}

void TFPro2::BtnCancelModifyClick() { AllEnabledTrue(0); }

// Edit5 to Edit7 are the purchase, retail and wholesale prices that entryIsComplete checks as
// money.
void TFPro2::Edit5KeyPress(QChar &key) { ui::filterMoneyKey(ui->Edit5, key); }

void TFPro2::Edit6KeyPress(QChar &key) { ui::filterMoneyKey(ui->Edit6, key); }

void TFPro2::Edit7KeyPress(QChar &key) { ui::filterMoneyKey(ui->Edit7, key); }

// Exports the rows ADOQuery1 holds, laid out as in the grid.
void TFPro2::btnExcelClick() { GridToSpreadsheetExport(ADOQuery1, ui->DBGrid1); }
