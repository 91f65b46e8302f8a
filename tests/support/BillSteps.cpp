#include "tests/support/BillSteps.h"

#include "core/Screens.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FrmPayType.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/FrmThirdModel.h"
#include "sales/FrmThirdModelPayType.h"
#include "ui_FrmPayType.h"
#include "ui_FrmRetailInputBill.h"

void acceptCard(TFrmRetailInputBill *bill, const QString &card)
{
    bill->ui->edt_CardNo->setText(card);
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

void pay(TFrmRetailInputBill *bill, const QString &cash, const QString &card)
{
    TFrmPayType *payment = bill == screens().FrmThirdModel ? screens().FrmThirdModelPayType : screens().FrmPayType;
    ui::ModalScript modal([&](QWidget *) {
        payment->ui->edt_Cash->setText(cash);
        if (payment->ui->edt_Card->isEnabled())
            payment->ui->edt_Card->setText(card);
        payment->ui->BtnOk->setEnabled(true);
        payment->ui->BtnOk->click();
    });
    bill->ui->btnPayMoney->click();
}
