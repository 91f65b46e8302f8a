/*
 * Pays a catalogue bill through the shared payment dialog, set to the catalogue sale mode with its
 * own low-balance text, and then prints receipts of the posted sale. bill() points the dialog at
 * the catalogue screen; the receipt routine picks the paper, and each copy takes the card and
 * total of the paid bill and the cashier from the login screen.
 */
#include "sales/FrmThirdModelPayType.h"

#include "core/LoginForm.h"
#include "core/Screens.h"
#include "platform/print/Print.h"
#include "platform/rtl/Rtl.h"
#include "sales/FrmThirdModel.h"
#include "ui_FrmRetailInputBill.h"
#include "ui_LoginForm.h"

TFrmThirdModelPayType::TFrmThirdModelPayType(QWidget *parent)
    : TFrmPayType({sales::SaleMode::Catalogue, QStringLiteral("储值卡内余额不足，请充值!")}, parent)
{
    setObjectName(QStringLiteral("FrmThirdModelPayType"));
    setWindowTitle(QStringLiteral("收付款方式"));
    // Unlike the retail bill's payment it has no border and is a little larger.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(402, 295);
    centreOnScreen();
}

// The bill this dialog charges is always the catalogue sale screen.
TFrmRetailInputBill *TFrmThirdModelPayType::bill() const { return screens().FrmThirdModel; }

void TFrmThirdModelPayType::printReceipts()
{
    // The callback prints one copy on the paper size it is given, under the posted sale's key
    // SaleID.
    receipt::printCopies(ADOQuery1, *sharedConnection(), [this](receipt::Paper paper) {
        if (paper == receipt::Paper::Mm80)
            print80(int(SaleID));
        else
            print58(int(SaleID));
    });
}

void TFrmThirdModelPayType::print58(int SaleID) { printReceipt(SaleID, receipt::Paper::Mm58); }

void TFrmThirdModelPayType::print80(int SaleID) { printReceipt(SaleID, receipt::Paper::Mm80); }

void TFrmThirdModelPayType::printReceipt(int SaleID, receipt::Paper paper)
{
    receipt::Input input;
    input.saleId = SaleID;
    input.cardNo = paidBill().card;
    // The cashier is the login screen's admin number, trimmed and read as an integer.
    input.cashier = rtl::strToInt(rtl::trim(screens().LoginForm->ui->MyAdminID->text()));
    input.total = paidBill().total;
    const std::unique_ptr<print::Surface> surface = print::openSurface();
    receipt::printCopy(*surface, ADOQuery1, *sharedConnection(), receipt::Style::cataloguePayment(paper), input);
}
