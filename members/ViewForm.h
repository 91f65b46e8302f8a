#pragma once
#include "core/FrmExcelOption.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TViewForm;
}
namespace ui {
class DataSetModel;
}
class QLabel;
class QTableView;

// Member inquiry: finds a member by exact card or by part of the name and shows the details,
// the members that matched, the member's sales (newest first) and the lines of one sale.
// It writes nothing; it opens the member editor and the spreadsheet export.
class TViewForm : public ui::Form, public ExcelOptionSource {
    Q_OBJECT
public:
    explicit TViewForm(QWidget *parent = nullptr);
    ~TViewForm() override;

    void ViewFormOnShow();
    void FormClose();
    void Edit1OnEnter();
    void Edit2OnEnter();
    void BitBtn3Click();
    void BitBtn4Click();
    void DBGrid3OnCellClick(int row);
    void DBGrid1OnCellClick(int row);
    void btnModifyClick();
    void btnCloseClick();
    void btnExcelClick();

    void ClearMemberLabels();
    // Fills the labels from the first member found by the field ("User_Card", "User_ID" or
    // "User_Name"); the member's key, or 0 with the labels left as they were.
    int ShowUserInfo(const QString &field, const QString &value);
    // The key of the newest sale shown, or 0.
    int ShowSaleList(int userKey);
    void ShowSaleDetail(int saleKey);
    // Kind "UserName" lists the members whose name contains value; any other, the member of key value.
    void ShowQueryResult(const QString &kind, const QString &value);

    std::unique_ptr<Ui::TViewForm> ui;
    db::DataSet ADODataSet1;   // the member
    db::DataSet ADODataSet2;   // sales
    db::DataSet ADODataSet3;   // sale lines
    db::DataSet ADODataSet4;   // matches
    db::DataSet ADOQuery1;     // every sale line, for the whole export
    db::DataSet ADOQuery2;     // key lookup for editing
    ui::DataSetModel *DataSource1;
    ui::DataSetModel *DataSource2;
    ui::DataSetModel *DataSource3;

    // A sale screen's purchase history: the inquiry shown modeless from the opener with the card
    // looked up; usable beside the opener also when that one is modal.
    static void ShowMemberHistory(const QString &card, QWidget *opener);

    // Every sale line of every member with its amount and points, for the whole-table export;
    // empty for a database kind that has none.
    static QString wholeExportQuery();

    bool excelFlagged() const override;
    List saleList() override;
    List saleDetailList() override;

private:
    QList<QPair<QLabel *, QString>> memberLabels() const;
    void showMember(const db::DataSet &member);
    void fillGrid(db::DataSet &dataSet, ui::DataSetModel *model, QTableView *grid, const QString &sql,
                  const QList<int> &widths);
    void showMemberPage(int userKey);
    static int keyAt(const ui::DataSetModel *model, int row);
};
