#include "core/ModiPwdForm.h"

#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"
#include "ui_ModiPwdForm.h"

namespace {

QString typedValue(const QLineEdit *edit) { return TMyFunctionForm::SafeSql(rtl::trim(edit->text())); }

const QString OperatorTitle = QStringLiteral("操作员");

// A password is stored as typed, but one of nothing but blanks (full-width ones too) or marks
// that show nothing is no password.
bool isBlank(const QString &password) { return rtl::oneForm(password).isEmpty(); }

} // namespace

TModiPwdForm::TModiPwdForm(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TModiPwdForm>())
{
    ui->setupUi(this);
    setDialogFrame();
    setOnShow([this] { FormShow(); });
    handle(ui->BtnOk, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(ui->BtnCancel, &QPushButton::clicked, [this] { BtnCancelClick(); });
}

TModiPwdForm::~TModiPwdForm() = default;

void TModiPwdForm::FormShow()
{
    ui->Edit1->setText(screens().LoginForm->ui->MyAdminName->text());
    ui->Edit2->setFocus();
}

QString TModiPwdForm::refusal(const QString &name, const QString &password, const QString &repeat)
{
    const struct {
        bool refused;
        QLineEdit *field;
        const char *message;
    } checks[] = {
        {name.isEmpty(), ui->Edit1, "请输入操作员！"},
        {isBlank(password), ui->Edit2, "请输入密码！"},
        {isBlank(repeat), ui->Edit3, "请重复输入密码！"},
        {password != repeat, ui->Edit2, "两次输入密码不一样！"},
    };
    for (const auto &check : checks) {
        if (check.refused) {
            check.field->setFocus();
            return QString::fromUtf8(check.message);
        }
    }
    return {};
}

void TModiPwdForm::BtnOkClick()
{
    if (core::refusedControlCharacter(this))
        return;
    // The name is stored as every operator name is: without the blanks an input method types.
    const QString name = core::typedName(ui->Edit1->text());
    const QString password = typedValue(ui->Edit2);
    const QString repeat = typedValue(ui->Edit3);
    const QString refused = refusal(name, password, repeat);
    if (!refused.isEmpty()) {
        ui::showMessage(refused);
        return;
    }
    if (!changeSaved(name, password))
        return;
    ui::showMessage(QStringLiteral("修改密码成功，需要重新登录！"));
    ui->Edit2->clear();
    ui->Edit3->clear();
    close();
    if (QWidget *splash = screens().byName("kestrom"))
        splash->close();
    ui::exitProcess(0);
}

// Sign-in finds an operator by name, so no other operator may hold it: checked and written in one
// transaction, with the table locked against another counter's writers meanwhile. A refusal is
// shown once the transaction has ended.
bool TModiPwdForm::changeSaved(const QString &name, const QString &password)
{
    // The key comes from the sign-in, never from typing; it is spliced as a number all the same.
    const int adminId = rtl::strToInt(screens().LoginForm->ui->MyAdminID->text());
    db::Connection &connection = *sharedConnection();
    db::Transaction transaction(connection);
    connection.lockTableAgainstWriters(QStringLiteral("Admin"));
    // Compared as the settings' operator list compares it: keeping one's own name passes, also
    // where an older row shares it.
    const db::AliasedColumns operators =
        db::describeAliasedSelect(connection, QStringLiteral("select Admin_ID, Admin_Name from Admin"));
    if (db::duplicatesAnotherRow(connection, operators, QStringLiteral("Admin_Name"), name, adminId)) {
        transaction.rollback();
        ui::showMessage(core::nameListed(OperatorTitle, name));
        ui->Edit1->setFocus();
        return false;
    }
    ADOQuery1.prepare(sharedConnection(), "Update Admin set Admin_Name='" + name + "',Admin_Pwd='" + password
                                              + "' where Admin_Id=" + QString::number(adminId));
    ADOQuery1.execute();
    transaction.commit();
    return true;
}

void TModiPwdForm::BtnCancelClick()
{
    ui->Edit2->clear();
    ui->Edit3->clear();
}
