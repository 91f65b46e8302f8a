/*
 * Drives the sale screen and its payment dialog through their own widgets, as an operator would.
 * openSale signs in through the fixture and shows the registry's sale screen. acceptCard, addLine
 * and openPayment fill edits and press the screen's buttons, and tender fills the parts of the
 * payment dialog that openPayment returned. A test calls them in that order, each acting on the
 * screen the step before it showed.
 */
#include "tests/support/SaleSteps.h"

#include "app/Registry.h"
#include "platform/ui/Ui.h"
#include "sales/PayTypeForm.h"
#include "sales/SaleForm.h"
#include "tests/support/TestSupport.h"
#include "ui_PayType_Frm.h"
#include "ui_SaleForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TSaleForm *openSale(ProgramFixture &f)
{
    f.signIn();
    TSaleForm *sale = f.registry().SaleForm;
    sale->show();
    return sale;
}

void acceptCard(TSaleForm *sale, const QString &card)
{
    // setText sends no key events; only the click makes the screen act on the card.
    sale->ui->UserCard->setText(card);
    sale->ui->BitBtn1->click();
}

void addLine(TSaleForm *sale, const QString &name, const QString &price, const QString &quantity,
             const QString &note)
{
    sale->ui->EditProName->setText(name);
    sale->ui->EditProPrice->setText(price);
    sale->ui->EditProShuliang->setText(quantity);
    sale->ui->EditOrderOther->setText(note);
    sale->ui->BitBtn2->click();
}

TPayType_Frm *openPayment(TSaleForm *sale)
{
    ui::ModalScript modal;
    sale->ui->BitBtn5->click();
    TPayType_Frm *pay = screens().PayType_Frm;
    pay->activateWindow();
    // qWaitForWindowActive gives up after its default timeout; the test then only gets a warning
    // and goes on, so its later checks on the dialog are what fail.
    if (!QTest::qWaitForWindowActive(pay))
        qWarning("the payment dialog did not become active");
    return pay;
}

void tender(TPayType_Frm *pay, const QString &cash, const QString &card)
{
    // setText emits textChanged but not textEdited, and focus does not move, so checks the dialog
    // runs on leaving a field or on OK run only when the test gets there.
    pay->ui->edt_Cash->setText(cash);
    pay->ui->edt_Card->setText(card);
}
