#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QDate>
#include <memory>

namespace Ui {
class TFTongji;
}
namespace ui {
class DataSetModel;
}
class QComboBox;

// Totals and lists of the sales or of the stored-value top-ups of a period, optionally for one
// store, sales guide and operator. Only reads.
class TFTongji : public ui::Form {
    Q_OBJECT
public:
    explicit TFTongji(QWidget *parent = nullptr);
    ~TFTongji() override;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void rbSaleQueryClick();
    void rbAddQueryClick();
    void btnExcelClick();
    void btnExportDetailClick();
    void MyTongji();

    void ShowEmptyGrids();
    void ResetFilters();
    void ResetTotals();
    void FillStoreCombo();
    void FillDaoGouCombo();
    void FillAdminCombo();
    static QString AppendCondition(const QString &clause, const QString &condition, const QString &separator);
    void FormatGrids();
    void FormatAddMoneyGrid();

    std::unique_ptr<Ui::TFTongji> ui;
    db::DataSet ADOQuery1;      // totals and the pick lists
    db::DataSet ADOQuery2;      // sale list or top-up list
    db::DataSet ADOQuery3;      // sale lines
    ui::DataSetModel *DataSource1;
    ui::DataSetModel *DataSource2;

    // The filters chosen: 0 where a list stands on "全部".
    struct Filters {
        int store = 0;
        int guide = 0;
        int admin = 0;
    };
    // One statement of the computation, with the columns its store, guide and operator filters
    // compare (empty where that filter does not apply).
    struct Query {
        QString text;
        QString storeColumn;
        QString guideColumn;
        QString adminColumn;
        QString order;
    };

private:
    void fillList(QComboBox *list, const QString &table, const QString &nameColumn, const QString &keyColumn);
    Filters chosenFilters() const;
    QString withFilters(const Query &query, const Filters &filters) const;
    QString periodText(const QString &text) const;
    void showTotals(const QStringList &labels, const Query &query, const Filters &filters);
    void showSales(const Filters &filters);
    void showTopUps(const Filters &filters);
};
