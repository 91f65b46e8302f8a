#pragma once
#include "core/ScreenCommon.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmCardCountStatics;
}
namespace ui {
class DataSetModel;
}
class QComboBox;

// Totals of the count top-ups or of the count consumptions of a period, optionally of one item,
// guide, store and operator, with the records behind them. Writes nothing.
class TFrmCardCountStatics : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmCardCountStatics(QWidget *parent = nullptr);
    ~TFrmCardCountStatics() override;

    void FormShow();
    void btnStaticsClick();
    void btnCloseClick();
    void BitBtn1Click();
    void FillAdminCombo();
    void FillDaoGouCombo();
    void FillServiceCombo();
    void FillStoreCombo();
    void SetToday();
    void ResetFilters();
    void ResetTotals();
    void ShowEmptyGrid();
    void FormatGrid();
    // An empty condition changes nothing, an empty clause becomes the condition, otherwise
    // clause + separator + condition.
    static QString AppendCondition(const QString &clause, const QString &condition, const QString &separator);

    std::unique_ptr<Ui::TFrmCardCountStatics> ui;
    db::DataSet ADOQuery1;
    db::DataSet ADODataSet1;    // the list
    ui::DataSetModel *DataSource1;

private:
    struct Period {
        QString begin;      // first day
        QString end;        // the day after the last
    };
    bool showingTopUps() const;
    core::Statement filtered(const QString &select, const QString &qualifier, const Period &period) const;
    void showTotal(QLabel *label, const core::Statement &statement);
    void showList(const core::Statement &statement);
    void computeTopUps(const Period &period);
    void computeUses(const Period &period);
    void fillAll(QComboBox *list, const QString &sql, const QString &nameColumn, const QString &keyColumn);
};
