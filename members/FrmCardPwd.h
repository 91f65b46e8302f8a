#pragma once
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmCardPwd;
}

// Asks for a member card's password and hands the typed text to every waiting screen whose
// lbl_CardPwdFlag is "1", through its lbl_CardPwd. Shown modally: the modal result is
// accepted only when the operator confirms, so closing it is a refusal.
class TFrmCardPwd : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmCardPwd(QWidget *parent = nullptr);
    ~TFrmCardPwd() override;

    void FormShow();
    void btnOkClick();
    void btnCloseClick();

    std::unique_ptr<Ui::TFrmCardPwd> ui;

private:
    void growToTexts();
};
