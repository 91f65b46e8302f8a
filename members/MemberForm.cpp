/*
 * Lists the members in a grid and lets the operator open the editor on the selected one or, as an
 * administrator, delete it. Showing the screen clears the grid and hands ShowMemberGrid to m_list,
 * which reads the list; the checkbox rereads it in the other order. Column 0 holds User_ID, which
 * currentKey reads for both actions. Modify and Delete go on only when m_list.seen(ListReadLate)
 * answers true. The editor learns its member from the login window's MyUserID text, not through a
 * call.
 */
#include "members/MemberForm.h"

#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "core/SpreadsheetExport.h"
#include "members/MemberCommon.h"
#include "members/ModiMemberInfo.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"
#include "ui_MemberForm.h"


namespace {

// Widths of the first fifteen columns; the last three keep the grid's default width.
const QList<int> ListWidths = {50, 60, 60, 30, 50, 50, 60, 60, 50, 60, 50, 50, 80, 80, 90};
const QString ListReadLate = QStringLiteral("会员列表刚刚读出，请核对所选会员后再操作！");

// After a delete the lock and education columns are laid out a little differently.
QList<int> widthsAfterDelete()
{
    QList<int> widths = ListWidths;
    // Counting 序号 as column 0, index 9 is the lock column, widened from 60 to 70, and index 11 is
    // education, narrowed from 50 to 40.
    widths[9] = 70;
    widths[11] = 40;
    return widths;
}

bool signedInAsAdministrator()
{
    // Only a trimmed group text of exactly 99 counts; an empty or any other group is treated as a
    // clerk.
    return rtl::trim(screens().LoginForm->ui->MyAdminGroup->text()) == QLatin1String("99");
}

} // namespace

TMemberForm::TMemberForm(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TMemberForm>()), DataSource1(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    setOnShow([this] { MemberFormOnShow(); });
    handle(ui->CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    handle(ui->BtnModify, &QPushButton::clicked, [this] { BtnModifyClick(); });
    handle(ui->BtnDelete, &QPushButton::clicked, [this] { BtnDeleteClick(); });
    handle(ui->BtnClose, &QPushButton::clicked, [this] { BtnCloseClick(); });
    handle(ui->btnExcel, &QPushButton::clicked, [this] { btnExcelClick(); });
    connectNavigator();
}

TMemberForm::~TMemberForm() = default;

void TMemberForm::connectNavigator()
{
    handle(ui->NavFirst, &QPushButton::clicked, [this] { moveCurrent(0); });
    // With no current row, currentIndex().row() is -1, so Next goes to row 0 and Prior asks for
    // -2, which moveCurrent ignores; Prior on row 0 is ignored the same way.
    handle(ui->NavPrior, &QPushButton::clicked, [this] { moveCurrent(ui->DBGrid1->currentIndex().row() - 1); });
    handle(ui->NavNext, &QPushButton::clicked, [this] { moveCurrent(ui->DBGrid1->currentIndex().row() + 1); });
    handle(ui->NavLast, &QPushButton::clicked, [this] {
        // Reading every row first makes rowCount the real count; on an empty list the target is -1
        // and nothing moves.
        DataSource1->showAll();
        moveCurrent(DataSource1->rowCount() - 1);
    });
}

// The grid reads rows as they are reached, so a move past the rows shown reads on.
void TMemberForm::moveCurrent(int row)
{
    if (row < 0 || !DataSource1->showThrough(row))
        return;
    ui->DBGrid1->setCurrentIndex(DataSource1->index(row, 0));
}

QString TMemberForm::listQuery() const
{
    const int kind = settings().DatabaseKind;
    // Only database kinds 1 and 2 have a list statement; for any other the empty text makes
    // ShowMemberGrid read nothing, so the grid stays as cleared on show.
    if (kind != 1 && kind != 2)
        return {};
    // Kind 1 shows User_Stop as stored; kind 2 turns 0 and 1 into words, and any other value comes
    // out as NULL.
    const QString lockColumn = kind == 1
        ? QStringLiteral(" User_Stop as 锁定,")
        : QStringLiteral(" Case User_Stop when 0 then '启用' when 1 then '锁定' end as 锁定,");
    const QString order = ui->CheckBox1->isChecked() ? QStringLiteral(" Order by User_MoneyAll DESC,User_ID DESC")
                                                     : QStringLiteral(" Order by User_ID DESC");
    // The column order fixes both ListWidths and currentKey, which reads User_ID from column 0.
    return "select User_ID as 序号,User_Card as 卡号,User_Name as 姓名,User_Sex as 性别, User_Num as 积分,"
           "User_MoneyAll as 消费金额, User_ChuZhi as 储值金额, User_Brithday as 出生日期,User_Date as 有效期,"
           + lockColumn + " User_Work as 职业,User_Wenhua as 文化程度,"
           + "User_LikeColor as " + CaptionLikeColor + ",User_Size as " + CaptionSize + ",User_Yaowei as "
           + CaptionYaowei + ",User_Tel as 电话,User_Mobi as 手机," + "User_InputDate as 时间  from User_Info "
           + order;
}

void TMemberForm::ShowMemberGrid()
{
    const QString sql = listQuery();
    if (sql.isEmpty())
        return;
    ADODataSet1.prepare(sharedConnection(), sql);
    ADODataSet1.open();
    loadGrid(ListWidths);
}

void TMemberForm::loadGrid(const QList<int> &widths)
{
    DataSource1->load(ADODataSet1);
    ui->DBGrid1->show();
    ui::setColumnWidths(ui->DBGrid1, widths);
    moveCurrent(0);
}

void TMemberForm::MemberFormOnShow()
{
    // Rechecked on each show, since a later login may belong to another group.
    ui->BtnDelete->setVisible(signedInAsAdministrator());
    // A list that could not be read shows no member of an earlier opening.
    DataSource1->clear();
    m_list.open(this, [this] { ShowMemberGrid(); });
}

void TMemberForm::CheckBox1Click() { ShowMemberGrid(); }

QString TMemberForm::currentKey() const
{
    const QModelIndex current = ui->DBGrid1->currentIndex();
    return current.isValid() ? DataSource1->text(current.row(), 0) : QString();
}

void TMemberForm::BtnModifyClick()
{
    if (!m_list.seen(ListReadLate))
        return;
    const QString key = rtl::trim(currentKey());
    if (key.isEmpty())
        return;
    // The editor reads this key when it shows; if the editor screen does not exist, the key is set
    // and nothing opens.
    screens().LoginForm->ui->MyUserID->setText(key);
    if (screens().ModiMemberInfo)
        ui::showModal(screens().ModiMemberInfo);
}

void TMemberForm::BtnDeleteClick()
{
    // The button is hidden from clerks; the handler refuses them as well.
    if (!signedInAsAdministrator()) {
        ui::showMessage(QStringLiteral("你不是管理员，无此权限！"));
        return;
    }
    if (!m_list.seen(ListReadLate))
        return;
    if (ui::messageBox(QStringLiteral("真的要删除该用户吗？"), QStringLiteral("信息"), ui::Buttons::YesNo) != ui::Yes)
        return;
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    // The key goes in as the integer strToInt makes of the grid text.
    ADOQuery1.prepare(sharedConnection(),
                      "Delete from User_Info where User_id=" + QString::number(rtl::strToInt(key)));
    ADOQuery1.execute();
    ui::showMessage(QStringLiteral("删除成功！"));
    // The reread waits for the commit and reopens ADODataSet1 with the statement last prepared, so
    // the order shown before the delete is kept.
    core::afterCommit([this] {
        ADODataSet1.open();
        loadGrid(widthsAfterDelete());
    });
}

void TMemberForm::BtnCloseClick() { close(); }

void TMemberForm::btnExcelClick() { GridToSpreadsheetExport(ADODataSet1, ui->DBGrid1); }
