#pragma once
#include "sales/FrmRetailInputBill.h"

// The sale of goods from the external catalogue (PType and its categories, read only through
// the catalogue connection): the retail bill with the catalogue's goods, every line under the
// first category, the catalogue category as brand, and a hidden points total of the lines.
class TFrmThirdModel : public TFrmRetailInputBill {
    Q_OBJECT
public:
    explicit TFrmThirdModel(QWidget *parent = nullptr);

    void FormClose() override;

    QLabel *lblJiFen = nullptr;
    db::DataSet CatalogueQuery;  // the catalogue's goods and categories

protected:
    bool lookUpBarcode(const QString &code) override;
    std::optional<LineKeys> lineKeys(const QString &code) override;

private:
    void openCatalogue(const QString &sql, const QVector<QVariant> &values);
    bool findGoods(const QString &code);
    void showFirstCategory();
    void showCatalogueBrand(qint64 category);
};
