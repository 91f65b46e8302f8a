#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QString>
#include <memory>

class QComboBox;

namespace Ui {
class TFrmGoodsQuery;
}
namespace ui {
class DataSetModel;
}

// The goods picker: lists the goods of the shop's goods model, narrowed by name, category and
// brand as the operator types, and hands the code of the double-clicked row to every sale
// screen that is waiting for one.
class TFrmGoodsQuery : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmGoodsQuery(QWidget *parent = nullptr);
    ~TFrmGoodsQuery() override;

    void FormShow();
    void FormClose();
    void cb_ProSortChange();
    void DBGrid1DblClick();

    void ReadProductModel();
    void FillProSortCombo();
    void FillBrandCombo();
    void ShowAllGoods();
    void FormatGrid();
    static QString QuoteStr(const QString &text);
    // Joins a condition to the ones before it with " And "; an empty one changes nothing.
    static QString AppendCondition(const QString &conditions, const QString &condition);
    void ClearFilters();

    // The statement the list shows for the current filters, or empty for an unknown model.
    QString filteredQuery() const;

    std::unique_ptr<Ui::TFrmGoodsQuery> ui;
    QString ProductModel;
    db::DataSet ADOQuery1;   // the settings row and the lists
    db::DataSet GoodsQuery;  // the goods shown in the grid
    ui::DataSetModel *GoodsModel = nullptr;

private:
    // The connection the model's goods live on.
    db::Connection *goodsConnection() const;
    void fillList(QComboBox *list, const QString &allEntry, db::Connection *connection,
                  const QString &sql, const QString &nameColumn);
    // Opens a statement for the list; a failing one leaves the list as it was.
    void showGoods(const QString &sql);
    void handOver(const QString &code);
};
