#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TModiPwdForm;
}

// Lets the signed-in operator change their own name and password; a change ends the program
// so that the operator signs in again with the new values. Created anew for every display.
class TModiPwdForm : public ui::Form {
    Q_OBJECT
public:
    explicit TModiPwdForm(QWidget *parent = nullptr);
    ~TModiPwdForm() override;

    void FormShow();
    void BtnOkClick();
    void BtnCancelClick();

    std::unique_ptr<Ui::TModiPwdForm> ui;
    db::DataSet ADOQuery1;

private:
    // The message for the first missing or mismatched entry (focusing its field), or empty.
    QString refusal(const QString &name, const QString &password, const QString &repeat);
    // Writes the name and password unless another operator holds the name (told, nothing written).
    bool changeSaved(const QString &name, const QString &password);
};
