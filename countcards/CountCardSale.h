#pragma once
#include "countcards/CountCardCommon.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmCountCardSale;
class TFrmQueryService;
}
namespace ui {
class DataSetModel;
}

// Uses counts of a member's service item in a one-line bill.
class TFrmCountCardSale : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmCountCardSale(QWidget *parent = nullptr);
    ~TFrmCountCardSale() override;

    void FormShow();
    void btnOkClick();
    void btnCancelClick();
    void btnScanClick();
    void btnQueryClick();
    void DBGrid1DblClick();
    void btnSaleClick();
    void btnCancelSaleClick();
    void btnCloseClick();
    // Takes the next free bill number and shows it.
    void NewBillNo();
    void ClearMemberLabels();
    void ClearSaleEntry();
    // The member shown, read when the card was accepted; 0 when none is shown.
    int member() const { return m_member; }

    std::unique_ptr<Ui::TFrmCountCardSale> ui;
    db::DataSet ADOQuery1;
    db::DataSet ADODataSet1;    // balance grid
    ui::DataSetModel *DataSource1;

private:
    void fillLists();
    void showBalances(int member);
    void showMember();
    bool saleAccepted();
    bool post(countcards::CountBill &use);
    bool writeBill(const countcards::CountBill &use);
    void focusServiceCode();
    // The next free bill number, taken but not shown: a posting takes it with the bill. `held` is
    // the screen's own number, kept when it comes up again unused (none after a posting).
    QString takeBillNo(const QString &held);
    QString m_nextBillNo;
    int m_member = 0;
};

// Lists the shown items of the member on the consumption screen and hands the chosen one back.
class TFrmQueryService : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmQueryService(QWidget *parent = nullptr);
    ~TFrmQueryService() override;

    void FormShow();
    void FormClose();
    void edtServiceCardChange();
    void edtServiceNameChange();
    void DBGrid1DblClick();
    void FormatGrid();

    std::unique_ptr<Ui::TFrmQueryService> ui;
    db::DataSet ADOQuery1;
    db::DataSet ADODataSet1;
    ui::DataSetModel *DataSource1;

private:
    void showItems();
};
