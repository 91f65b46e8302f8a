#pragma once
#include "sales/BasketSaleForm.h"

#include <memory>

class QPushButton;

namespace Ui {
class TSaleForm;
}

// The free-entry sale screen: a member's card is accepted, freely described articles go into
// the member's basket (S_Order) and the payment dialog posts them.
class TSaleForm : public BasketSaleForm {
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

    // Clears the screen for the next member after a posted sale.
    void ResetForm();

    std::unique_ptr<Ui::TSaleForm> ui;

private:
    void setDefaultButton(QPushButton *button);
};
