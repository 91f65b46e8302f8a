// Spreadsheet export from the real screens on a fresh database file, read back cell by cell:
// headers of the query aliases, every record as its text, the file name forms, refusals and
// failures that leave no file, and the inquiry's chooser.
#include "app/Registry.h"
#include "core/FrmExcelOption.h"
#include "core/Settings.h"
#include "members/AddMoneyForm.h"
#include "members/CashForm.h"
#include "members/MemberForm.h"
#include "members/ViewForm.h"
#include "platform/shell/Shell.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "tests/support/DialogSteps.h"
#include "tests/support/SheetReader.h"
#include "tests/support/TestSupport.h"
#include "ui_AddMoney_Frm.h"
#include "ui_CashForm.h"
#include "ui_FrmExcelOption.h"
#include "ui_MemberForm.h"
#include "ui_ViewForm.h"

#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

void addMembers(ProgramFixture &f)
{
    // The card has leading zeros and 18 digits, and the name starts with "=". Both test that the
    // sheet keeps cell values as plain text.
    f.database().addMember("000123456789012345", {{"User_Name", "=1+1"}, {"User_ChuZhi", 12.5}, {"User_Num", 7}});
    // The second member has an apostrophe in the name and a birthday, so two rows reach the list.
    f.database().addMember("C002", {{"User_Name", "李'四"}, {"User_Brithday", "1990-01-02"}});
}

TMemberForm *openMemberList(ProgramFixture &f)
{
    addMembers(f);
    f.signIn();
    TMemberForm *list = f.registry().MemberForm;
    list->show();
    return list;
}

// Every export target is put in the database's folder, which is also where the save dialog opens.
QString pathIn(ProgramFixture &f, const QString &name) { return QDir(f.database().folder()).filePath(name); }

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private slots:
    void memberListCellByCell();
    void fileNameForms_data();
    void fileNameForms();
    void existingFileIsRefused();
    void cancelledDialogDoesNothing();
    void saveDialogCannotRemoveTheJournal();
    void emptyListGivesHeaderOnly();
    void unwritableFolderLeavesNoFile();
    void topUpAndRedemptionLists_data();
    void topUpAndRedemptionLists();
    void inquiryChooser();
    void chooserDeadAfterInquiryCloses();
    void wholeTableOfSaleLines();
    void wholeTableNeedsAKnownDatabaseKind();
};

void TestExport::memberListCellByCell()
{
    ProgramFixture f;
    TMemberForm *list = openMemberList(f);
    // Row 0 is selected before exporting. The check at 480 then expects row 1 to be current after
    // the export.
    list->ui->DBGrid1->setCurrentIndex(list->DataSource1->index(0, 0));
    shell::SaveDialogScript dialog;
    dialog.answer(pathIn(f, "members"));
    ui::MessageScript shown;
    list->ui->btnExcel->click();
    QCOMPARE(shown.texts(), QStringList({"成功导出2条数据!"}));
    const SheetContent sheet = readSheet(pathIn(f, "members.xls"));
    // The sheet must match the grid exactly, header row included. That is why the card member sits
    // at row 2.
    QCOMPARE(sheet.rows, gridCells(list->DataSource1));
    QCOMPARE(sheet.rows.at(0).mid(0, 3), QStringList({"序号", "卡号", "姓名"}));
    // Cards keep their leading zeros and every digit; "=" stays text.
    QCOMPARE(sheet.rows.at(2).at(1), QStringLiteral("000123456789012345"));
    QCOMPARE(sheet.rows.at(2).at(2), QStringLiteral("=1+1"));
    // Every cell is expected to be an inline string and none a formula. This is how "=1+1" and the
    // zero-padded card stay text.
    QCOMPARE(sheet.cellTypes, QStringList({"inlineStr"}));
    QVERIFY(!sheet.hasFormula);
    QCOMPARE(list->ui->DBGrid1->currentIndex().row(), 1);
    // No leftover ".part" entries, hidden ones included, may remain beside the database after a
    // successful export.
    QCOMPARE(QDir(f.database().folder()).entryList({"*.part"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

void TestExport::fileNameForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain name") << "list" << "list.xls";
    // ".xls" is always appended, even when the typed name already ends in it.
    QTest::newRow("with extension") << "list.xls" << "list.xls.xls";
}

void TestExport::fileNameForms()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    ProgramFixture f;
    TMemberForm *list = openMemberList(f);
    shell::SaveDialogScript dialog;
    dialog.answer(pathIn(f, typed));
    ui::MessageScript shown;
    list->ui->btnExcel->click();
    QVERIFY(QFileInfo::exists(pathIn(f, written)));
    // Three rows: the header plus the two members added by openMemberList.
    QCOMPARE(readSheet(pathIn(f, written)).rows.size(), 3);
}

void TestExport::existingFileIsRefused()
{
    ProgramFixture f;
    TMemberForm *list = openMemberList(f);
    QFile existing(pathIn(f, "list.xls"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    shell::SaveDialogScript dialog;
    dialog.answer(pathIn(f, "list"));
    ui::MessageScript shown;
    list->ui->btnExcel->click();
    // The refusal names the full path with ".xls" appended, and the file keeps its earlier
    // contents.
    QCOMPARE(shown.texts(), QStringList({"文件[" + pathIn(f, "list.xls") + "]已存在!"}));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("mine"));
}

void TestExport::cancelledDialogDoesNothing()
{
    ProgramFixture f;
    TMemberForm *list = openMemberList(f);
    // No answer is queued, so the dialog is taken as cancelled. It must be shown exactly once,
    // with no message and no sheet written.
    shell::SaveDialogScript dialog;
    ui::MessageScript shown;
    list->ui->btnExcel->click();
    QCOMPARE(dialog.shown(), 1);
    QCOMPARE(shown.texts(), QStringList());
    QCOMPARE(QDir(f.database().folder()).entryList({"*.xls"}), QStringList());
}

// The save dialog lists the database's folder; the journal other counters write into stays there
// whatever the operator does in the dialog.
void TestExport::saveDialogCannotRemoveTheJournal()
{
    ProgramFixture f;
    TMemberForm *list = openMemberList(f);
    // The journal is the database file's name plus "-wal". It already exists while the program
    // holds the database open.
    const QString journal = QFileInfo(f.database().file()).fileName() + "-wal";
    QVERIFY(QFileInfo::exists(pathIn(f, journal)));
    // The callback runs against the dialog opened by the export click. It checks that the operator
    // cannot remove the journal entry from the folder listing.
    QVERIFY(inspectFileDialog([list] { list->ui->btnExcel->click(); }, [&](QFileDialog *dialog) {
        verifyEntryCannotBeRemoved(dialog, f.database().folder(), journal);
    }));
    QVERIFY(QFileInfo::exists(pathIn(f, journal)));
}

void TestExport::emptyListGivesHeaderOnly()
{
    ProgramFixture f;
    f.signIn();
    TMemberForm *list = f.registry().MemberForm;
    list->show();
    shell::SaveDialogScript dialog;
    dialog.answer(pathIn(f, "empty"));
    ui::MessageScript shown;
    list->ui->btnExcel->click();
    QCOMPARE(shown.texts(), QStringList({"成功导出0条数据!"}));
    const SheetContent sheet = readSheet(pathIn(f, "empty.xls"));
    // With no members, the sheet holds only the grid's title row, and the message still reports 0
    // records.
    QCOMPARE(sheet.rows, QList<QStringList>({list->DataSource1->titles()}));
}

void TestExport::unwritableFolderLeavesNoFile()
{
    ProgramFixture f;
    TMemberForm *list = openMemberList(f);
    // Two missing folder levels, so the write cannot succeed.
    const QString file = pathIn(f, "missing/folder/list");
    shell::SaveDialogScript dialog;
    dialog.answer(file);
    ui::MessageScript shown;
    list->ui->btnExcel->click();
    QCOMPARE(shown.texts().size(), 1);
    // Exactly one message is shown: the failure text naming the path with ".xls", and no success
    // wording.
    QVERIFY(shown.last().startsWith("导出失败，文件[" + file + ".xls]没有生成："));
    QVERIFY(!shown.last().contains("成功"));
    QVERIFY(!QFileInfo::exists(file + ".xls"));
}

void TestExport::topUpAndRedemptionLists_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("top-ups") << "AddMoney_Frm";
    QTest::newRow("redemptions") << "CashForm";
}

void TestExport::topUpAndRedemptionLists()
{
    QFETCH(QString, screen);
    ProgramFixture f;
    const int member = f.database().addMember("C001", {{"User_Name", "张三"}});
    // Each table gets one row for the member, so each screen must export a header plus one record.
    f.database().exec(QString("insert into TblAddMoney (FBillNo, UserID, FStoreID, FAddMoney, FBeforeMoney, "
                              "FAfterMoney, FDate, FMaker) values ('2026010101', %1, 1, 50.25, 0, 50.25, "
                              "'2026-01-01 10:00:00', 'qorvu')").arg(member));
    f.database().exec(QString("insert into User_Cash (UserID, UserCard, UserName, CashProName, CashProPrice, CashNum, "
                              "CashAddMoney, CashNumOld, CashNumNew, CashAdmin, CashDate) values (%1, 'C001', '张三', "
                              "'伞', 50, 30, 20, 100, 70, 'qorvu', '2026-01-02 10:00:00')").arg(member));
    f.signIn();
    QWidget *shownScreen = f.registry().byName(screen);
    shownScreen->show();
    // Both screens are reached only by name, so the grid's model is found as the screen's child
    // rather than through a typed member.
    auto *model = shownScreen->findChild<ui::DataSetModel *>();
    shell::SaveDialogScript dialog;
    dialog.answer(pathIn(f, screen));
    ui::MessageScript shown;
    shownScreen->findChild<QPushButton *>("btnExcel")->click();
    QCOMPARE(shown.texts(), QStringList({"成功导出1条数据!"}));
    const SheetContent sheet = readSheet(pathIn(f, screen + ".xls"));
    QCOMPARE(sheet.rows, gridCells(model));
    QCOMPARE(sheet.rows.size(), 2);
}

void TestExport::inquiryChooser()
{
    ProgramFixture f;
    const int member = f.database().addMember("C001", {{"User_Name", "张三"}});
    // SaleID 1 in the detail rows below is the key the test expects this first header insert to
    // receive.
    f.database().exec(QString("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate) values "
                              "(%1, 1, 1, 181, 1, '2026-01-01 10:00:00')").arg(member));
    f.database().exec(QString("insert into S_SaleDetail (SaleID, UserID, ProName, ProPrice, ProSalePrice, ProJifen, "
                              "ProShuliang) values (1, %1, '裙子', 100, 90.5, 1, 2), (1, %1, '袜子', 10, 9, 0, -1)")
                          .arg(member));
    f.signIn();
    TViewForm *view = f.registry().ViewForm;
    view->show();
    view->ui->Edit1->setText("C001");
    view->ui->BitBtn3->click();
    // With this box checked, the export button opens the chooser and sets the flag label to "1"
    // instead of exporting at once.
    view->ui->chk_ExcelAll->setChecked(true);
    view->ui->btnExcel->click();
    TFrmExcelOption *chooser = f.registry().FrmExcelOption;
    QVERIFY(chooser->isVisible());
    QCOMPARE(view->ui->lbl_ExcelFlag->text(), QStringLiteral("1"));
    shell::SaveDialogScript dialog;
    // Answers are used in order: the first for the sales-header export, the second for the lines
    // export.
    dialog.answer(pathIn(f, "sales"));
    dialog.answer(pathIn(f, "lines"));
    ui::MessageScript shown;
    chooser->ui->btnSale->click();
    chooser->ui->btnSaleDetail->click();
    QCOMPARE(shown.texts(), QStringList({"成功导出1条数据!", "成功导出2条数据!"}));
    QCOMPARE(readSheet(pathIn(f, "sales.xls")).rows, gridCells(view->DataSource1));
    QCOMPARE(readSheet(pathIn(f, "lines.xls")).rows, gridCells(view->DataSource2));
    // The chooser stays open after both exports, so the operator can export again.
    QVERIFY(chooser->isVisible());
}

void TestExport::chooserDeadAfterInquiryCloses()
{
    ProgramFixture f;
    f.signIn();
    TViewForm *view = f.registry().ViewForm;
    view->show();
    view->ui->chk_ExcelAll->setChecked(true);
    view->ui->btnExcel->click();
    // Closing the inquiry resets the flag to "0" and unchecks the box. The chooser's buttons must
    // then open no dialog and show no message.
    view->ui->btnClose->click();
    QCOMPARE(view->ui->lbl_ExcelFlag->text(), QStringLiteral("0"));
    QVERIFY(!view->ui->chk_ExcelAll->isChecked());
    shell::SaveDialogScript dialog;
    ui::MessageScript shown;
    f.registry().FrmExcelOption->ui->btnSale->click();
    f.registry().FrmExcelOption->ui->btnSaleDetail->click();
    QCOMPARE(dialog.shown(), 0);
    QCOMPARE(shown.texts(), QStringList());
}

void TestExport::wholeTableOfSaleLines()
{
    ProgramFixture f;
    const int member = f.database().addMember("C001", {{"User_Name", "张三"}});
    f.database().exec(QString("insert into S_Sale (UserID, AdminID, StoreID, SaleDate) values "
                              "(%1, 1, 1, '2026-01-01 10:00:00'), (%1, 1, 1, '2026-01-02 10:00:00')").arg(member));
    f.database().exec(QString("insert into S_SaleDetail (SaleID, UserID, ProName, ProPrice, ProSalePrice, ProJifen, "
                              "ProShuliang, OrderOther) values (1, %1, '裙子', 100, 90.5, 1, 2, ''), "
                              "(2, %1, '袜子', 10, 9, 3, -1, '退')").arg(member));
    f.signIn();
    TViewForm *view = f.registry().ViewForm;
    view->show();
    shell::SaveDialogScript dialog;
    dialog.answer(pathIn(f, "all"));
    ui::MessageScript shown;
    // The box is left unchecked, so one click exports the whole sale-lines table directly.
    view->ui->btnExcel->click();
    QCOMPARE(shown.texts(), QStringList({"成功导出2条数据!"}));
    const SheetContent sheet = readSheet(pathIn(f, "all.xls"));
    QCOMPARE(sheet.rows.at(0), QStringList({"姓名", "销售日期", "产品名", "品牌", "类别", "单价", "折扣价", "数量",
                                             "合计金额", "积分", "销售员", "备注"}));
    QCOMPARE(sheet.rows.size(), 3);
    // Rows are sorted before comparing because the export's row order is not fixed by the test.
    QStringList lines = {sheet.rows.at(1).join('|'), sheet.rows.at(2).join('|')};
    lines.sort();
    // Brand, category and salesperson are blank in both rows; 181 is 90.5 × 2.
    QCOMPARE(lines, QStringList({"张三|2026-01-01 10:00:00|裙子|||100|90.5|2|181|2||",
                                 "张三|2026-01-02 10:00:00|袜子|||10|9|-1|9|3||退"}));
}

void TestExport::wholeTableNeedsAKnownDatabaseKind()
{
    ProgramFixture f;
    f.signIn();
    // With DatabaseKind set to 3, the whole-table export must not open the save dialog or show any
    // message.
    settings().DatabaseKind = 3;
    TViewForm *view = f.registry().ViewForm;
    view->show();
    shell::SaveDialogScript dialog;
    ui::MessageScript shown;
    view->ui->btnExcel->click();
    QCOMPARE(dialog.shown(), 0);
    QCOMPARE(shown.texts(), QStringList());
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
