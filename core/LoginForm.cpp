#include "core/LoginForm.h"

#include "core/Constants.h"
#include "core/MyFunctionForm.h"
#include "core/ScreenCommon.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "core/StoredForms.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"


db::Connection *sharedConnection() { return &screens().LoginForm->ADOConnection1; }

TLoginForm::TLoginForm(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TLoginForm>())
{
    ui->setupUi(this);
    setDialogFrame();
    setOnShow([this] { LoginFormOnShow(); });
    setOnClose([this] { FormClose(); });
    handle(ui->BitBtn1, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(ui->BtnOk, &QPushButton::clicked, [this] { BtnOkClick(); });
    handle(ui->BitBtn2, &QPushButton::clicked, [this] { BtnExitClick(); });
    handle(ui->BtnExit, &QPushButton::clicked, [this] { BtnExitClick(); });
}

TLoginForm::~TLoginForm() = default;

void TLoginForm::LoginFormOnShow()
{
    ui->MyDianMianID->setText(QStringLiteral("0"));
    Settings &values = settings();
    values.DatabaseKind = startDatabaseKind();
    values.DatabaseFile = QStringLiteral("RGU_Wycfdm.byd");
    values.DatabaseCatalog = QStringLiteral("MoquanZhou_JXC");
    values.DatabasePassword = QStringLiteral("kt52907314mbrsoqle");
    setWindowTitle(AppTitle);
    ui->Label1->setText(AppTitle);
    connectDatabase();
    try {
        ADODataSet2.prepare(&ADOConnection1, QStringLiteral("select * from DataSeting "));
        ADODataSet2.open();
        if (!ADODataSet2.eof())
            loadSettings(ADODataSet2);
    } catch (const std::exception &) {
        ui::showMessage(QStringLiteral("程序出现错误，错误号0503，请与墨泉舟软件联系。") + MakerTelephone);
        ui::exitProcess(0);
    }
}

void TLoginForm::connectDatabase()
{
    Settings &values = settings();
    ADOConnection1.close();
    if (values.DatabaseKind == 1) {
        values.ConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + values.DatabaseFile
                                  + ";Persist Security Info=False";
    } else {
        values.ConnectionString = "Provider=SQLOLEDB.1;Password=" + values.DatabasePassword
                                  + ";Persist Security Info=True;User ID=davuredadedoru;Initial Catalog="
                                  + values.DatabaseCatalog + ";Data Source=(local)";
    }
    ADOConnection1.setConnectionString(values.ConnectionString);
    // The external catalogue's tables ship in the program's own database.
    ADOConnection2.setConnectionString(values.ConnectionString);
}

// All or nothing: a column that cannot be read leaves the settings as they were.
void TLoginForm::loadSettings(const db::DataSet &row)
{
    Settings values = settings();
    const auto integer = [&row](const char *column) { return row.fieldByName(column).asInteger(); };
    const auto text = [&row](const char *column) { return rtl::trim(row.fieldByName(column).asString()); };
    values.CashSeting = integer("CashSeting");
    values.JifenSeting = integer("JifenSeting");
    values.JifenModiYesOrNo = integer("JifenModiYesOrNo");
    values.JinEModiYesOrNo = integer("JinEModiYesOrNo");
    values.PrintYesOrNo = integer("PrintYesOrNo");
    values.PrintBig = integer("PrintBig");
    values.Biaoti = text("Biaoti");
    values.piaowei1 = text("piaowei1");
    values.piaowei2 = text("piaowei2");
    values.piaowei3 = text("piaowei3");
    values.piaowei4 = text("piaowei4");
    values.piaowei5 = text("piaowei5");
    values.SaoMaYes = text("SaoMaYes");
    values.FEnabledCard = integer("FEnabledCard");
    values.FFloatNum = integer("FFloatNum");
    settings() = values;
}

namespace {

// The name trimmed as sign-in always trimmed it, then as names are stored now: trimmed of the
// blanks an input method types too. An operator stored before keeps the name stored.
QStringList signInNames(const QString &typed)
{
    QStringList names = {TMyFunctionForm::SafeSql(rtl::trim(typed))};
    const QString stored = core::typedName(typed);
    if (!stored.isEmpty() && stored != names.first())
        names.append(stored);
    return names;
}

} // namespace

void TLoginForm::BtnOkClick()
{
    if (core::refusedControlCharacter(this))
        return;
    const QStringList names = signInNames(ui->edtUserName->text());
    const QString &name = names.first();
    const QString password = TMyFunctionForm::SafeSql(rtl::trim(ui->edtUserPWD->text()));
    if (name.isEmpty()) {
        ui::showMessage(QStringLiteral("操作员不能为空！"));
        ui->edtUserName->setFocus();
        return;
    }
    if (password.isEmpty()) {
        ui::showMessage(QStringLiteral("密码不能为空！"));
        ui->edtUserPWD->setFocus();
        return;
    }
    if (!findOperator(names, password)) {
        ui::showMessage(QStringLiteral("操作员或密码输入不正确，请重试！"));
        ui->edtUserName->clear();
        ui->edtUserPWD->clear();
        ui->edtUserName->setFocus();
    } else if (operatorInOneForm(ADODataSet1.fieldByName("Admin_id").asInteger())) {
        signIn(ADODataSet1);
    }
    ADODataSet1.close();
}

// Brings what earlier versions stored to the one form, then reads the operator signing in again,
// so that the name the postings record is the operator's name as stored from now on.
bool TLoginForm::operatorInOneForm(int id)
{
    core::bringStoredTextsToOneForm();
    ADODataSet1.prepare(&ADOConnection1, "Select * from admin where Admin_ID = " + QString::number(id));
    ADODataSet1.open();
    return !ADODataSet1.eof();
}

// The first name that finds a row leaves it open in ADODataSet1.
bool TLoginForm::findOperator(const QStringList &names, const QString &password)
{
    for (const QString &name : names) {
        ADODataSet1.prepare(&ADOConnection1, "Select * from admin where admin_name = '" + name
                                                 + "' and admin_pwd = '" + password + "'");
        ADODataSet1.open();
        if (!ADODataSet1.eof())
            return true;
    }
    return false;
}

void TLoginForm::signIn(const db::DataSet &admin)
{
    ui->MyAdminName->clear();
    ui->MyAdminID->clear();
    ui->MyAdminGroup->clear();
    // The operator as stored, not as typed: what the postings record must find the operator again.
    ui->MyAdminName->setText(admin.fieldByName("Admin_Name").asString());
    ui->MyAdminID->setText(admin.fieldByName("Admin_id").asString());
    ui->MyAdminGroup->setText(admin.fieldByName("Admin_Group").asString());
    ui->edtUserName->clear();
    ui->edtUserPWD->clear();
    ui->edtUserName->setFocus();
    hide();
    QWidget *main = screens().byName(QStringLiteral("Main"));
    main->move(main->x(), 0);
    main->show();
}

void TLoginForm::BtnExitClick()
{
    close();
    ui::exitProcess(0);
}

void TLoginForm::FormClose()
{
    ui::exitProcess(0);
}

QString TLoginForm::CloseBusinessForms()
{
    const QStringList business = {"CreateCard", "SaleForm", "MemberForm", "ModiMemberInfo",
                                  "CashForm", "OptionForm", "ViewForm"};
    for (const QString &instance : business) {
        // Closing runs the screen's close handler even when it is not shown.
        if (QWidget *screen = screens().byName(instance))
            screen->close();
    }
    return QStringLiteral("Good");
}
