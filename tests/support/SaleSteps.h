#pragma once
// Steps on the free-entry sale screen, taken through its controls as the operator would.
#include <QString>

class ProgramFixture;
class TSaleForm;

// Signs in and shows the sale screen.
TSaleForm *openSale(ProgramFixture &f);
// Types the card and presses the button that accepts it.
void acceptCard(TSaleForm *sale, const QString &card);
// Types one basket line and adds it: the price computes the discounted price and points.
void addLine(TSaleForm *sale, const QString &name, const QString &price,
             const QString &quantity = QStringLiteral("1"), const QString &note = {});

class TPayType_Frm;
// Opens the payment dialog with the sale screen's pay button; it stays shown for the test.
TPayType_Frm *openPayment(TSaleForm *sale);
// Types the cash and stored-value parts of the payment.
void tender(TPayType_Frm *pay, const QString &cash, const QString &card);
