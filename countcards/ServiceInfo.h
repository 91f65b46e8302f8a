#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmServiceInfo;
class TFrmModiServiceInfo;
}
namespace ui {
class DataSetModel;
}

// Defines service items and lists them all; an item is edited in TFrmModiServiceInfo.
class TFrmServiceInfo : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmServiceInfo(QWidget *parent = nullptr);
    ~TFrmServiceInfo() override;

    void FormShow();
    void btnOkClick();
    void btnModifyClick();
    void btnCancelClick();
    void ShowList();
    void ShowEmptyList();
    void FormatGrid();
    void ClearEntry();
    void ResetEntry();

    std::unique_ptr<Ui::TFrmServiceInfo> ui;
    db::DataSet ADOQuery1;
    db::DataSet ADODataSet1;
    ui::DataSetModel *DataSource1;

private:
    bool entryAccepted();
    bool codeIsNew(const QString &code);
    void refuseKnownCode();
    void showList(const QString &condition);
};

// Edits the name, remark and shown flag of the item whose code it is given.
class TFrmModiServiceInfo : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmModiServiceInfo(QWidget *parent = nullptr);
    ~TFrmModiServiceInfo() override;

    void FormShow();
    void btnOkClick();
    void btnCloseClick();

    std::unique_ptr<Ui::TFrmModiServiceInfo> ui;
    db::DataSet ADOQuery1;

private:
    void showRecord(const QString &code);
    // The item, read when the dialog opens: one read only at the next action is shown before it is saved.
    ui::ShownReading m_record;
};
