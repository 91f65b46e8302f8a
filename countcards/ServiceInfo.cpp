/*
 * TFrmServiceInfo adds service items and lists every item, and TFrmModiServiceInfo edits one
 * item's name, memo and shown flag by its code. The list screen hands the current row's code to
 * the edit dialog by writing the dialog's code edit before showing it modal; the dialog reads that
 * item when it opens and, after saving, resets the list screen and lists all items again.
 * Additions and edits each run in a transaction on the shared connection, with the list read again
 * only after the commit.
 */
#include "countcards/ServiceInfo.h"

#include "core/LoginForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "members/MemberCommon.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "ui_FrmModiServiceInfo.h"
#include "ui_FrmServiceInfo.h"

#include <QTableView>

namespace {

const QString FileListSelect = QStringLiteral(
    "Select FServiceCard as 代码,  FServiceName as 名称, FShowed as 是否显示, FMemo as 备注 From TblServiceInfo ");
// The server list shows the shown flag as text for 1 and 0; the file list shows the stored number.
const QString ServerListSelect = QStringLiteral(
    "Select FServiceCard as 代码,  FServiceName as 名称, Case FShowed when 1 then '显示' when 0 then '不显示' end "
    "as 是否显示, FMemo as 备注 From TblServiceInfo ");

const QString EmptyCode = QStringLiteral("服务项目代码不能为空!");
const QString EmptyName = QStringLiteral("服务项目名称不能为空!");
const QString RecordReadAgain =
    QStringLiteral("打开本窗口时没有读到该计次项目，现已重新读取并显示，请核对后再按“确定”保存!");

// The shown flag is stored as 1 or 0, the values showRecord reads back into the check box.
int shownFlag(bool checked) { return checked ? 1 : 0; }

} // namespace

TFrmServiceInfo::TFrmServiceInfo(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmServiceInfo>()), DataSource1(new ui::DataSetModel(this))
{
    ui->setupUi(this);
    setDialogFrame();
    ui->DBGrid1->setModel(DataSource1);
    setOnShow([this] { FormShow(); });
    handle(ui->btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
    handle(ui->btnModify, &QPushButton::clicked, [this] { btnModifyClick(); });
    handle(ui->btnCancel, &QPushButton::clicked, [this] { btnCancelClick(); });
    // A double-click in the grid edits the current row, as the modify button does.
    handle(ui->DBGrid1, &QTableView::doubleClicked, [this] { ui->btnModify->click(); });
}

TFrmServiceInfo::~TFrmServiceInfo() = default;

// The list is read at once (the empty list it replaces is not read first); an entry typed while
// the list could not be read is not cleared when it is read again.
void TFrmServiceInfo::FormShow()
{
    ClearEntry();
    ui->edt_ServiceCard->setFocus();
    openingStep([this] {
        ShowList();
        FormatGrid();
    });
}

void TFrmServiceInfo::showList(const QString &condition)
{
    const QString select = core::serverDialect() ? ServerListSelect : FileListSelect;
    // The condition is appended as given, so it must start with its own where.
    core::showRows(ADODataSet1, ui->DBGrid1, select + condition);
}

void TFrmServiceInfo::ShowList() { showList(QString()); }

// FID -1 shows the columns with no rows.
void TFrmServiceInfo::ShowEmptyList() { showList(QStringLiteral("where FID = -1 ")); }

void TFrmServiceInfo::FormatGrid() { core::formatGrid(ui->DBGrid1, {80, 120, 70, 150}); }

void TFrmServiceInfo::ClearEntry()
{
    ui->edt_ServiceCard->clear();
    ui->edt_ServiceName->clear();
    ui->edtMemo->clear();
    // A new item is shown by default.
    ui->chkShow->setChecked(true);
}

void TFrmServiceInfo::ResetEntry()
{
    ClearEntry();
    ShowEmptyList();
    ui->edt_ServiceCard->setFocus();
}

bool TFrmServiceInfo::entryAccepted()
{
    if (core::plainName(ui->edt_ServiceCard->text()).isEmpty())
        return members::refuse(EmptyCode, ui->edt_ServiceCard);
    if (core::plainName(ui->edt_ServiceName->text()).isEmpty())
        return members::refuse(EmptyName, ui->edt_ServiceName);
    return true;
}

// No row with the code means the code is new.
bool TFrmServiceInfo::codeIsNew(const QString &code)
{
    core::openQuery(ADOQuery1, {QStringLiteral("Select * From TblServiceInfo where FServiceCard = ?"), {code}});
    return ADOQuery1.eof();
}

void TFrmServiceInfo::refuseKnownCode()
{
    core::refusePosting(QStringLiteral("定义的服务项目已存在, 不能重复定义!"));
    // The grid is emptied, leaving the typed entry to be corrected.
    ShowEmptyList();
    ui->edt_ServiceCard->selectAll();
    ui->edt_ServiceCard->setFocus();
    FormatGrid();
}

// The code is checked inside the transaction that inserts it, with the catalogue locked against
// other writers: two counters adding one code at once never both find it new, and the table has
// no unique key that could refuse the second (old databases may hold the same code twice).
void TFrmServiceInfo::btnOkClick()
{
    if (core::refusedControlCharacter(this))
        return;
    // Code and name are read in the same form entryAccepted checks, and the insert stores them in
    // that form.
    const QString code = core::plainName(ui->edt_ServiceCard->text());
    const QString name = core::plainName(ui->edt_ServiceName->text());
    const QString memo = rtl::trim(ui->edtMemo->text());
    if (!entryAccepted())
        return;
    db::Transaction transaction(*sharedConnection());
    // The lock is taken inside the transaction, before the code is checked.
    sharedConnection()->lockTableAgainstWriters(QStringLiteral("TblServiceInfo"));
    if (!codeIsNew(code)) {
        refuseKnownCode();
        return;
    }
    // A failing insert returns without committing.
    if (!core::runStep(ADOQuery1,
                       {QStringLiteral("Insert Into TblServiceInfo(FServiceCard, FServiceName, FShowed, FMemo) "
                                       "values(?, ?, ?, ?) "),
                        {code, name, shownFlag(ui->chkShow->isChecked()), memo}},
                       QStringLiteral("添加服务项目时出现异常, 错误SQL如下 ")))
        return;
    transaction.commit();
    ClearEntry();
    ui->edt_ServiceCard->setFocus();
    // The list is read again only after the commit, with the entry already cleared.
    core::afterCommit([this] {
        ShowList();
        FormatGrid();
    });
}

void TFrmServiceInfo::btnModifyClick()
{
    // With no rows there is no code to hand to the dialog.
    if (DataSource1->rowCount() == 0)
        return;
    TFrmModiServiceInfo *dialog = screens().FrmModiServiceInfo;
    dialog->ui->edt_ServiceCode->setText(core::currentText(ui->DBGrid1, QStringLiteral("代码")));
    ui::showModal(dialog);
}

void TFrmServiceInfo::btnCancelClick()
{
    ClearEntry();
    // The grid is left empty for the next opening, which reads the list again.
    ShowEmptyList();
    FormatGrid();
    close();
}

// --- the edit dialog ---

TFrmModiServiceInfo::TFrmModiServiceInfo(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmModiServiceInfo>())
{
    ui->setupUi(this);
    setDialogFrame();
    setOnShow([this] { FormShow(); });
    handle(ui->btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
}

TFrmModiServiceInfo::~TFrmModiServiceInfo() = default;

// The fields of the item shown before are cleared first: when the item cannot be read now, it is
// read again before the next action, and nothing is saved before the operator has seen it.
void TFrmModiServiceInfo::FormShow()
{
    const QString code = rtl::trim(ui->edt_ServiceCode->text());
    // The code the dialog opened with is also kept on lblTempServiceCode.
    ui->lblTempServiceCode->setText(code);
    ui->edt_ServiceName->clear();
    ui->mmOther->clear();
    // showRecord runs through m_record, which keeps whether the reading was shown.
    m_record.open(this, [this, code] { showRecord(code); });
    ui->edt_ServiceCode->selectAll();
    ui->edt_ServiceCode->setFocus();
}

void TFrmModiServiceInfo::showRecord(const QString &code)
{
    core::openQuery(ADOQuery1, {QStringLiteral("Select * From TblServiceInfo where FServiceCard = ?"), {code}});
    // A code that names no item reads as empty fields, as the fields of no row do.
    const auto field = [this](const char *name) {
        return ADOQuery1.eof() ? db::Field(name, {}) : ADOQuery1.fieldByName(name);
    };
    ui->edt_ServiceName->setText(rtl::trim(field("FServiceName").asString()));
    ui->mmOther->setPlainText(rtl::trim(field("FMemo").asString()));
    const int shown = field("FShowed").asInteger();
    // Only 1 and 0 set the box; any other value leaves it as it was.
    if (shown == 1 || shown == 0)
        ui->chkShow->setChecked(shown == 1);
}

void TFrmModiServiceInfo::btnOkClick()
{
    if (core::refusedControlCharacter(this))
        return;
    // When the item was not read when the dialog opened, it is shown now with a message and
    // nothing is saved until the next OK.
    if (!m_record.seen(RecordReadAgain)) {
        ui->edt_ServiceName->setFocus();
        return;
    }
    const QString code = rtl::trim(ui->edt_ServiceCode->text());
    const QString name = core::plainName(ui->edt_ServiceName->text());
    const QString memo = rtl::trim(ui->mmOther->toPlainText());
    if (code.isEmpty()) {
        members::refuse(EmptyCode, ui->edt_ServiceCode);
        return;
    }
    if (name.isEmpty()) {
        members::refuse(EmptyName, ui->edt_ServiceName);
        return;
    }
    db::Transaction transaction(*sharedConnection());
    // Rows are matched by code, so every row holding that code takes the new name, memo and flag.
    if (!core::runStep(ADOQuery1,
                       {QStringLiteral("Update TblServiceInfo Set FServiceName = ?, FMemo = ?, FShowed = ? "
                                       "where FServiceCard = ? "),
                        {name, memo, shownFlag(ui->chkShow->isChecked()), code}},
                       QStringLiteral("更新计次项目记录时异常, 错误SQL如下：")))
        return;
    transaction.commit();
    // The dialog closes before the list screen is reset and listed again after the commit.
    ui->btnClose->click();
    core::afterCommit([] {
        TFrmServiceInfo *list = screens().FrmServiceInfo;
        list->ResetEntry();
        list->ShowList();
        list->FormatGrid();
    });
}

void TFrmModiServiceInfo::btnCloseClick() { close(); }
