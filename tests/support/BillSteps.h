#pragma once
// Steps on the barcode retail bill and on the catalogue sale (the same screen over the
// catalogue's goods), taken through its controls as the operator would.
#include <QString>

class TFrmRetailInputBill;

// Types the card and presses Enter, which accepts it.
void acceptCard(TFrmRetailInputBill *bill, const QString &card);
// Types the barcode and presses Enter, which looks it up.
void scan(TFrmRetailInputBill *bill, const QString &code);
// Scans a barcode and adds it with the quantity and, when given, a typed discounted price.
void addLine(TFrmRetailInputBill *bill, const QString &code, const QString &quantity = QStringLiteral("1"),
             const QString &discounted = {});
// Opens the bill's payment, tenders the amounts and presses OK (which posts when the amounts allow).
void pay(TFrmRetailInputBill *bill, const QString &cash, const QString &card = QStringLiteral("0"));

class ProgramFixture;
// Pays the bill of 200 for member 1, who holds 100 in stored value, with the parts of a row of
// addTenderInCentsRows, and checks the outcome: the part's refusal with its focus and nothing
// written, or the sale paid in those cents.
void verifyTenderInCents(ProgramFixture &f, TFrmRetailInputBill *bill, const QString &cash, const QString &card,
                         const QString &message, const QString &focus);
