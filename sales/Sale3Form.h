#pragma once
#include "sales/BasketSaleForm.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace Ui {
class TSale3Form;
}

// The coded-goods sale screen: a member's card is accepted, goods are found by their code
// (typed, scanned or picked in the goods picker) and go into the member's basket with their
// discounted price and points; the payment dialog posts them.
class TSale3Form : public BasketSaleForm {
    Q_OBJECT
public:
    explicit TSale3Form(QWidget *parent = nullptr);
    ~TSale3Form() override;

    void FormOnShow();
    void BtnOkClick();
    void BitBtn8Click();
    void btnQueryHandClick();
    void EditProPriceChange();
    void ProSalePriceOnChange();
    void EditProPriceKeyPress(const QLineEdit *edit, QChar &key);
    void BtnJoinBuyClick();
    void BtnDeleteItemClick();
    void BtnCancelBuyClick();
    void BtnPayMoneyClick();
    void BitBtn1Click();
    void BtnCancelClick();
    void SaleFormOnClose();
    void UserCardOnEnter();
    void UserCardOnExit();
    void ProNameOnEnter();
    void Edit1Enter();
    void Edit1Exit();

    // Clears the screen for the next member after a posted sale; the payment dialog reaches
    // this screen by name and calls it so.
    Q_INVOKABLE void ResetForm();

    std::unique_ptr<Ui::TSale3Form> ui;
    db::DataSet GoodsQuery;

private:
    // The stores the operator may sell for: the own store, or every shown one for "0".
    QString storeQuery() const;
    bool ownStoreFound();
    void clearCodedEntry();
};
