#pragma once
#include "platform/ui/Form.h"

#include <memory>

class QAbstractItemView;

namespace Ui {
class TFrmExcelOption;
}
namespace db {
class DataSet;
}

// The screen the chooser serves (the member inquiry): whether it has flagged the chooser, and
// its two lists, each an open dataset with the grid that shows it.
class ExcelOptionSource {
public:
    struct List {
        db::DataSet &dataSet;
        QAbstractItemView *grid;
    };
    virtual bool excelFlagged() const = 0;
    virtual List saleList() = 0;
    virtual List saleDetailList() = 0;

protected:
    ~ExcelOptionSource() = default;
};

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
    // The inquiry when it has flagged the chooser, else null.
    static ExcelOptionSource *flaggedInquiry();
};
