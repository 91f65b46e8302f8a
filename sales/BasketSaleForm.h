#pragma once
#include "core/Amounts.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class DataSetModel;
struct EntryCheck;
}

// What the member sale screens share: a member's card is checked and shown, each line's
// discounted price and points are computed, the line is checked and put into the member's
// basket (S_Order), and the basket is shown with its totals. The screens differ in where a
// line's brand and category come from and in a few messages, which they give here.
class BasketSaleForm : public ui::Form {
    Q_OBJECT
public:
    explicit BasketSaleForm(QWidget *parent = nullptr);
    ~BasketSaleForm() override;

    // Integer resultField of the first row of table whose keyField equals keyValue; 0 when none.
    int GetObjID(const QString &table, const QString &keyField, const QString &keyValue,
                 const QString &resultField);
    // Shows SaleGridSQL in the basket grid and its totals in LabelMoneyAll and JifenAll.
    int ShowGrid();
    // Only digits and points / only digits.
    static bool IsNumeric(const QString &text);
    static bool IsInteger(const QString &text);
    // The basket of one member in the grid's column titles; no line for NoMember.
    static QString basketQuery(int userId);

    static constexpr int NoMember = 0;
    int CurUserID = NoMember;
    QString CurUserCard;
    QString SaleGridSQL;
    db::DataSet MemberQuery;
    db::DataSet BasketQuery;
    db::DataSet LookupQuery;
    db::DataSet WriteQuery;
    ui::DataSetModel *BasketModel = nullptr;

protected:
    // The screen's own texts and the controls its line's brand and category are read from.
    struct Differences {
        QWidget *brand = nullptr;
        QWidget *category = nullptr;
        QString emptyCard;          // no card typed
        QString wrongPassword;      // the card password does not match
        QString noBrand;            // a line without a brand
        QWidget *noBrandFocus = nullptr;
    };
    // Finds the shared controls by their names; called once the layout is set up.
    void bindBasketControls(const Differences &differences);

    void execute(const QString &sql);
    void fillList(QComboBox *list, const QString &sql, const QString &nameColumn);
    void fillDiscounts();
    // The show steps both screens take before their opening step reads the empty basket and
    // the lists.
    void resetOnShow();
    // Checks a typed card and shows its member with the member's own basket; false (the
    // reason shown) when the card is refused.
    bool acceptCard(const QString &typedCard);
    void clearMember();
    // The discounted price of the typed price, and the points of the discounted price.
    void showDiscountedPrice();
    void showPoints();
    // Runs the line checks in order; the first failure is shown and focused.
    bool lineIsComplete();
    void insertLine();
    // The typed line as numbers, once every entry has passed its own check.
    amounts::SaleLine enteredLine() const;
    bool lineIsKept();
    void clearEntry();
    void showMemberBasket();
    void deleteCurrentLine();
    void deleteBasket();
    void giveUpPurchase();
    // Marks the screen as the payment's caller and opens the payment for a shown basket.
    void pay(const QString &flag);
    void showHistory();
    // The close steps both screens take; the shown member's unpaid lines are deleted.
    void closeBasket();
    // The member, the line prices and the total blanked after a posted sale; the grid re-read.
    void resetAfterSale();

    QLineEdit *UserCardEdit = nullptr;
    QLineEdit *PriceEdit = nullptr;
    QLineEdit *SalePriceEdit = nullptr;

private:
    // The member value labels with the User_Info column each shows.
    QList<QPair<QLabel *, QString>> memberFields() const;
    void refuseCard(const QString &message);
    bool basketInCents();
    bool cardIsUsable(const db::DataSet &member);
    bool passwordConfirmed(const db::DataSet &member);
    void showMember(const db::DataSet &member);
    // The line checks before and after the price's own: a price finer than cents is told as such.
    QList<ui::EntryCheck> describedChecks() const;
    bool priceIsKept();
    QList<ui::EntryCheck> pricedChecks() const;
    template <class T>
    T *part(const char *name) const;

    Differences m_differences;
};
