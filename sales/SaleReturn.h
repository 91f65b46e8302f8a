#pragma once
#include "core/Amounts.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"
#include "sales/SaleMode.h"

#include <memory>
#include <optional>

namespace Ui {
class TFrmSaleReturn;
class TFrmReturnDialog;
}
namespace ui {
class DataSetModel;
}

// Takes back one posted sale line of a member: the line is flagged, a negative copy written,
// the sale's totals and tender lowered, the stock moved back and the member's points, spending
// and stored value put right, all in one transaction.
class TFrmSaleReturn : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmSaleReturn(QWidget *parent = nullptr);
    ~TFrmSaleReturn() override;

    void FormShow();
    void FormClose();
    void btnOkClick();
    void btnCancelClick();
    void btnReturnClick();
    void DBGrid1DblClick();
    void BtnCloseClick();
    void btnExcelClick();

    std::unique_ptr<Ui::TFrmSaleReturn> ui;
    db::DataSet ADOQuery1;      // lookups and the return's statements
    db::DataSet ADOQuery2;      // the member's history
    db::DataSet ADOQuery23;     // every return line, for the export
    ui::DataSetModel *DataSource1;

    // One sale line as stored, and the sale it belongs to.
    struct Line {
        int key = 0;
        int sale = 0;
        int brand = 0;
        int sort = 0;
        int guide = 0;
        int points = 0;         // per piece
        int quantity = 0;
        int item = 0;           // barcode item; 0 when sold without one
        std::optional<sales::SaleMode> mode;    // how it was sold; unknown on older lines
        QString name;
        QString memo;
        double listPrice = 0;
        double salePrice = 0;
        double amount() const;
        qint64 linePoints() const { return amounts::linePoints(points, quantity); }
    };
    struct Tender {
        double cash = 0;
        double card = 0;
    };
    // The sale a line belongs to: its total, how it was paid and whose it is.
    struct Sale {
        double price = 0;
        Tender paid;
        int member = 0;
    };

private:
    void refuseCard(const QString &message);
    void clearMember();
    void showMember();
    void showHistory(int member);
    void showEmptyHistory();
    void formatHistory();
    // lock: the posting's reading, which holds the row until the return is written.
    bool readLine(int key, Line &line, const QString &lock = {});
    bool readSale(int key, Sale &sale, const QString &lock = {});
    bool askRefundSplit(const Line &line, const Tender &paid, Tender &refund);
    bool post(const Line &line, const Sale &sale, const Tender &refund);
    QString postingRefusal(const Line &line, const Tender &refund);
    bool writeReturn(const Line &line, const Tender &refund, int member);
    bool soldFromStock(const Line &line);
    bool moveStockBack(const Line &line);
    void showReturnedMember();
};

// Asks how the refund of a sale paid in cash and stored value is split between the two.
class TFrmReturnDialog : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmReturnDialog(QWidget *parent = nullptr);
    ~TFrmReturnDialog() override;

    void FormShow();
    void FormClose();
    void btnOkClick();
    void btnCloseClick();

    std::unique_ptr<Ui::TFrmReturnDialog> ui;

private:
    bool m_answered = false;
};
