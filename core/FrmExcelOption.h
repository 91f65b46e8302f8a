#pragma once
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmExcelOption;
}

// The inquiry's export chooser: the member's sales or the lines of the chosen sale. Its buttons
// work only while the inquiry has flagged it (lbl_ExcelFlag "1"), so they go dead once the
// inquiry closes; it stays open after an export.
class TFrmExcelOption : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmExcelOption(QWidget *parent = nullptr);
    ~TFrmExcelOption() override;

    void btnSaleClick();
    void btnSaleDetailClick();

    std::unique_ptr<Ui::TFrmExcelOption> ui;

private:
    static bool inquiryFlagged();
};
