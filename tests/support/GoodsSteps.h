#pragma once
// Simple goods in the database and steps on the coded-goods sale screen, taken through its
// controls as the operator would.
#include <QString>

class ProgramFixture;
class TestDatabase;
class TSale3Form;

// Stores one product in Pro2 as the goods maintenance would and returns its Pro2ID; the
// category and brand keys are looked up by name (0 when not found).
int addGoods(const TestDatabase &database, const QString &code, const QString &name, const QString &price,
             const QString &sort = QStringLiteral("上衣"), const QString &brand = QStringLiteral("墨泉舟"),
             const QString &show = QStringLiteral("1"), const QString &special = QStringLiteral("0"),
             const QString &initials = {});

// Signs in with the coded-goods sale mode stored and shows the coded-goods sale screen.
TSale3Form *openCodedSale(ProgramFixture &f);
// Types the card and presses the button that accepts it.
void acceptCodedCard(TSale3Form *sale, const QString &card);
// Types a code and presses the scan button.
void scanCode(TSale3Form *sale, const QString &code);
// Scans a code and adds the line with the given quantity.
void buyCode(TSale3Form *sale, const QString &code, const QString &quantity = QStringLiteral("1"));
