#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace Ui {
class TSaleForm;
}
namespace ui {
class DataSetModel;
}

// The free-entry sale screen: a member's card is accepted, freely described articles go into
// the member's basket (S_Order) and the payment dialog posts them.
class TSaleForm : public ui::Form {
    Q_OBJECT
public:
    explicit TSaleForm(QWidget *parent = nullptr);
    ~TSaleForm() override;

    void FormOnShow();
    void BtnBit1Click();
    void BitBtn4Click();
    void EditProPriceChange();
    void ProSalePriceOnChange();
    void EditProPriceKeyPress(QChar &key);
    void BitBtn3Click();
    void BitBtn6Click();
    void BitBtn5Click();
    void BtnViewClick();
    void BitBtn7Click();
    void SaleFormOnClose();
    void UserCardOnEnter();
    void UserCardOnExit();
    void ProNameOnEnter();

    // Integer resultField of the first row of table whose keyField equals keyValue; 0 when none.
    int GetObjID(const QString &table, const QString &keyField, const QString &keyValue,
                 const QString &resultField);
    // Shows SaleGridSQL in the basket grid and its totals in LabelMoneyAll and JifenAll.
    int ShowGrid();
    // Clears the screen for the next member after a posted sale.
    void ResetForm();
    // Only digits and points / only digits.
    static bool IsNumeric(const QString &text);
    static bool IsInteger(const QString &text);
    // The basket of one member in the grid's column titles.
    static QString basketQuery(int userId);

    std::unique_ptr<Ui::TSaleForm> ui;
    int CurUserID = 0;
    QString CurUserCard;
    QString SaleGridSQL;
    db::DataSet MemberQuery;
    db::DataSet BasketQuery;
    db::DataSet LookupQuery;
    db::DataSet WriteQuery;
    ui::DataSetModel *BasketModel = nullptr;

private:
    void execute(const QString &sql);
    void fillList(QComboBox *list, const QString &sql, const QString &nameColumn);
    void fillDiscounts();
    // The member value labels with the User_Info column each shows.
    QList<QPair<QLabel *, QString>> memberFields() const;
    void clearMember();
    void refuseCard(const QString &message);
    bool cardIsUsable(const db::DataSet &member);
    bool passwordConfirmed(const db::DataSet &member);
    void showMember(const db::DataSet &member);
    bool lineIsComplete();
    void insertLine();
    void clearEntry();
    void showMemberBasket();
    void deleteBasket();
    void setDefaultButton(QPushButton *button);
};
