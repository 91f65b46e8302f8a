#include "core/OptionForm.h"

#include "core/Amounts.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/Settings.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/EditableDataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/InputRules.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_OptionForm.h"

#include <QRegularExpression>
#include <QTableView>
#include <algorithm>

namespace {

// Trimmed text of a column of the dataset's first row; empty when there is no row.
QString storedText(const db::DataSet &row, const char *column)
{
    return row.eof() ? QString() : rtl::trim(row.fieldByName(column).asString());
}

bool isDigit(QChar key) { return key >= u'0' && key <= u'9'; }
constexpr QChar Backspace = QChar(8);

using Row = ui::EditableDataSetModel::Row;

const QString StoredSettingsReread =
    QStringLiteral("打开设置时没有读到已保存的设置，现已重新读取并显示，请核对后再保存。");

// The sign-in and password screens take names and passwords of this many characters.
constexpr int OperatorTextLength = 20;
// The pick lists of the sale and goods screens show names of up to this many characters.
constexpr int ListNameLength = 50;

QString tooLong(const QString &title, int limit)
{
    return title + QStringLiteral("不能超过%1个字符！").arg(limit);
}

// A name is stored trimmed, as the screens that list it show it and look it up; a name that is
// blank or longer than those screens show is refused.
QString checkName(Row &row, const QString &title, int limit, QString (*stored)(const QString &))
{
    const QString text = stored(row.value(title).toString());
    if (text.isEmpty())
        return title + QStringLiteral("不能为空！");
    if (text.size() > limit)
        return tooLong(title, limit);
    row.insert(title, text);
    return {};
}

// Name and password are stored as sign-in compares them, with "'" as "’", so a password typed
// with an apostrophe signs in, as one set on the password screen does. The name is trimmed as
// every name is, the password only of the blanks sign-in trims from it.
QString operatorName(const QString &text) { return core::typedName(text); }
QString operatorPassword(const QString &text) { return TMyFunctionForm::SafeSql(rtl::trim(text)); }

const QString OperatorTitle = QStringLiteral("操作员");

QString checkOperator(Row &row)
{
    const QString refusal = checkName(row, OperatorTitle, OperatorTextLength, operatorName);
    if (!refusal.isEmpty())
        return refusal;
    return checkName(row, QStringLiteral("密码"), OperatorTextLength, operatorPassword);
}

ui::EditableDataSetModel::RowCheck nameCheck(const QString &title)
{
    // The master lists keep a name's apostrophes as typed, and none of the blanks an input method
    // types around it.
    return [title](Row &row) { return checkName(row, title, ListNameLength, core::plainName); };
}

// The sale screens multiply the list price by the rate and refuse a discounted price that is
// no plain number or above the list price: a rate is a plain number from 0 to 1.
QString checkDiscount(Row &row)
{
    static const QRegularExpression plainNumber(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString rateTitle = QStringLiteral("折扣");
    const QString rate = rtl::trim(row.value(rateTitle).toString());
    if (!plainNumber.match(rate).hasMatch() || rtl::strToFloat(rate) > 1)
        return QStringLiteral("折扣只能为0到1之间的数字!");
    row.insert(rateTitle, rate);
    const QString flagTitle = QStringLiteral("默认折扣");
    if (row.value(flagTitle).isNull())
        return {};
    const QString flag = rtl::trim(row.value(flagTitle).toString());
    if (flag != QLatin1String("0") && flag != QLatin1String("1"))
        return QStringLiteral("默认折扣只能为0或1!");
    row.insert(flagTitle, flag);
    return {};
}

} // namespace

TOptionForm::TOptionForm(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TOptionForm>())
{
    ui->setupUi(this);
    setDialogFrame();
    ui->PageControl1->setCurrentWidget(ui->TabSheet8);
    setUpMasterLists();
    setOnShow([this] { OptoinFormOnShow(); });
    handle(ui->PageControl1, &QTabWidget::currentChanged, [this] {
        if (ui->PageControl1->currentWidget() == ui->TabSheet6)
            TabSheet6Show();
    });
    handle(ui->BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    handle(ui->BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    handle(ui->CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    handle(ui->CheckBox2, &QCheckBox::toggled, [this] { CheckBox2Click(); });
    handle(ui->edt_PrintCount, &QLineEdit::textChanged, [this] { edt_PrintCountChange(); });
    ui::onKeyPress(ui->edt_PrintCount, [this](QChar &key) { edt_PrintCountKeyPress(key); });
    ui::onKeyPress(ui->edtFloatNum, [this](QChar &key) { edtFloatNumKeyPress(key); });
}

TOptionForm::~TOptionForm() = default;

void TOptionForm::setUpMasterLists()
{
    const std::array<QTableView *, 6> grids = {ui->DBGrid1, ui->DBGrid2, ui->DBGrid3,
                                               ui->DBGrid4, ui->DBGrid5, ui->DBGrid6};
    const std::array<ui::DbNavigator *, 6> navigators = {ui->DBNavigator1, ui->DBNavigator2, ui->DBNavigator3,
                                                         ui->DBNavigator4, ui->DBNavigator5, ui->DBNavigator6};
    // The discount rates are found by their keys, every other list by its name.
    const std::array<QString, 6> names = {OperatorTitle, QStringLiteral("姓名"), QStringLiteral("店名"),
                                          QStringLiteral("品牌"), QStringLiteral("分类"), QString()};
    const std::array<ui::EditableDataSetModel::RowCheck, 6> checks = {
        checkOperator, nameCheck(names.at(1)), nameCheck(names.at(2)),
        nameCheck(names.at(3)), nameCheck(names.at(4)), checkDiscount};
    // A cell takes no more by key or paste than its row's check lets a name hold (a rate needs less).
    const std::array<int, 6> typingLimits = {OperatorTextLength, ListNameLength, ListNameLength,
                                             ListNameLength,     ListNameLength, ListNameLength};
    for (size_t at = 0; at < m_lists.size(); ++at) {
        MasterList &list = m_lists.at(at);
        list.grid = grids.at(at);
        ui::setTypingLimit(list.grid, typingLimits.at(at));
        list.navigator = navigators.at(at);
        list.model = new ui::EditableDataSetModel(this);
        list.model->setRowCheck(checks.at(at));
        if (const QString &title = names.at(at); !title.isEmpty())
            list.model->setUniqueColumn(title, [title](const QString &name) { return core::nameListed(title, name); });
        // A row posted is saved: the list is read again as what follows a posting, and when that
        // fails it is read before the next action instead of inviting the row to be typed again.
        list.model->setAfterPost([this, model = list.model](const std::function<void()> &reload) {
            if (!core::afterCommit(reload))
                redoBeforeNextAction([model] { model->refresh(); });
        });
        list.grid->setModel(list.model);
        list.grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   | QAbstractItemView::AnyKeyPressed);
        list.grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        list.navigator->bind(list.grid, list.model);
    }
}

// What the settings row holds is read again before a save when it could not be read now: the
// save then stops, and the operator sees what is stored before saving over it.
void TOptionForm::OptoinFormOnShow()
{
    showProgramSettings();
    m_storedSettings.open(this, [this] { showStoredSettings(); });
    ui->edtFloatNum->setText(QString::number(settings().FFloatNum));
    openingStep([this] { ShowDaoGou(); });
    openingStep([this] { ShowStore(); });
    openingStep([this] { ShowBrand(); });
    openingStep([this] { ShowProSort(); });
    openingStep([this] { ShowZhekou(); });
    openingStep([this] { ShowAdmin(); });
}

// The values the program works with now, as loaded at sign-in or saved here since.
void TOptionForm::showProgramSettings()
{
    const Settings &values = settings();
    ui->Edit1->setText(QString::number(values.CashSeting));
    ui->Edit2->setText(QString::number(values.JifenSeting));
    (values.JifenModiYesOrNo == 1 ? ui->RadioButton1 : ui->RadioButton2)->setChecked(true);
    (values.JinEModiYesOrNo == 1 ? ui->RadioButton3 : ui->RadioButton4)->setChecked(true);
    ui->CheckBox1->setChecked(values.PrintYesOrNo == 1);
    showPrintCount(values.PrintYesOrNo == 1);
    (values.PrintBig == 1 ? ui->RadioButton5 : ui->RadioButton6)->setChecked(true);
    ui->CheckBox2->setChecked(values.SaoMaYes == QLatin1String("1"));
    ui->biaoti->setText(values.Biaoti);
    ui->piaowei1->setText(values.piaowei1);
    ui->piaowei2->setText(values.piaowei2);
    ui->piaowei3->setText(values.piaowei3);
    ui->piaowei4->setText(values.piaowei4);
    ui->piaowei5->setText(values.piaowei5);
}

// Card passwords, the copies to print and the sale mode as the settings row holds them.
void TOptionForm::showStoredSettings()
{
    readStoredRow();
    const QString cardPassword = storedText(ADOQuery1, "FEnabledCard");
    if (cardPassword == QLatin1String("1") || cardPassword == QLatin1String("0"))
        ui->chk_EnabledCardPwd->setChecked(cardPassword == QLatin1String("1"));
    if (settings().PrintYesOrNo == 1)
        ui->edt_PrintCount->setText(storedText(ADOQuery1, "FPrintCount"));
    const QString mode = storedText(ADOQuery1, "SaoMaYes");
    if (mode != QLatin1String("0"))
        showStoredMode(mode);
}

void TOptionForm::readStoredRow()
{
    ADOQuery1.prepare(sharedConnection(), QStringLiteral("Select * From DataSeting"));
    ADOQuery1.open();
}

// "0" clears the scanning box; "1" to "3" select it and their function; anything else changes nothing.
void TOptionForm::showStoredMode(const QString &mode)
{
    if (mode == QLatin1String("0")) {
        ui->GroupBox6->hide();
        ui->CheckBox2->setChecked(false);
        return;
    }
    const QList<QRadioButton *> functions = {ui->rbSingle, ui->rbTwoFunc, ui->rbOtherFunc};
    const int chosen = QStringList({"1", "2", "3"}).indexOf(mode);
    if (chosen < 0)
        return;
    ui->CheckBox2->setChecked(true);
    ui->GroupBox6->show();
    functions.at(chosen)->setChecked(true);
}

void TOptionForm::TabSheet6Show()
{
    readStoredRow();
    showStoredMode(storedText(ADOQuery1, "SaoMaYes"));
}

QString TOptionForm::showMasterList(int number, const QString &sql, const QList<int> &widths)
{
    MasterList &list = m_lists.at(size_t(number - 1));
    list.dataSet.prepare(sharedConnection(), sql);
    list.model->open(&list.dataSet);
    list.grid->show();
    ui::setColumnWidths(list.grid, widths);
    list.grid->setCurrentIndex(list.model->index(0, 0));
    return QStringLiteral("Good");
}

QString TOptionForm::ShowAdmin()
{
    return showMasterList(1, "Select Admin_ID as 序号,Admin_Name as 操作员, Admin_Pwd as 密码, Admin_Group as 权限 "
                             "from Admin Order by Admin_ID", {100, 120, 120, 80});
}

QString TOptionForm::ShowDaoGou()
{
    return showMasterList(2, "Select DaogouID as 序号,DaogouName as 姓名 from SL_Daogou Order by DaogouID", {100, 280});
}

QString TOptionForm::ShowStore()
{
    return showMasterList(3, "Select StoreID as 序号,StoreName as 店名 from SL_Store Order by StoreID", {120, 280});
}

QString TOptionForm::ShowBrand()
{
    return showMasterList(4, "Select BrandID as 序号,BrandName as 品牌 from SL_Brand Order by BrandID", {120, 260});
}

QString TOptionForm::ShowProSort()
{
    return showMasterList(5, "Select ProSortID as 序号,ProSortName as 分类 from SL_ProSort Order by ProSortID",
                          {120, 280});
}

QString TOptionForm::ShowZhekou()
{
    return showMasterList(6, "Select ZhekouID as 序号,ZhekouValue as 折扣,zhekouSelected as 默认折扣 "
                             "from SL_Zhekou Order by zhekouOrder", {120, 120, 120});
}

bool TOptionForm::IsNumeric(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isDigit);
}

QString TOptionForm::chosenMode() const
{
    if (!ui->CheckBox2->isChecked())
        return QStringLiteral("0");
    if (ui->rbSingle->isChecked())
        return QStringLiteral("1");
    if (ui->rbTwoFunc->isChecked())
        return QStringLiteral("2");
    if (ui->rbOtherFunc->isChecked())
        return QStringLiteral("3");
    return QString();
}

void TOptionForm::BitBtn1Click()
{
    if (core::refusedControlCharacter(this))
        return;
    if (!m_storedSettings.seen(StoredSettingsReread))
        return;
    const QString cash = rtl::trim(ui->Edit1->text());
    const QString points = rtl::trim(ui->Edit2->text());
    if (!IsNumeric(cash)) {
        ui::showMessage(QStringLiteral("兑分设置只能是数字"));
        ui->Edit1->setFocus();
        return;
    }
    if (!IsNumeric(points)) {
        ui::showMessage(QStringLiteral("积分设置只能是数字"));
        ui->Edit2->setFocus();
        return;
    }
    const int pointsEditable = ui->RadioButton1->isChecked() ? 1 : 0;
    const int amountEditable = ui->RadioButton3->isChecked() ? 1 : 0;
    const QString mode = chosenMode();
    const int cardPassword = ui->chk_EnabledCardPwd->isChecked() ? 1 : 0;
    const int decimals = rtl::strToInt(rtl::trim(ui->edtFloatNum->text()));
    // Checked again as it stands: text can arrive without the keys (set, pasted or committed).
    if (amounts::discountDecimals(decimals) != decimals) {
        ui::showMessage(QStringLiteral("保留小数位只能是0到%1之间的整数").arg(amounts::PriceDecimals));
        ui->edtFloatNum->setFocus();
        return;
    }
    // Every conversion is made before anything is written: a number too large for the
    // program stops here instead of leaving the table and the program disagreeing.
    const int cashValue = rtl::strToInt(cash);
    const int pointsValue = rtl::strToInt(points);
    writeBasicSettings(cash, points, pointsEditable, amountEditable, decimals, mode, cardPassword);
    Settings &values = settings();
    values.CashSeting = cashValue;
    values.JifenSeting = pointsValue;
    values.JifenModiYesOrNo = pointsEditable;
    values.JinEModiYesOrNo = amountEditable;
    values.SaoMaYes = mode;
    values.FEnabledCard = cardPassword;
    values.FFloatNum = decimals;
    ui::showMessage(QStringLiteral("设置成功!"));
}

// Sets every settings row; a database without one gets its row, as the print save does.
void TOptionForm::writeBasicSettings(const QString &cash, const QString &points, int pointsEditable,
                                     int amountEditable, int decimals, const QString &mode, int cardPassword)
{
    const auto text = [](int value) { return QString::number(value); };
    db::Transaction transaction(*sharedConnection());
    ADOQuery1.prepare(sharedConnection(), "update DataSeting set CashSeting = " + cash + ", JifenSeting = " + points
                                              + ",JifenModiYesOrNo = " + text(pointsEditable)
                                              + ", JinEModiYesOrNo = " + text(amountEditable)
                                              + ", FFloatNum = " + text(decimals) + ", SaoMaYes= '" + mode
                                              + "', FEnabledCard = " + text(cardPassword));
    if (ADOQuery1.execute() == 0) {
        ADOQuery1.prepare(sharedConnection(),
                          "insert into DataSeting (CashSeting, JifenSeting, JifenModiYesOrNo, JinEModiYesOrNo, "
                          "FFloatNum, SaoMaYes, FEnabledCard) values (" + cash + ", " + points + ", "
                              + text(pointsEditable) + ", " + text(amountEditable) + ", " + text(decimals) + ", '"
                              + mode + "', " + text(cardPassword) + ")");
        ADOQuery1.execute();
    }
    transaction.commit();
    ADOQuery1.close();
}

void TOptionForm::BitBtn2Click()
{
    if (!m_storedSettings.seen(StoredSettingsReread))
        return;
    const int print = ui->CheckBox1->isChecked() ? 1 : 0;
    const int width = ui->RadioButton5->isChecked() ? 1 : 2;
    const int copies = rtl::strToInt(rtl::trim(ui->edt_PrintCount->text()));
    const QStringList tails = {ui->piaowei1->text(), ui->piaowei2->text(), ui->piaowei3->text(),
                               ui->piaowei4->text(), ui->piaowei5->text()};
    ADODataSet1.prepare(sharedConnection(), QStringLiteral("select top 1 * from DataSeting"));
    ADODataSet1.open();
    if (ADODataSet1.eof())
        ADODataSet1.insert();
    else
        ADODataSet1.edit();
    ADODataSet1.setField("PrintYesOrNo", print);
    ADODataSet1.setField("PrintBig", width);
    ADODataSet1.setField("Biaoti", ui->biaoti->text());
    for (int at = 0; at < tails.size(); ++at)
        ADODataSet1.setField(QString("piaowei%1").arg(at + 1), tails.at(at));
    ADODataSet1.setField("FPrintCount", copies);
    ADODataSet1.post();
    Settings &values = settings();
    values.PrintYesOrNo = print;
    values.PrintBig = width;
    values.Biaoti = ui->biaoti->text();
    values.piaowei1 = tails.at(0);
    values.piaowei2 = tails.at(1);
    values.piaowei3 = tails.at(2);
    values.piaowei4 = tails.at(3);
    values.piaowei5 = tails.at(4);
    ui::showMessage(QStringLiteral("设置成功！"));
}

void TOptionForm::showPrintCount(bool shown)
{
    ui->Label13->setVisible(shown);
    ui->edt_PrintCount->setVisible(shown);
}

void TOptionForm::CheckBox1Click() { showPrintCount(ui->CheckBox1->isChecked()); }

void TOptionForm::CheckBox2Click()
{
    if (ui->CheckBox2->isChecked()) {
        ui->GroupBox6->show();
        ui->rbSingle->setChecked(true);
    } else {
        ui->GroupBox6->hide();
    }
}

void TOptionForm::edt_PrintCountKeyPress(QChar &key)
{
    if (!isDigit(key) && key != Backspace)
        key = QChar(0);
}

void TOptionForm::edt_PrintCountChange()
{
    const QString text = rtl::trim(ui->edt_PrintCount->text());
    if (text.isEmpty() || rtl::strToInt(text) < 1)
        ui->edt_PrintCount->setText(QStringLiteral("1"));
}

void TOptionForm::edtFloatNumKeyPress(QChar &key)
{
    if (!(key >= u'0' && key <= u'2') && key != Backspace)
        key = QChar(0);
}
