/*
 * A member picker: it lists User_Info rows in a grid and narrows them as the card or name edit
 * changes. On a double-click it reads the chosen member's card by ID, hands it to each waiting
 * screen that has flagged itself, then empties the grid and closes. Every listing goes through
 * showUsers, which appends a condition to one shared select.
 */
#include "members/FrmQueryUserInfo.h"

#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridWidths.h"
#include "ui_FrmQueryUserInfo.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace {

// The trailing space lets a condition starting with where be appended. The aliases are the column
// names read back, so cardOfMember reads the card as 卡号 and column 0 holds User_ID.
const QString PickerSelect = QStringLiteral(
    "Select User_ID as 序号, User_Card as 卡号, User_Name as 姓名, User_Sex as 性别, User_Brithday as 出生年月, "
    "User_Tel as 电话, User_Mobi as 手机, User_Address as 地址, User_Work as 职业, User_Wenhua as 学历, "
    "User_Other as 备注 From User_Info ");

// A screen that waits for a picked card: where the card goes and which button takes it.
struct WaitingScreen {
    // This is the name given to screens().byName; answer and button are object names of a line
    // edit and a button on that screen.
    const char *instance;
    const char *answer;
    const char *button;
};

// Answered in this order.
const WaitingScreen WaitingScreens[] = {
    {"FrmAddCardCount", "edtUserCard", "btnScan"},
    {"FrmServiceInfoQuery", "edt_UserCard", "btnQuery"},
};

// For typed text T the condition is where column like '%T%', so any row containing T matches. Each
// edit filters on its own column alone.
QString likeFilter(const char *column, const QLineEdit *edit)
{
    return QStringLiteral(" where ") + column + " like '%" + core::typedName(edit->text()) + "%'";
}

} // namespace

TFrmQueryUserInfo::TFrmQueryUserInfo(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmQueryUserInfo>()), DataSource1(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame(false);
    ui->DBGrid1->setModel(DataSource1);
    ui->DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setOnShow([this] { FormShow(); });
    handle(ui->edtUserCard, &QLineEdit::textChanged, [this] { edtUserCardChange(); });
    handle(ui->edtUserName, &QLineEdit::textChanged, [this] { edtUserNameChange(); });
    handle(ui->DBGrid1, &QTableView::doubleClicked, [this] { DBGrid1DblClick(); });
}

TFrmQueryUserInfo::~TFrmQueryUserInfo() = default;

// A list that could not be read shows no member of an earlier opening.
void TFrmQueryUserInfo::FormShow()
{
    DataSource1->clear();
    m_list.open(this, [this] { ShowAllUsers(); });
}

void TFrmQueryUserInfo::ShowAllUsers() { showUsers(QString()); }

void TFrmQueryUserInfo::ShowEmptyGrid() { showUsers(QStringLiteral(" where User_ID = -1 ")); }

void TFrmQueryUserInfo::edtUserCardChange() { showUsers(likeFilter("User_Card", ui->edtUserCard)); }

void TFrmQueryUserInfo::edtUserNameChange() { showUsers(likeFilter("User_Name", ui->edtUserName)); }

void TFrmQueryUserInfo::showUsers(const QString &condition)
{
    ADODataSet1.prepare(sharedConnection(), PickerSelect + condition);
    ADODataSet1.open();
    DataSource1->load(ADODataSet1);
    // The grid starts with its first row current whenever it has rows.
    if (DataSource1->rowCount() > 0)
        ui->DBGrid1->setCurrentIndex(DataSource1->index(0, 0));
    FormatGrid();
}

void TFrmQueryUserInfo::FormatGrid()
{
    ui::setColumnWidths(ui->DBGrid1, {30}, 80);
}

void TFrmQueryUserInfo::DBGrid1DblClick()
{
    const QModelIndex current = ui->DBGrid1->currentIndex();
    if (DataSource1->rowCount() == 0 || !current.isValid())
        return;
    if (!m_list.seen(QStringLiteral("会员列表刚刚读出，请重新选择会员！")))
        return;
    // The card is read again from User_Info by the ID in column 0, rather than taken from the grid
    // text.
    const QString card = cardOfMember(DataSource1->text(current.row(), 0));
    answerWaitingScreens(card);
    // Clearing a non-empty edit fires its textChanged handler, which reloads the grid.
    // ShowEmptyGrid therefore has to come after both clears.
    ui->edtUserCard->clear();
    ui->edtUserName->clear();
    ShowEmptyGrid();
    close();
}

QString TFrmQueryUserInfo::cardOfMember(const QString &key)
{
    // The key passes through strToInt, so only a number reaches the statement: key 17 gives where
    // User_ID = 17.
    ADODataSet2.prepare(sharedConnection(),
                        PickerSelect + " where User_ID = " + QString::number(rtl::strToInt(key)));
    ADODataSet2.open();
    return rtl::trim(ADODataSet2.fieldByName(QStringLiteral("卡号")).asString());
}

void TFrmQueryUserInfo::answerWaitingScreens(const QString &card)
{
    for (const WaitingScreen &waiting : WaitingScreens) {
        const QWidget *screen = screens().byName(waiting.instance);
        const auto *flag = screen ? screen->findChild<QLabel *>("lbl_QueryFlag") : nullptr;
        // Only a flag text of exactly 1 counts. The card is written before the button is clicked
        // so the screen's action sees it, and a missing edit or button is skipped on its own.
        if (!flag || flag->text() != QLatin1String("1"))
            continue;
        if (auto *answer = screen->findChild<QLineEdit *>(waiting.answer))
            answer->setText(card);
        if (auto *button = screen->findChild<QAbstractButton *>(waiting.button))
            button->click();
    }
}
