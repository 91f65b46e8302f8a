#pragma once
#include "sales/FrmPayType.h"
#include "sales/Receipt.h"

class TFrmThirdModel;

// The payment of a catalogue sale: the retail bill payment without stock counters (the lines
// carry the catalogue's keys), followed by the receipts of the posted sale.
class TFrmThirdModelPayType : public TFrmPayType {
    Q_OBJECT
public:
    explicit TFrmThirdModelPayType(QWidget *parent = nullptr);

    void print58(int SaleID);
    void print80(int SaleID);

protected:
    TFrmRetailInputBill *bill() const override;
    void printReceipts() override;

private:
    void printReceipt(int SaleID, receipt::Paper paper);
};
