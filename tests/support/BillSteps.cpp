/*
 * Drives the retail bill screen through its widgets as an operator would. Card and barcode fields
 * are confirmed with Enter, and a line is added by scanning and then pressing the join button.
 * Payment goes through a scripted modal payment form. verifyTenderInCents builds on pay and checks
 * the message, the sale rows, the member's stored value and whether the payment form stays open.
 */
#include "tests/support/BillSteps.h"

#include "core/Screens.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FrmPayType.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/FrmThirdModel.h"
#include "sales/FrmThirdModelPayType.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmPayType.h"
#include "ui_FrmRetailInputBill.h"

#include <QTest>

void acceptCard(TFrmRetailInputBill *bill, const QString &card)
{
    bill->ui->edt_CardNo->setText(card);
    // QChar(13) is the carriage return that Enter produces, which the field takes as confirmation.
    ui::typeKey(bill->ui->edt_CardNo, QChar(13));
}

void scan(TFrmRetailInputBill *bill, const QString &code)
{
    bill->ui->edt_ProdTiao->setText(code);
    ui::typeKey(bill->ui->edt_ProdTiao, QChar(13));
}

void addLine(TFrmRetailInputBill *bill, const QString &code, const QString &quantity, const QString &discounted)
{
    scan(bill, code);
    if (!discounted.isEmpty())
        bill->ui->edt_DisCountPrice->setText(discounted);
    bill->ui->edt_Num->setText(quantity);
    bill->ui->btnJoinIn->click();
}

namespace {

TFrmPayType *paymentOf(const TFrmRetailInputBill *bill)
{
    // The catalogue sale screen has its own payment form; every other bill pays through the common
    // one.
    return bill == screens().FrmThirdModel ? screens().FrmThirdModelPayType : screens().FrmPayType;
}

} // namespace

void pay(TFrmRetailInputBill *bill, const QString &cash, const QString &card)
{
    TFrmPayType *payment = paymentOf(bill);
    // The script is set up before the click because the payment form opens modally, and the click
    // returns only after the script has pressed OK.
    ui::ModalScript modal([&](QWidget *) {
        payment->ui->edt_Cash->setText(cash);
        if (payment->ui->edt_Card->isEnabled())
            payment->ui->edt_Card->setText(card);
        // OK is enabled by hand so that the press always reaches the form's own handling of the
        // amounts.
        payment->ui->BtnOk->setEnabled(true);
        payment->ui->BtnOk->click();
    });
    bill->ui->btnPayMoney->click();
}

void verifyTenderInCents(ProgramFixture &f, TFrmRetailInputBill *bill, const QString &cash, const QString &card,
                         const QString &message, const QString &focus)
{
    ui::MessageScript messages;
    pay(bill, cash, card);
    // An empty expected message means the tender is expected to be accepted.
    const bool paid = message.isEmpty();
    QCOMPARE(messages.texts(), QStringList{paid ? QStringLiteral("收款结帐成功，请刷卡，操作下一位客户!") : message});
    QCOMPARE(f.database().count("select count(*) from S_Sale"), paid ? 1 : 0);
    QCOMPARE(f.database().count("select count(*) from S_Sale where PriceAll = 200 and FCashAll = 189.45 and "
                                "FCardAll = 10.55"),
             paid ? 1 : 0);
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), paid ? 1 : 0);
    // Example: member 1 starts with 100 in stored value; a paid card part of 10.55 leaves 89.45,
    // while a refused tender leaves 100.
    QCOMPARE(f.database().count(QStringLiteral("select count(*) from User_Info where User_ID = 1 and User_ChuZhi = ")
                                + (paid ? "89.45" : "100")),
             1);
    TFrmPayType *payment = paymentOf(bill);
    QCOMPARE(payment->isVisible(), !paid);
    if (!paid)
        QCOMPARE(focusedName(payment), focus);
}
