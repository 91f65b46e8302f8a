/*
 * Adds goods rows to Pro2 with literal SQL and drives the coded-goods sale screen through its
 * card, scan and join buttons. openCodedSale stores the coded sale mode before signing in and then
 * shows the screen.
 */
#include "tests/support/GoodsSteps.h"

#include "app/Registry.h"
#include "sales/Sale3Form.h"
#include "tests/support/TestSupport.h"
#include "ui_Sale3Form.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

QString quoted(const QString &text)
{
    // Wraps the text in single quotes and doubles any quote inside, e.g. it's becomes 'it''s'.
    QString doubled = text;
    return "'" + doubled.replace(QLatin1Char('\''), QLatin1String("''")) + "'";
}

} // namespace

int addGoods(const TestDatabase &database, const QString &code, const QString &name, const QString &price,
             const QString &sort, const QString &brand, const QString &show, const QString &special,
             const QString &initials)
{
    // Purchase and wholesale prices are left empty and the unit key is 1; coalesce makes the
    // category and brand keys 0 when no row has that name.
    database.exec("insert into Pro2 (Pro2Card, Pro2Name, Pro2PinYing, Pro2ShouJia, Pro2JinJia, Pro2PifaJia, "
                  "Pro2TejiaYes, Pro2Show, Pro2SortID, Pro2BrandID, Pro2DanweiID) values ("
                  + quoted(code) + ", " + quoted(name) + ", " + quoted(initials) + ", "
                  + quoted(price) + ", '', '', " + quoted(special) + ", " + quoted(show)
                  + ", coalesce((select ProSortID from SL_ProSort where ProSortName = " + quoted(sort)
                  + "), 0), coalesce((select BrandID from SL_Brand where BrandName = " + quoted(brand)
                  + "), 0), 1)");
    // The highest Pro2ID after the insert is taken as the new product's key.
    return database.count("select max(Pro2ID) from Pro2");
}

TSale3Form *openCodedSale(ProgramFixture &f)
{
    // Written before signIn so the setting is already in the database when the session starts.
    f.database().exec("update DataSeting set SaoMaYes = '1'");
    f.signIn();
    TSale3Form *sale = f.registry().Sale3Form;
    sale->show();
    return sale;
}

void acceptCodedCard(TSale3Form *sale, const QString &card)
{
    sale->ui->UserCard->setText(card);
    sale->ui->BtnOk->click();
}

void scanCode(TSale3Form *sale, const QString &code)
{
    sale->ui->Edit1->setText(code);
    sale->ui->BtnScanCode->click();
}

void buyCode(TSale3Form *sale, const QString &code, const QString &quantity)
{
    // The quantity is typed after the scan, and then the join button adds the line.
    scanCode(sale, code);
    sale->ui->EditProShuliang->setText(quantity);
    sale->ui->BtnJoinBuy->click();
}
