#pragma once
#include "core/ScreenCommon.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmServiceInfoQuery;
}
namespace ui {
class DataSetModel;
}

// Finds a member by card or part of the name and shows the member's count-card accounts and
// either the top-ups or the consumptions. Writes nothing.
class TFrmServiceInfoQuery : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmServiceInfoQuery(QWidget *parent = nullptr);
    ~TFrmServiceInfoQuery() override;

    void FormShow();
    void FormClose();
    void btnResultClick();
    void DBGrid1CellClick();
    void DBGrid2DblClick();
    void btnManualClick();
    void btnCloseClick();
    void ShowEmptyGrids();
    void FormatGrids();

    std::unique_ptr<Ui::TFrmServiceInfoQuery> ui;
    db::DataSet ADOQuery1;
    db::DataSet ADODataSet1;    // members
    db::DataSet ADODataSet2;    // accounts
    db::DataSet ADODataSet3;    // history
    ui::DataSetModel *DataSource1;
    ui::DataSetModel *DataSource2;
    ui::DataSetModel *DataSource3;

private:
    bool showingTopUps() const;
    void showMembers(const core::Statement &statement);
    void showAccounts(const core::Statement &condition);
    void showHistory(const core::Statement &condition, bool ofItem);
    void showMemberDetails(int member);
    void showNotFound();
    int serviceOfAccount(int account);
};
