#pragma once
#include "members/MemberCommon.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmQueryUserInfo;
}
namespace ui {
class DataSetModel;
}

// The member picker: finds members by part of the card number or name and hands the chosen
// card number to every waiting screen whose lbl_QueryFlag is "1".
class TFrmQueryUserInfo : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmQueryUserInfo(QWidget *parent = nullptr);
    ~TFrmQueryUserInfo() override;

    void FormShow();
    void edtUserCardChange();
    void edtUserNameChange();
    void DBGrid1DblClick();
    void ShowEmptyGrid();
    void ShowAllUsers();
    void FormatGrid();

    std::unique_ptr<Ui::TFrmQueryUserInfo> ui;
    db::DataSet ADODataSet1;
    db::DataSet ADODataSet2;
    ui::DataSetModel *DataSource1;

private:
    void showUsers(const QString &condition);
    QString cardOfMember(const QString &key);
    static void answerWaitingScreens(const QString &card);

    ui::ShownReading m_list;
};
