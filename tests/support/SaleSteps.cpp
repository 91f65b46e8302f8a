#include "tests/support/SaleSteps.h"

#include "app/Registry.h"
#include "sales/SaleForm.h"
#include "tests/support/TestSupport.h"
#include "ui_SaleForm.h"

#include <QLineEdit>
#include <QPushButton>

TSaleForm *openSale(ProgramFixture &f)
{
    f.signIn();
    TSaleForm *sale = f.registry().SaleForm;
    sale->show();
    return sale;
}

void acceptCard(TSaleForm *sale, const QString &card)
{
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
