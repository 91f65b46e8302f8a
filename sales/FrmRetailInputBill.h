#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace Ui {
class TFrmRetailInputBill;
}
namespace ui {
class DataSetModel;
}

// The barcode retail bill: a member card or a walk-in number, barcode goods scanned into the
// bill's lines (S_Order under the bill number, kept after payment), the running totals of the
// lines shown, and the retail payment dialog that posts them.
class TFrmRetailInputBill : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmRetailInputBill(QWidget *parent = nullptr);
    ~TFrmRetailInputBill() override;

    void FormShow();
    virtual void FormClose();
    void RB_CardNoClick();
    void RB_ClientRetailClick();
    void btnokClick();
    void edt_CardNoKeyPress(QChar &Key);
    void BtnScanCodeClick();
    void edt_ProdTiaoKeyPress(QChar &Key);
    void edt_PriceChange();
    void cb_DisCountChange();
    void edt_DisCountPriceChange();
    void edt_DisCountPriceKeyPress(QChar &Key);
    void btnJoinInClick();
    void btnDeletItemClick();
    void btnPayMoneyClick();
    void btnQueryClick();
    void BtnViewClick();
    void BtnCloseClick();

    // Takes the next free bill number for today and shows it with today's date.
    void NewBillNo();
    // The next free bill number, taken for this screen but not shown: a posting takes it inside
    // its own transaction and shows it once committed. `held` is the screen's own number, kept
    // when it comes up again unused (none after a posting: the posted number is used).
    QString takeBillNo(const QString &held);
    void showBillNo(const QString &number);
    // Clears the screen for the next customer; the bill number stays.
    void ResetForm();
    void ShowEmptyOrderGrid();
    void FormatGrid();
    void FillDaoGouCombo();
    void FillStoreCombo();
    // The points of a price text: its whole part / 100 × the points setting, "0" below 10.
    QString CalcJiFen(const QString &price);

    // The key of the member whose card was accepted and is shown; 0 when none is (walk-in).
    // A payment charges this member, never a fresh lookup of the card shown.
    int acceptedMember() const { return m_member; }

    // The member labels blank; the goods fields back to an empty line, the barcode kept; the
    // item entry back to its empty line.
    void clearMember();
    void ClearProductInputs();
    void clearEntry();

    // The bill number of today's date with the given count behind it: year, month and day without
    // leading zeros (the day's prefix), then the count.
    static QString billNumber(const QDate &day, qint64 count);

    std::unique_ptr<Ui::TFrmRetailInputBill> ui;
    db::DataSet ADOQuery1;   // lookups
    db::DataSet OrderQuery;  // the bill's lines in the grid
    ui::DataSetModel *OrderModel = nullptr;

protected:
    // The keys a line of the bill is stored under: the sold goods and its category and brand.
    struct LineKeys {
        qint64 goodsId = 0;
        int sortId = 0;
        int brandId = 0;
    };
    // What the bill screens tell apart: where the goods come from and the texts they show.
    struct Variant {
        QString paymentScreen;
        QString lockedCard;
        QString expiredCard;
    };
    TFrmRetailInputBill(const Variant &variant, QWidget *parent);

    // Fills the goods fields from the goods of the barcode; false when there is none.
    virtual bool lookUpBarcode(const QString &code);
    // The trimmed barcode entered; when it is empty the operator is told and it takes the focus.
    QString enteredBarcode();
    // The barcode's goods in the entry, remembered as the goods a line will be added for.
    void showGoods(const QString &code);
    // The keys of the barcode's goods for a new line; none (after saying so) when not found.
    virtual std::optional<LineKeys> lineKeys(const QString &code);
    void openLookup(const QString &sql, const QVector<QVariant> &values = {});
    int keyByName(const QString &table, const QString &nameColumn, const QString &keyColumn, const QString &name);
    void refuseBarcode(const QString &message);
    // The hidden points total of the bill's lines, on the screens that keep one.
    QLabel *pointsTotal = nullptr;

private:
    Variant m_variant;
    QList<QPair<QLabel *, QString>> memberFields() const;
    void refuseCard(const QString &message);
    void acceptMember();
    bool cardIsUsable();
    bool passwordConfirmed();
    void showWalkInNumber();
    bool customerChosen() const;
    void fillNameField(QLineEdit *field, const QString &sql, int key, const QString &nameColumn,
                       const QString &missingMessage);
    void insertLine(const LineKeys &keys);
    // The entry that holds a refused part of a line (an amounts::LineRefusal entry).
    QLineEdit *lineEntry(int entry) const;
    // The grid shows the shown bill's lines and the totals are their sums.
    void showBillLines();
    void showLines(const QString &condition, const QVector<QVariant> &values);
    void showTotals();
    bool billNumberUsed(const QString &number);

    QString m_shownBarcode;  // the barcode whose goods the entry shows
    int m_member = 0;        // the shown member's key, read with the card
};
