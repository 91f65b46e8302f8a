#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TLoginForm;
}

// The program's one connection, owned by the login window; every screen's statements run on it.
db::Connection *sharedConnection();

// The sign-in window. It owns the program's one database connection, loads the settings row
// and keeps the signed-in operator in its hidden labels, which every other screen reads.
class TLoginForm : public ui::Form {
    Q_OBJECT
public:
    explicit TLoginForm(QWidget *parent = nullptr);
    ~TLoginForm() override;

    void LoginFormOnShow();
    void BtnOkClick();
    void BtnExitClick();
    void FormClose();
    // Closes the business screens, running their close handlers; the answer is always "Good".
    QString CloseBusinessForms();

    std::unique_ptr<Ui::TLoginForm> ui;
    db::Connection ADOConnection1;
    db::Connection ADOConnection2;
    db::DataSet ADODataSet1;
    db::DataSet ADODataSet2;

private:
    void connectDatabase();
    void loadSettings(const db::DataSet &row);
    bool operatorInOneForm(int id);
    bool findOperator(const QStringList &names, const QString &password);
    void signIn(const db::DataSet &admin);
};
