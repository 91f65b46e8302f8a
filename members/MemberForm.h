#pragma once
#include "members/MemberCommon.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QList>
#include <memory>

namespace Ui {
class TMemberForm;
}
namespace ui {
class DataSetModel;
}

// The member list: every member with points, spending and stored value, newest first or by
// spending; opens the editor and lets an administrator delete a member.
class TMemberForm : public ui::Form {
    Q_OBJECT
public:
    explicit TMemberForm(QWidget *parent = nullptr);
    ~TMemberForm() override;

    void ShowMemberGrid();
    void MemberFormOnShow();
    void CheckBox1Click();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BtnCloseClick();
    void btnExcelClick();

    std::unique_ptr<Ui::TMemberForm> ui;
    db::DataSet ADODataSet1;
    db::DataSet ADOQuery1;
    ui::DataSetModel *DataSource1;

private:
    QString listQuery() const;
    void loadGrid(const QList<int> &widths);
    QString currentKey() const;
    void moveCurrent(int row);
    void connectNavigator();

    ui::ShownReading m_list;
};
