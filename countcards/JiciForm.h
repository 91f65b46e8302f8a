#pragma once
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TJiciForm;
}

// The launcher of the count-card screens: each button shows a kept screen beside the others.
class TJiciForm : public ui::Form {
    Q_OBJECT
public:
    explicit TJiciForm(QWidget *parent = nullptr);
    ~TJiciForm() override;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();

    std::unique_ptr<Ui::TJiciForm> ui;

private:
    void showKept(const QString &instance);
};
