#include "members/FrmCardPwd.h"

#include "core/Screens.h"
#include "members/MemberCommon.h"
#include "platform/rtl/Rtl.h"
#include "ui_FrmCardPwd.h"

#include <QLabel>

namespace {

// The screens that wait for a card password, answered in this order.
const QStringList WaitingScreens = {"Sale3Form", "SaleForm", "CashForm"};

// The answer label of every waiting screen that exists in this build and has flagged itself.
QList<QLabel *> flaggedAnswers()
{
    QList<QLabel *> answers;
    for (const QString &instance : WaitingScreens) {
        const QWidget *screen = screens().byName(instance);
        const auto *flag = screen ? screen->findChild<QLabel *>("lbl_CardPwdFlag") : nullptr;
        auto *answer = screen ? screen->findChild<QLabel *>("lbl_CardPwd") : nullptr;
        if (flag && answer && rtl::trim(flag->text()) == QLatin1String("1"))
            answers << answer;
    }
    return answers;
}

} // namespace

TFrmCardPwd::TFrmCardPwd(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TFrmCardPwd>())
{
    ui->setupUi(this);
    growToTexts();
    setDialogFrame();
    setOnShow([this] { FormShow(); });
    handle(ui->btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
}

TFrmCardPwd::~TFrmCardPwd() = default;

// The controls keep their designed sizes, grown to what their texts need at the program's font,
// and the prompt grows to hold their rows: a larger font never cuts the buttons off.
void TFrmCardPwd::growToTexts()
{
    for (QWidget *control : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        control->setMinimumSize(control->minimumSize().expandedTo(control->sizeHint()));
    resize(size().expandedTo(minimumSizeHint()));
}

void TFrmCardPwd::FormShow()
{
    // An answer left by an earlier prompt must never pass for this one.
    for (QLabel *answer : flaggedAnswers())
        answer->clear();
    setResult(Rejected);
    ui->edtCardPwd->clear();
    ui->edtCardPwd->setFocus();
}

void TFrmCardPwd::btnOkClick()
{
    const QString password = rtl::trim(ui->edtCardPwd->text());
    for (QLabel *answer : flaggedAnswers())
        answer->setText(password);
    accept();
}

void TFrmCardPwd::btnCloseClick() { reject(); }
