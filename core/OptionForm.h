#pragma once
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QChar>
#include <array>
#include <memory>

namespace Ui {
class TOptionForm;
}
namespace ui {
class DbNavigator;
class EditableDataSetModel;
}
class QTableView;

// The administrator's settings: six editable master lists (operators, sales guides, stores,
// brands, categories, discount rates; rows are added and changed, never removed), the basic
// settings and the receipt settings. Each save writes the settings row and the program's
// settings together, so every screen follows at once.
class TOptionForm : public ui::Form {
    Q_OBJECT
public:
    explicit TOptionForm(QWidget *parent = nullptr);
    ~TOptionForm() override;

    void OptoinFormOnShow();
    void TabSheet6Show();
    void BitBtn1Click();
    void BitBtn2Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void edt_PrintCountKeyPress(QChar &key);
    void edt_PrintCountChange();
    void edtFloatNumKeyPress(QChar &key);

    QString ShowAdmin();
    QString ShowDaoGou();
    QString ShowStore();
    QString ShowBrand();
    QString ShowProSort();
    QString ShowZhekou();

    // Non-empty and only the digits 0 to 9.
    static bool IsNumeric(const QString &text);

    std::unique_ptr<Ui::TOptionForm> ui;
    db::DataSet ADOQuery1;      // the stored settings row, and the basic save
    db::DataSet ADODataSet1;    // the print save

private:
    struct MasterList {
        QTableView *grid = nullptr;
        ui::DbNavigator *navigator = nullptr;
        ui::EditableDataSetModel *model = nullptr;
        db::DataSet dataSet;
    };
    void setUpMasterLists();
    QString showMasterList(int number, const QString &sql, const QList<int> &widths);
    void showProgramSettings();
    void showStoredSettings();
    void readStoredRow();
    void showStoredMode(const QString &mode);
    void showPrintCount(bool shown);
    QString chosenMode() const;
    void writeBasicSettings(const QString &cash, const QString &points, int pointsEditable,
                            int amountEditable, int decimals, const QString &mode, int cardPassword);

    std::array<MasterList, 6> m_lists;
    ui::ShownReading m_storedSettings;   // the settings row as stored, read when the screen opens
};
