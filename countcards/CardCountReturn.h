#pragma once
#include "countcards/CountCardCommon.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmCardCountReturn;
}
namespace ui {
class DataSetModel;
}

// Gives back the counts of a consumption bill: a negative line, the bill's count lowered, the
// counts back on the member's balance and a return record, all or nothing.
class TFrmCardCountReturn : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmCardCountReturn(QWidget *parent = nullptr);
    ~TFrmCardCountReturn() override;

    void FormShow();
    void btnOkClick();
    void btnCloseClick();
    void DBGrid1CellClick();
    void DBGrid2DblClick();
    void btnReturnClick();
    void btnMasterClick();
    void btnDetailClick();

    std::unique_ptr<Ui::TFrmCardCountReturn> ui;
    db::DataSet ADOQuery1;
    db::DataSet ADODataSet1;    // bills
    db::DataSet ADODataSet2;    // bill lines
    ui::DataSetModel *DataSource1;
    ui::DataSetModel *DataSource2;

private:
    void reset();
    void fillLists();
    void showBills(const QString &condition, const QVariant &value);
    void showLines(const QString &condition, const QVariant &value);
    void formatGrids();
    bool returnAccepted();
    bool post(countcards::CountBill &bill);
    bool readConsumption(countcards::CountBill &bill);
    bool writeReturn(const countcards::CountBill &bill);

    // The member found last and the card read with it: a return is made for this member only
    // while it still holds that card.
    int m_member = 0;
    QString m_card;
};
