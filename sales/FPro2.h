#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;

namespace Ui {
class TFPro2;
}
namespace ui {
class DataSetModel;
}

// The shop's own simple goods list: search and list goods, add a product, change one, and
// retire it from selling by clearing its on-sale flag.
class TFPro2 : public ui::Form {
    Q_OBJECT
public:
    explicit TFPro2(QWidget *parent = nullptr);
    ~TFPro2() override;

    void FormShow();
    void BtnFindClick();
    void BtnAllClick();
    void Tejia();
    void BtnCloseClick();
    void DBGrid1CellClick();
    void BtnAppendClick();
    void BitBtn7Click();
    void BitBtn8Click();
    void BtnModifyClick();
    void BtnPostClick();
    void BtnCancelModifyClick();
    void Edit5KeyPress(QChar &key);
    void Edit6KeyPress(QChar &key);
    void Edit7KeyPress(QChar &key);
    void btnExcelClick();

    // Lists the goods of the where text; "Shuaxin" runs the last list query again.
    void ShowGrid(const QString &where);
    // Defaults for a new product.
    void AllStart();
    // 1 enables the entry; anything else disables it and shows the add and change buttons.
    void AllEnabledTrue(int flag);

    std::unique_ptr<Ui::TFPro2> ui;
    db::DataSet ADOQuery1;   // the list
    db::DataSet ADOQuery2;   // one product, checks and writes
    ui::DataSetModel *GoodsModel = nullptr;
    // The product the change started from; the change is written to it.
    int ModifyKey = 0;

private:
    QString listWhere() const;
    void fillList(QComboBox *list, const QString &sql, const QString &nameColumn, const QString &allEntry);
    int currentRowKey() const;
    bool loadProduct(int key);
    void clearEntry();
    void reloadAfterCommit(const QString &where);
    // The entry as it will be stored: trimmed, apostrophes as "’".
    QString entryText(const QLineEdit *edit) const;
    // The checks both saves run, in order; the first failure is shown and focused.
    bool entryIsComplete();
    bool codeIsTaken(const QString &sql, const QString &message);
    void writeEntry(db::DataSet &row);
};
