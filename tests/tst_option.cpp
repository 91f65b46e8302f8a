// The settings screen: basic and receipt saves followed at once by the program, and the six
// editable master lists.
#include "app/Main.h"
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/OptionForm.h"
#include "core/Settings.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/EditableDataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/PayTypeForm.h"
#include "sales/SaleForm.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/HeldChange.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_LoginForm.h"
#include "ui_Main.h"
#include "ui_OptionForm.h"
#include "ui_PayType_Frm.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Seven basic-page columns joined by '|' so one scalar compares a whole save; basicSave reads
// section 0 as Edit1's value, 1 as Edit2's and 4 as edtFloatNum's.
const QString BasicColumns = QStringLiteral(
    "select CashSeting||'|'||JifenSeting||'|'||JifenModiYesOrNo||'|'||JinEModiYesOrNo||'|'||FFloatNum||'|'||"
    "SaoMaYes||'|'||FEnabledCard from DataSeting");
// The print page's nine columns joined the same way, read as one text by printSaveRoundTrip.
const QString PrintColumns = QStringLiteral(
    "select PrintYesOrNo||'|'||PrintBig||'|'||Biaoti||'|'||piaowei1||'|'||piaowei2||'|'||piaowei3||'|'||"
    "piaowei4||'|'||piaowei5||'|'||FPrintCount from DataSeting");

// Signs in (when not yet) and opens the settings from the main window, as the administrator does.
TOptionForm *openOptions(ProgramFixture &f)
{
    // Signing in only when the main window is hidden lets a test call this again to reopen the
    // settings in the same session.
    if (!f.registry().Main->isVisible())
        f.signIn();
    ui::ModalScript modals;
    f.registry().Main->ui->BtnSetting->click();
    // The registry's form is returned, not one made by the click, so a test's pointer stays the
    // same object across reopenings.
    return f.registry().OptionForm;
}

// Finds the list's navigator by the name DBNavigator<list>, then its button by object name such as
// "nbInsert"; neither lookup result is checked.
QToolButton *navigatorButton(TOptionForm *form, int list, const QString &name)
{
    return form->findChild<ui::DbNavigator *>(QString("DBNavigator%1").arg(list))->findChild<QToolButton *>(name);
}

// Lists 1 to 6 are DBGrid1 to DBGrid6: operators, guides, stores, brands, categories and
// discounts, as showLoadsSettingsAndLists checks.
QTableView *grid(TOptionForm *form, int list) { return form->findChild<QTableView *>(QString("DBGrid%1").arg(list)); }

ui::EditableDataSetModel *model(TOptionForm *form, int list)
{
    // qobject_cast gives null when the grid's model is not an EditableDataSetModel.
    return qobject_cast<ui::EditableDataSetModel *>(grid(form, list)->model());
}

// Types into the cell editor open on the grid's current cell, then Enter closes it.
void typeIntoOpenEditor(QTableView *table, const QString &text)
{
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(table->currentIndex()));
    // QVERIFY returns from this helper only, so after a failure here the calling test goes on.
    QVERIFY(editor);
    // Selecting all first makes the typed text replace the cell's text instead of adding to it.
    editor->selectAll();
    // Each character goes through ui::typeKey, so the editor's key rules apply, e.g. a 21st key
    // into a 20-character operator cell is dropped.
    for (const QChar key : text)
        ui::typeKey(editor, key);
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the typed text when the event loop next runs, as it does for the operator.
    QCoreApplication::processEvents();
}

// Puts the grid on a cell and types over it, as an operator types into a grid.
void typeIntoCell(QTableView *table, int row, int column, const QString &text)
{
    // Focus first, so the F2 below reaches the grid and opens the editor on the chosen cell.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, column));
    QTest::keyClick(table, Qt::Key_F2);
    typeIntoOpenEditor(table, text);
}

// Adds an operator in the grid as the administrator does: name, password, group when given.
void addOperator(TOptionForm *form, const QString &name, const QString &password, const QString &group = {})
{
    QTableView *view = grid(form, 1);
    // Insert opens the editor on column 1 of the new row, so the name is typed at once.
    navigatorButton(form, 1, "nbInsert")->click();
    typeIntoOpenEditor(view, name);
    // The row is read after the name is typed; column 2 takes the password and column 3 the group,
    // as in MasterTables.
    const int row = view->currentIndex().row();
    typeIntoCell(view, row, 2, password);
    if (!group.isEmpty())
        typeIntoCell(view, row, 3, group);
    // Post stores the row; a refusal would leave it in edit, which callers check where needed.
    navigatorButton(form, 1, "nbPost")->click();
}

void setMode(TOptionForm *form, bool scanning, const QString &function)
{
    // The box is checked first so the radio choice is made while scanning is on; the box then
    // takes its final state, and a cleared box saves mode 0 whatever radio is chosen.
    form->ui->CheckBox2->setChecked(true);
    form->findChild<QRadioButton *>(function)->setChecked(true);
    form->ui->CheckBox2->setChecked(scanning);
}

} // namespace

// Drives the settings form through its widgets, with message and modal scripts, and checks the
// DataSeting row, the held settings() and the six master tables.
class TestOption : public QObject {
    Q_OBJECT

private slots:
    void showLoadsSettingsAndLists();
    void basicSave_data();
    void basicSave();
    void modeIsFollowedAtOnce_data();
    void modeIsFollowedAtOnce();
    void pointsAndDecimalsAreFollowedAtOnce();
    void cardPasswordIsFollowedAtOnce();
    void printSaveRoundTrip();
    void noSettingsRowGetsOne();
    void refusedSaveLeavesTheProgramAsItWas();
    void enteringBasicPageDiscardsUnsavedMode();
    void storedModeShownAtShow_data();
    void storedModeShownAtShow();
    void clickRules();
    void fieldKeyRules();
    void committedDecimalsObeyTheKeys_data();
    void committedDecimalsObeyTheKeys();
    void masterListInsertAndEdit_data();
    void masterListInsertAndEdit();
    void typedNamesAreFoundByLookups_data();
    void typedNamesAreFoundByLookups();
    void masterListsHaveNoDelete();
    void refusedPostKeepsTheRowInEditMode();
    void cancelDropsTheNewRow();
    void newOperatorSignsIn();
    void gridValuesAreChecked_data();
    void gridValuesAreChecked();
    void gridRefusesAControlCharacter();
    void passwordWithApostropheSignsIn();
    void unreadableSettingsAreReadAgainBeforeASave_data();
    void unreadableSettingsAreReadAgainBeforeASave();
    void rowSavedWhileTheListCannotBeReadIsNotInvitedAgain_data();
    void rowSavedWhileTheListCannotBeReadIsNotInvitedAgain();
    void unreadableListIsReadBeforeTheNextAction();
    void duplicateNamesAreRefused_data();
    void duplicateNamesAreRefused();
    void nameAddedAtAnotherCounterMeanwhile_data();
    void nameAddedAtAnotherCounterMeanwhile();
    void refusedSecondStoreLeavesTheStoreToSellAt_data();
    void refusedSecondStoreLeavesTheStoreToSellAt();
    void operatorNameIsStoredWithoutInputMethodBlanks();
    void listUnreadableAtTheOpeningIsEditedOnceReadable_data();
    void listUnreadableAtTheOpeningIsEditedOnceReadable();
};

void TestOption::showLoadsSettingsAndLists()
{
    ProgramFixture f;
    // Stored values are written before the first show so the form must read them: 300 into Edit1,
    // 7 into Edit2, JifenModiYesOrNo 1 as RadioButton1, JinEModiYesOrNo 0 as RadioButton4,
    // PrintBig 2 as RadioButton6.
    f.database().exec("update DataSeting set CashSeting = 300, JifenSeting = 7, JifenModiYesOrNo = 1, "
                      "JinEModiYesOrNo = 0, PrintYesOrNo = 1, PrintBig = 2, FPrintCount = 4, FFloatNum = 1");
    TOptionForm *form = openOptions(f);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QString("设置"));
    // The form opens on TabSheet8, the print page.
    QCOMPARE(form->ui->PageControl1->currentWidget(), form->ui->TabSheet8);
    QCOMPARE(form->ui->Edit1->text(), QString("300"));
    QCOMPARE(form->ui->Edit2->text(), QString("7"));
    QVERIFY(form->ui->RadioButton1->isChecked());
    QVERIFY(form->ui->RadioButton4->isChecked());
    QVERIFY(form->ui->CheckBox1->isChecked());
    QVERIFY(form->ui->edt_PrintCount->isVisible());
    QCOMPARE(form->ui->edt_PrintCount->text(), QString("4"));
    QVERIFY(form->ui->RadioButton6->isChecked());
    QCOMPARE(form->ui->edtFloatNum->text(), QString("1"));
    const QList<QStringList> titles = {{"序号", "操作员", "密码", "权限"}, {"序号", "姓名"}, {"序号", "店名"},
                                       {"序号", "品牌"}, {"序号", "分类"}, {"序号", "折扣", "默认折扣"}};
    const QStringList tables = {"Admin", "SL_DaoGou", "SL_Store", "SL_Brand", "SL_ProSort", "SL_Zhekou"};
    // Each grid's titles and row count must match its table: list N pairs with tables[N - 1].
    for (int list = 1; list <= 6; ++list) {
        QCOMPARE(model(form, list)->titles(), titles.at(list - 1));
        QCOMPARE(model(form, list)->rowCount(), f.database().count("select count(*) from " + tables.at(list - 1)));
    }
    QCOMPARE(grid(form, 1)->columnWidth(1), 120);
    QCOMPARE(grid(form, 6)->columnWidth(2), 120);
    // The first operator's password column shows the password the fixture stores.
    QCOMPARE(model(form, 1)->text(0, 2), QString("qorvu"));
}

void TestOption::basicSave_data()
{
    // kind is "message" or "error"; focus names the widget that must hold focus after a refusal
    // (empty: not checked); stored is BasicColumns after a good save.
    QTest::addColumn<QString>("cash");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("stored");   // empty: the row stays as it was

    // Empty, letters, a minus and full-width digits are all refused alike, with focus back on
    // Edit1: only ASCII digits count.
    QTest::newRow("cash empty") << "" << "5" << "2" << "message" << "兑分设置只能是数字" << "Edit1" << "";
    QTest::newRow("cash letters") << "12a" << "5" << "2" << "message" << "兑分设置只能是数字" << "Edit1" << "";
    QTest::newRow("cash negative") << "-1" << "5" << "2" << "message" << "兑分设置只能是数字" << "Edit1" << "";
    QTest::newRow("cash full-width digits") << "１２" << "5" << "2" << "message" << "兑分设置只能是数字" << "Edit1" << "";
    QTest::newRow("points blank") << "10" << "  " << "2" << "message" << "积分设置只能是数字" << "Edit2" << "";
    QTest::newRow("points decimal") << "10" << "1.5" << "2" << "message" << "积分设置只能是数字" << "Edit2" << "";
    // Empty decimals give an error-kind message with rtl's not-an-integer text, not the range
    // message.
    QTest::newRow("decimals empty") << "10" << "5" << "" << "error" << rtl::notAnIntegerMessage("") << "" << "";
    // Decimals set without the keys are checked as they stand.
    const QString decimalsRange = QStringLiteral("保留小数位只能是0到2之间的整数");
    QTest::newRow("decimals nine") << "10" << "5" << "9" << "message" << decimalsRange << "edtFloatNum" << "";
    QTest::newRow("decimals negative") << "10" << "5" << "-1" << "message" << decimalsRange << "edtFloatNum" << "";
    QTest::newRow("decimals twelve") << "10" << "5" << "12" << "message" << decimalsRange << "edtFloatNum" << "";
    // A cash value past the integer range gives an error whose text holds the typed number, and
    // nothing is stored.
    QTest::newRow("cash too large") << "99999999999" << "5" << "2" << "error" << "99999999999" << "" << "";
    // Leading zeros go: "00012" stores 12, "0005" stores 5; the rest traces to "1|0|0|0|1" from
    // RadioButton1, RadioButton4, decimals 0, scanning cleared and the card box checked.
    QTest::newRow("leading zeros") << "00012" << "0005" << "0" << "message" << "设置成功!" << "" << "12|5|1|0|0|0|1";
    QTest::newRow("blanks trimmed") << " 300 " << "10" << "2" << "message" << "设置成功!" << "" << "300|10|1|0|2|0|1";
}

void TestOption::basicSave()
{
    QFETCH(QString, cash);
    QFETCH(QString, points);
    QFETCH(QString, decimals);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, stored);
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    // Both the row and the held value are kept, so a refused save is shown to change neither.
    const QString before = f.database().scalar(BasicColumns);
    const int heldBefore = settings().CashSeting;
    // The page is entered before the fields are set, because entering it reloads the mode (see
    // enteringBasicPageDiscardsUnsavedMode).
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    form->ui->Edit1->setText(cash);
    form->ui->Edit2->setText(points);
    form->ui->edtFloatNum->setText(decimals);
    form->ui->RadioButton1->setChecked(true);
    form->ui->RadioButton4->setChecked(true);
    form->ui->chk_EnabledCardPwd->setChecked(true);
    form->ui->CheckBox2->setChecked(false);
    // Focus is parked on BitBtn2, so the focus check after a refusal proves the form moved it to
    // the refused field.
    form->ui->BitBtn2->setFocus();
    ui::MessageScript messages;
    form->ui->BitBtn1->click();

    // Exactly one message, whether the save passes or is refused.
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, kind);
    QVERIFY2(messages.last().contains(message), qPrintable(messages.last()));
    if (!focus.isEmpty())
        QCOMPARE(focusedName(form), focus);
    if (stored.isEmpty()) {
        QCOMPARE(f.database().scalar(BasicColumns), before);
        QCOMPARE(settings().CashSeting, heldBefore);
        return;
    }
    QCOMPARE(f.database().scalar(BasicColumns), stored);
    // settings() must hold the new values at once, without a restart.
    QCOMPARE(QString::number(settings().CashSeting), stored.section('|', 0, 0));
    QCOMPARE(QString::number(settings().JifenSeting), stored.section('|', 1, 1));
    QCOMPARE(settings().JifenModiYesOrNo, 1);
    QCOMPARE(settings().JinEModiYesOrNo, 0);
    QCOMPARE(QString::number(settings().FFloatNum), stored.section('|', 4, 4));
    QCOMPARE(settings().FEnabledCard, 1);
}

void TestOption::modeIsFollowedAtOnce_data()
{
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("screen");

    // With the box cleared the mode is 0 whatever radio is chosen.
    QTest::newRow("box cleared, single chosen") << false << "rbSingle" << "0" << "SaleForm";
    QTest::newRow("box cleared, third chosen") << false << "rbOtherFunc" << "0" << "SaleForm";
    QTest::newRow("single") << true << "rbSingle" << "1" << "Sale3Form";
    QTest::newRow("front of stock program") << true << "rbTwoFunc" << "2" << "FrmRetailInputBill";
    QTest::newRow("third-party front") << true << "rbOtherFunc" << "3" << "FrmThirdModel";
}

void TestOption::modeIsFollowedAtOnce()
{
    QFETCH(bool, scanning);
    QFETCH(QString, function);
    QFETCH(QString, mode);
    QFETCH(QString, screen);
    ProgramFixture f;
    // The stored mode starts at 2, so the form opens with rbTwoFunc chosen.
    f.database().exec("update DataSeting set SaoMaYes = '2'");
    TOptionForm *form = openOptions(f);
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    setMode(form, scanning, function);
    // GroupBox6 shows only while scanning is on; isVisibleTo ignores whether the form itself is on
    // screen.
    QCOMPARE(form->ui->GroupBox6->isVisibleTo(form), scanning);
    ui::MessageScript messages;
    form->ui->BitBtn1->click();
    QCOMPARE(messages.texts(), QStringList{"设置成功!"});
    QCOMPARE(f.database().scalar("select SaoMaYes from DataSeting"), mode);
    QCOMPARE(settings().SaoMaYes, mode);
    form->close();

    // The sale button follows without a restart.
    messages.clear();
    // Each modal is hidden as it opens, and its object name is recorded in opened().
    ui::ModalScript modals([](QWidget *shown) { shown->hide(); });
    f.registry().Main->ui->BtnConsume->click();
    // Mode 0 opens SaleForm directly; any other mode opens its screen when the registry has it,
    // else shows the not-available message.
    if (mode == "0")
        QVERIFY(f.registry().SaleForm->isVisible());
    else if (f.registry().byName(screen))
        QCOMPARE(modals.opened(), QStringList{screen});
    else
        QCOMPARE(messages.texts(), QStringList{"此功能在本版本中暂不可用！"});
}

void TestOption::pointsAndDecimalsAreFollowedAtOnce()
{
    ProgramFixture f;
    // A member whose card is valid far ahead, so the sale below takes the card without a message.
    f.database().addMember("8001", {{"User_Date", "2999-01-01"}});
    TOptionForm *form = openOptions(f);
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    form->ui->Edit2->setText("20");
    // Decimals 0 and points 20 are saved here and must be used by the sale that follows.
    form->ui->edtFloatNum->setText("0");
    {
        ui::MessageScript messages;
        form->ui->BitBtn1->click();
        QCOMPARE(messages.texts(), QStringList{"设置成功!"});
    }
    form->close();
    TSaleForm *sale = f.registry().SaleForm;
    sale->show();
    ui::MessageScript messages;
    acceptCard(sale, "8001");
    addLine(sale, "衬衫", "100", "2");
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("; ")));
    // The order line's two points columns read 20 and 40.0 for one line of price 100 and quantity
    // 2, showing the new points setting in use without a restart.
    QCOMPARE(f.database().scalar("select ProJifen || '|' || ProJifen2 from S_Order"), QString("20|40.0"));
}

void TestOption::cardPasswordIsFollowedAtOnce()
{
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    form->ui->chk_EnabledCardPwd->setChecked(true);
    ui::MessageScript messages;
    form->ui->BitBtn1->click();
    QCOMPARE(settings().FEnabledCard, 1);
    QCOMPARE(f.database().scalar("select FEnabledCard from DataSeting"), QString("1"));
    form->close();
    // The next show reads the stored value back.
    form = openOptions(f);
    QVERIFY(form->ui->chk_EnabledCardPwd->isChecked());
}

void TestOption::printSaveRoundTrip()
{
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    form->ui->CheckBox1->setChecked(true);
    QVERIFY(form->ui->edt_PrintCount->isVisible());
    form->ui->edt_PrintCount->setText("3");
    form->ui->RadioButton6->setChecked(true);
    // The title keeps its blanks when saved; only a later load trims them.
    form->ui->biaoti->setText(" 墨泉舟专卖店 ");
    // The five tail lines cover blanks around, an apostrophe, an empty text and a full-width
    // colon; each must be stored unchanged, the empty one leaving two '|' side by side.
    const QStringList tails = {"谢谢惠顾", " 欢迎再来 ", "O'Neil's", "", "电话：88886666"};
    for (int at = 0; at < tails.size(); ++at)
        form->findChild<QLineEdit *>(QString("piaowei%1").arg(at + 1))->setText(tails.at(at));
    ui::MessageScript messages;
    form->ui->BitBtn2->click();

    // The print save's success text ends in a full-width mark, unlike the basic save's.
    QCOMPARE(messages.texts(), QStringList{"设置成功！"});
    // The save edits the one settings row and adds none.
    QCOMPARE(f.database().count("select count(*) from DataSeting"), 1);
    QCOMPARE(f.database().scalar(PrintColumns),
             QString("1|2| 墨泉舟专卖店 |谢谢惠顾| 欢迎再来 |O'Neil's||电话：88886666|3"));
    QCOMPARE(settings().PrintYesOrNo, 1);
    QCOMPARE(settings().PrintBig, 2);
    QCOMPARE(settings().Biaoti, QString(" 墨泉舟专卖店 "));
    QCOMPARE(settings().piaowei2, QString(" 欢迎再来 "));
    QCOMPARE(settings().piaowei3, QString("O'Neil's"));

    // The next run loads the texts trimmed; the screen shows what was saved.
    form->close();
    // LoginFormOnShow loads settings as a new run does, and that load trims the title.
    f.registry().LoginForm->LoginFormOnShow();
    QCOMPARE(settings().Biaoti, QString("墨泉舟专卖店"));
    form = openOptions(f);
    QVERIFY(form->ui->CheckBox1->isChecked());
    QCOMPARE(form->ui->edt_PrintCount->text(), QString("3"));
    QVERIFY(form->ui->RadioButton6->isChecked());
    QCOMPARE(form->ui->piaowei3->text(), QString("O'Neil's"));

    // Printing switched off hides the copies and keeps the stored count.
    form->ui->CheckBox1->setChecked(false);
    QVERIFY(!form->ui->edt_PrintCount->isVisible());
    // RadioButton5 stores PrintBig 1, against 2 for RadioButton6.
    form->ui->RadioButton5->setChecked(true);
    form->ui->BitBtn2->click();
    QCOMPARE(f.database().scalar("select PrintYesOrNo || '|' || PrintBig from DataSeting"), QString("0|1"));
    QCOMPARE(settings().PrintYesOrNo, 0);
}

void TestOption::noSettingsRowGetsOne()
{
    ProgramFixture f;
    // With no settings row, opening shows no message and the basic save must insert one.
    f.database().exec("delete from DataSeting");
    ui::MessageScript messages;
    TOptionForm *form = openOptions(f);
    QVERIFY(messages.texts().isEmpty());
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    form->ui->Edit1->setText("50");
    form->ui->Edit2->setText("8");
    setMode(form, true, "rbTwoFunc");
    form->ui->BitBtn1->click();
    QCOMPARE(messages.texts(), QStringList{"设置成功!"});
    // The new row holds 50 and 8, zeros for the cleared options, and mode 2 from setMode.
    QCOMPARE(f.database().scalar(BasicColumns), QString("50|8|0|0|0|2|0"));
    QCOMPARE(settings().SaoMaYes, QString("2"));

    // The print save then edits that same row.
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet8);
    form->ui->biaoti->setText("小票");
    form->ui->BitBtn2->click();
    // The print save edits the row the basic save inserted: still one row, and SaoMaYes keeps 2.
    QCOMPARE(f.database().count("select count(*) from DataSeting"), 1);
    QCOMPARE(f.database().scalar("select Biaoti || '|' || SaoMaYes from DataSeting"), QString("小票|2"));
}

void TestOption::refusedSaveLeavesTheProgramAsItWas()
{
    ProgramFixture f;
    // The trigger aborts every update of the settings row, so both saves fail in the database.
    f.database().exec("create trigger refuse_settings before update on DataSeting "
                      "begin select raise(abort, 'settings are locked'); end");
    TOptionForm *form = openOptions(f);
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    form->ui->Edit2->setText("55");
    setMode(form, true, "rbTwoFunc");
    ui::MessageScript messages;
    form->ui->BitBtn1->click();
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet8);
    form->ui->biaoti->setText("新标题");
    form->ui->BitBtn2->click();

    QCOMPARE(messages.shown().size(), 2);
    for (const ui::ShownMessage &shown : messages.shown()) {
        QCOMPARE(shown.kind, QString("error"));
        QVERIFY(shown.text.contains("settings are locked"));
    }
    // A refused save leaves settings() as stored: it holds 100, mode "0" and the fixture's title,
    // not what was typed.
    QCOMPARE(settings().JifenSeting, 100);
    QCOMPARE(settings().SaoMaYes, QString("0"));
    QCOMPARE(settings().Biaoti, QString("墨泉舟服装店"));
    QCOMPARE(f.database().scalar("select JifenSeting || '|' || SaoMaYes || '|' || Biaoti from DataSeting"),
             QString("100|0|墨泉舟服装店"));
}

void TestOption::enteringBasicPageDiscardsUnsavedMode()
{
    ProgramFixture f;
    f.database().exec("update DataSeting set SaoMaYes = '2'");
    TOptionForm *form = openOptions(f);
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    QVERIFY(form->ui->rbTwoFunc->isChecked());
    setMode(form, true, "rbOtherFunc");
    // Leaving the basic page and entering it again throws away the unsaved rbOtherFunc choice and
    // shows the stored mode 2.
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet7);
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    QVERIFY(form->ui->CheckBox2->isChecked());
    QVERIFY(form->ui->rbTwoFunc->isChecked());

    // Changed outside the form: entering the page again must read the database, not a copy held
    // from the first read.
    f.database().exec("update DataSeting set SaoMaYes = '0'");
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet8);
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    QVERIFY(!form->ui->CheckBox2->isChecked());
    QVERIFY(!form->ui->GroupBox6->isVisibleTo(form));
}

void TestOption::storedModeShownAtShow_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<QString>("function");

    // A stored mode outside 0 to 3 shows as scanning off, like 0.
    QTest::newRow("0") << "0" << false << "";
    QTest::newRow("1") << "1" << true << "rbSingle";
    QTest::newRow("2") << "2" << true << "rbTwoFunc";
    QTest::newRow("3") << "3" << true << "rbOtherFunc";
    QTest::newRow("unknown") << "7" << false << "";
}

void TestOption::storedModeShownAtShow()
{
    QFETCH(QString, stored);
    QFETCH(bool, scanning);
    QFETCH(QString, function);
    ProgramFixture f;
    f.database().exec("update DataSeting set SaoMaYes = '" + stored + "'");
    TOptionForm *form = openOptions(f);
    QCOMPARE(form->ui->CheckBox2->isChecked(), scanning);
    // Checked against TabSheet6, because the form opens on the print page and the basic page is
    // not shown.
    QCOMPARE(form->ui->GroupBox6->isVisibleTo(form->ui->TabSheet6), scanning);
    if (!function.isEmpty())
        QVERIFY(form->findChild<QRadioButton *>(function)->isChecked());
}

void TestOption::clickRules()
{
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    // setChecked(false) leaves the box cleared; the click that follows checks it and must show
    // both widgets.
    form->ui->CheckBox1->setChecked(false);
    QVERIFY(!form->ui->Label13->isVisibleTo(form));
    QVERIFY(!form->ui->edt_PrintCount->isVisibleTo(form));
    form->ui->CheckBox1->click();
    QVERIFY(form->ui->Label13->isVisibleTo(form));
    QVERIFY(form->ui->edt_PrintCount->isVisibleTo(form));

    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    form->ui->CheckBox2->setChecked(false);
    form->ui->rbOtherFunc->setChecked(true);
    // Turning scanning on by a click resets the choice to rbSingle, even with rbOtherFunc chosen
    // before; clicking again hides the group.
    form->ui->CheckBox2->click();
    QVERIFY(form->ui->GroupBox6->isVisible());
    QVERIFY(form->ui->rbSingle->isChecked());
    form->ui->CheckBox2->click();
    QVERIFY(!form->ui->GroupBox6->isVisible());
}

void TestOption::fieldKeyRules()
{
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    QLineEdit *copies = form->ui->edt_PrintCount;
    copies->setText("2");
    // With the cursor after "2", 'a' and '-' are refused and '5' makes "25".
    copies->setCursorPosition(1);
    ui::typeKey(copies, 'a');
    ui::typeKey(copies, '-');
    ui::typeKey(copies, '5');
    QCOMPARE(copies->text(), QString("25"));
    // Two backspaces empty the field, and an empty field falls back to "1".
    ui::typeKey(copies, QChar(8));
    ui::typeKey(copies, QChar(8));
    QCOMPARE(copies->text(), QString("1"));
    // The fallback also holds for set text: "000" and blanks both become "1".
    copies->setText("000");
    QCOMPARE(copies->text(), QString("1"));
    copies->setText("  ");
    QCOMPARE(copies->text(), QString("1"));

    QLineEdit *decimals = form->ui->edtFloatNum;
    decimals->clear();
    // '3' is refused as over the limit of 2, and '.' as not a digit; '1' is taken.
    ui::typeKey(decimals, '3');
    ui::typeKey(decimals, '.');
    QVERIFY(decimals->text().isEmpty());
    ui::typeKey(decimals, '1');
    QCOMPARE(decimals->text(), QString("1"));
}

// An input method's commit into 保留小数位 is taken as the keys would take it, and the save
// judges what stands in the edit.
void TestOption::committedDecimalsObeyTheKeys_data()
{
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("edit");      // the edit's text after the commit
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("decimals");      // FFloatNum stored and held after the save
    // An input method's "-1" or "9" leaves the field empty, "10" keeps only its first digit, and
    // "0" stays; an empty field then fails the save with the not-an-integer text and FFloatNum
    // keeps 2.
    QTest::newRow("minus one") << "-1" << "" << rtl::notAnIntegerMessage("") << 2;
    QTest::newRow("nine") << "9" << "" << rtl::notAnIntegerMessage("") << 2;
    QTest::newRow("two digits cut to the limit") << "10" << "1" << "设置成功!" << 1;
    QTest::newRow("zero") << "0" << "0" << "设置成功!" << 0;
}

void TestOption::committedDecimalsObeyTheKeys()
{
    QFETCH(QString, committed);
    QFETCH(QString, edit);
    QFETCH(QString, message);
    QFETCH(int, decimals);
    ProgramFixture f;
    // Decimals start at 2, so a refused save is seen leaving 2 stored and held.
    f.database().exec("update DataSeting set FFloatNum = 2");
    TOptionForm *form = openOptions(f);
    form->ui->PageControl1->setCurrentWidget(form->ui->TabSheet6);
    QLineEdit *places = form->ui->edtFloatNum;
    places->setFocus();
    // End and Backspace empty the one-character field, so the commit decides all its text.
    places->end(false);
    QTest::keyClick(places, Qt::Key_Backspace);
    ui::MessageScript messages;

    commitWithInputMethod(places, committed);
    QCOMPARE(places->text(), edit);
    form->ui->BitBtn1->click();

    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(f.database().scalar("select FFloatNum from DataSeting"), QString::number(decimals));
    QCOMPARE(settings().FFloatNum, decimals);
}

void TestOption::masterListInsertAndEdit_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("password");   // typed into the third column of a new operator

    // Only the operators list turns the typed apostrophe into U+2019; the other lists store it as
    // typed. Operators also get a password, as a new operator needs one.
    QTest::newRow("operators") << 1 << "Admin" << "Admin_Name" << "O'Neil 一" << "O’Neil 一" << "改名 二" << "666";
    QTest::newRow("guides") << 2 << "SL_DaoGou" << "DaoGouName" << "O'Neil 一" << "O'Neil 一" << "改名 二" << "";
    QTest::newRow("stores") << 3 << "SL_Store" << "StoreName" << "O'Neil 一" << "O'Neil 一" << "改名 二" << "";
    QTest::newRow("brands") << 4 << "SL_Brand" << "BrandName" << "O'Neil 一" << "O'Neil 一" << "改名 二" << "";
    QTest::newRow("categories") << 5 << "SL_ProSort" << "ProSortName" << "O'Neil 一" << "O'Neil 一" << "改名 二"
                                << "";
    QTest::newRow("discounts") << 6 << "SL_Zhekou" << "ZhekouValue" << "0.9" << "0.9" << "0.85" << "";
}

void TestOption::masterListInsertAndEdit()
{
    QFETCH(int, list);
    QFETCH(QString, table);
    QFETCH(QString, nameColumn);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, renamed);
    QFETCH(QString, password);
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    QTableView *view = grid(form, list);
    const int before = f.database().count("select count(*) from " + table);

    navigatorButton(form, list, "nbInsert")->click();
    // While a row is being inserted, Insert is disabled and Post enabled.
    QVERIFY(!navigatorButton(form, list, "nbInsert")->isEnabled());
    QVERIFY(navigatorButton(form, list, "nbPost")->isEnabled());
    QCOMPARE(view->currentIndex().column(), 1);
    typeIntoOpenEditor(view, typed);
    if (!password.isEmpty())
        typeIntoCell(view, view->currentIndex().row(), 2, password);
    navigatorButton(form, list, "nbPost")->click();
    QCOMPARE(f.database().count("select count(*) from " + table), before + 1);
    // The new row is read back by the largest rowid, the row just posted.
    const QString key = f.database().scalar("select max(rowid) from " + table);
    QCOMPARE(f.database().scalar("select " + nameColumn + " from " + table + " where rowid = " + key),
             stored);
    // After the post, the grid's key column shows the key the database gave the row.
    QCOMPARE(model(form, list)->text(view->currentIndex().row(), 0), key);
    QVERIFY(navigatorButton(form, list, "nbInsert")->isEnabled());

    // Typing over a cell edits its row; moving the grid off the row posts it.
    const int row = view->currentIndex().row();
    // Typing over the new row's name starts an edit that stays open until the grid leaves the row.
    typeIntoCell(view, row, 1, renamed);
    QVERIFY(model(form, list)->isEditing());
    navigatorButton(form, list, "nbFirst")->click();
    QVERIFY(!model(form, list)->isEditing());
    QCOMPARE(view->currentIndex().row(), 0);
    QCOMPARE(f.database().scalar("select " + nameColumn + " from " + table + " where rowid = " + key),
             renamed);
    // The count is still one above the start, so the move updated the row instead of adding one.
    QCOMPARE(f.database().count("select count(*) from " + table), before + 1);

    // The key column cannot be typed over.
    QVERIFY(!(model(form, list)->flags(model(form, list)->index(0, 0)) & Qt::ItemIsEditable));
}

// A brand or category typed into its list is found by the sale screens' lookups under the name
// they list it by: apostrophes as typed, blanks around it gone.
void TestOption::typedNamesAreFoundByLookups_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("stored");   // the name as a quoted SQL text
    // The stored literal doubles the apostrophe, so the column holds the apostrophe itself, not
    // U+2019; the blanks row is stored trimmed.
    QTest::newRow("apostrophe") << "Levi's" << "Levi's" << "'Levi''s'";
    QTest::newRow("blanks around") << " 耐克 " << "耐克" << "'耐克'";
}

void TestOption::typedNamesAreFoundByLookups()
{
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    QFETCH(QString, stored);
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    // The same typed name goes into both the brands list (4) and the categories list (5).
    for (const int list : {4, 5}) {
        navigatorButton(form, list, "nbInsert")->click();
        typeIntoOpenEditor(grid(form, list), typed);
        navigatorButton(form, list, "nbPost")->click();
    }
    TMyFunctionForm *helpers = f.registry().MyFunctionForm;
    // The lookup must give the key stored under the listed name; the > 0 check rules out both
    // sides being 0.
    QCOMPARE(helpers->BrandIdByName(listed),
             f.database().count("select BrandID from SL_Brand where BrandName = " + stored));
    QVERIFY(helpers->BrandIdByName(listed) > 0);
    QCOMPARE(helpers->ProSortIdByName(listed),
             f.database().count("select ProSortID from SL_ProSort where ProSortName = " + stored));
    QVERIFY(helpers->ProSortIdByName(listed) > 0);
}

void TestOption::masterListsHaveNoDelete()
{
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    // Each navigator must hold exactly these nine buttons in this order, so none deletes.
    const QStringList buttons = {"nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert",
                                 "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
    for (int list = 1; list <= 6; ++list) {
        QStringList names;
        for (const QToolButton *button :
             form->findChild<ui::DbNavigator *>(QString("DBNavigator%1").arg(list))->findChildren<QToolButton *>())
            names << button->objectName();
        QCOMPARE(names, buttons);
    }
    const int before = f.database().count("select count(*) from SL_Brand");
    QTableView *view = grid(form, 4);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 1));
    // Neither Delete nor Ctrl+Delete on the brand grid may remove a row.
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.database().count("select count(*) from SL_Brand"), before);
}

void TestOption::refusedPostKeepsTheRowInEditMode()
{
    ProgramFixture f;
    // The trigger aborts every brand update, so the post caused by moving off the row fails.
    f.database().exec("create trigger refuse_brand before update on SL_Brand "
                      "begin select raise(abort, 'brand is locked'); end");
    TOptionForm *form = openOptions(f);
    QTableView *view = grid(form, 4);
    const QString stored = f.database().scalar("select BrandName from SL_Brand order by BrandID limit 1");
    typeIntoCell(view, 0, 1, "新品牌");
    ui::MessageScript messages;
    navigatorButton(form, 4, "nbNext")->click();
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QVERIFY(messages.last().contains("brand is locked"));
    // After the refusal the row stays in edit with the typed name, and the grid stays on row 0.
    QVERIFY(model(form, 4)->isEditing());
    QCOMPARE(view->currentIndex().row(), 0);
    QCOMPARE(model(form, 4)->data(model(form, 4)->index(0, 1)).toString(), QString("新品牌"));

    // Cancel puts the stored name back in the grid and leaves the table as it was.
    navigatorButton(form, 4, "nbCancel")->click();
    QVERIFY(!model(form, 4)->isEditing());
    QCOMPARE(model(form, 4)->data(model(form, 4)->index(0, 1)).toString(), stored);
    QCOMPARE(f.database().scalar("select BrandName from SL_Brand order by BrandID limit 1"), stored);
}

void TestOption::cancelDropsTheNewRow()
{
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    const int rows = model(form, 3)->rowCount();
    navigatorButton(form, 3, "nbInsert")->click();
    // Insert adds the grid row at once, before anything is stored.
    QCOMPARE(model(form, 3)->rowCount(), rows + 1);
    typeIntoOpenEditor(grid(form, 3), "分店");
    navigatorButton(form, 3, "nbCancel")->click();
    QCOMPARE(model(form, 3)->rowCount(), rows);
    // Cancel drops the row unstored: the table count equals the grid's count from before, and a
    // refresh shows the same.
    QCOMPARE(f.database().count("select count(*) from SL_Store"), rows);
    navigatorButton(form, 3, "nbRefresh")->click();
    QCOMPARE(model(form, 3)->rowCount(), rows);
}

void TestOption::newOperatorSignsIn()
{
    ProgramFixture f;
    addOperator(openOptions(f), "xiaowang", "666", "1");
    // The new operator's password and group are stored as typed.
    QCOMPARE(f.database().scalar("select Admin_Pwd || '|' || Admin_Group from Admin where Admin_Name = 'xiaowang'"),
             QString("666|1"));
}

namespace {

// Describes one master list for the table-level checks: its table, its key column, and its
// editable columns, where grid column N is columns[N - 1].
struct MasterTable {
    QString table;
    QString key;
    QStringList columns;   // the grid's editable columns, in grid order from its second column
};

// Keyed by list number, the same numbering as DBGrid1 to DBGrid6.
const QMap<int, MasterTable> MasterTables = {
    {1, {"Admin", "Admin_ID", {"Admin_Name", "Admin_Pwd", "Admin_Group"}}},
    {2, {"SL_DaoGou", "DaoGouID", {"DaoGouName"}}},
    {3, {"SL_Store", "StoreID", {"StoreName"}}},
    {4, {"SL_Brand", "BrandID", {"BrandName"}}},
    {5, {"SL_ProSort", "ProSortID", {"ProSortName"}}},
    {6, {"SL_Zhekou", "ZhekouID", {"ZhekouValue", "ZhekouSelected"}}},
};

// Every row of the table, so that "nothing written" covers every column.
QString tableText(ProgramFixture &f, const MasterTable &table)
{
    // For Admin the query is group_concat(Admin_ID || '|' || coalesce(Admin_Name, '') || ... ,
    // ';'); coalesce keeps a NULL column from making the whole row's text NULL, so key 3 with no
    // group reads "3|name|pwd|".
    return f.database().scalar("select group_concat(" + table.key + " || '|' || coalesce(" +
                               table.columns.join(", '') || '|' || coalesce(") + ", ''), ';') from " + table.table);
}

} // namespace

// Each list refuses, with a message and the row kept in edit, a value its column cannot hold;
// a good value is stored the way its readers use it. new: typed into a new row, else over the
// first row. stored: what the column then holds (empty: the value is refused with message).
void TestOption::gridValuesAreChecked_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    // The limits the rows test: 20 characters for operator names and passwords, 50 for guides,
    // stores, brands and categories.
    const QString twenty(20, u'甲');
    const QString fifty(50, u'乙');
    const QString badRate = QStringLiteral("折扣只能为0到1之间的数字!");

    QTest::newRow("operator of 20") << 1 << false << 1 << twenty << "" << twenty;
    // A cell takes no more keys than its list holds.
    QTest::newRow("operator typed to 21") << 1 << false << 1 << twenty + "x" << "" << twenty;
    // Of 300 typed keys, the operator cell keeps 20.
    QTest::newRow("operator typed to 300") << 1 << false << 1 << QString(300, u'x') << "" << QString(20, u'x');
    QTest::newRow("operator blank") << 1 << false << 1 << "  " << "操作员不能为空！" << "";
    QTest::newRow("operator trimmed") << 1 << false << 1 << " 小王 " << "" << "小王";
    // In operator names and passwords, an apostrophe is stored as U+2019.
    QTest::newRow("operator apostrophe") << 1 << false << 1 << "O'Neil" << "" << "O’Neil";
    QTest::newRow("password of 20") << 1 << false << 2 << QString(20, u'9') << "" << QString(20, u'9');
    QTest::newRow("password typed to 21") << 1 << false << 2 << QString(21, u'9') << "" << QString(20, u'9');
    QTest::newRow("password blank") << 1 << false << 2 << " " << "密码不能为空！" << "";
    QTest::newRow("password apostrophe") << 1 << false << 2 << "a'b" << "" << "a’b";
    // A new operator with only a name is refused for the missing password.
    QTest::newRow("new operator, no password") << 1 << true << 1 << "小李" << "密码不能为空！" << "";
    QTest::newRow("guide of 50") << 2 << false << 1 << fifty << "" << fifty;
    QTest::newRow("guide typed to 51") << 2 << false << 1 << fifty + "x" << "" << fifty;
    QTest::newRow("store typed to 51") << 3 << false << 1 << fifty + "x" << "" << fifty;
    QTest::newRow("brand typed to 300") << 4 << false << 1 << QString(300, u'x') << "" << QString(50, u'x');
    QTest::newRow("category typed to 51") << 5 << false << 1 << fifty + "x" << "" << fifty;
    QTest::newRow("guide trimmed") << 2 << false << 1 << " 小张 " << "" << "小张";
    QTest::newRow("store trimmed") << 3 << false << 1 << "分店 " << "" << "分店";
    QTest::newRow("brand trimmed") << 4 << false << 1 << "耐克 " << "" << "耐克";
    QTest::newRow("category trimmed") << 5 << false << 1 << "  外套" << "" << "外套";
    QTest::newRow("new brand trimmed") << 4 << true << 1 << " 李宁 " << "" << "李宁";
    // The blanks around a name are typed within the limit, as in every entry.
    QTest::newRow("guide of 48 in blanks") << 2 << false << 1 << " " + QString(48, u'乙') + " " << ""
                                           << QString(48, u'乙');
    // Full-width and no-break blanks are trimmed like plain ones; a full-width blank inside a name
    // becomes a plain blank, full-width letters fold to ASCII, and zero-width marks are dropped.
    QTest::newRow("full-width blank trimmed") << 4 << false << 1 << QStringLiteral("\u3000耐克\u3000") << ""
                                              << QStringLiteral("耐克");
    QTest::newRow("no-break blanks trimmed") << 4 << true << 1 << QStringLiteral("\u00a0阿迪\u00a0") << ""
                                             << QStringLiteral("阿迪");
    QTest::newRow("store in full-width blanks") << 3 << false << 1 << QStringLiteral("\u3000 二店\u3000") << ""
                                                << QStringLiteral("二店");
    QTest::newRow("blank inside made plain") << 5 << false << 1 << QStringLiteral("\u3000外\u3000套\u3000") << ""
                                             << QStringLiteral("外 套");
    QTest::newRow("full-width letters folded") << 4 << false << 1 << QStringLiteral("\uFF2E\uFF29\uFF2B\uFF25")
                                               << "" << QStringLiteral("NIKE");
    QTest::newRow("invisible marks dropped") << 3 << false << 1 << QStringLiteral("二店\u200B\uFEFF") << ""
                                             << QStringLiteral("二店");
    // A name of invisible marks alone is empty after that folding, so it gets the empty-name
    // refusal.
    QTest::newRow("store of marks alone") << 3 << false << 1 << QStringLiteral("\u200D\u200B") << "店名不能为空！"
                                          << "";
    QTest::newRow("brand of full-width blanks") << 4 << true << 1 << QStringLiteral("\u3000\u3000")
                                                << "品牌不能为空！" << "";
    QTest::newRow("guide of no-break blanks") << 2 << false << 1 << QStringLiteral("\u00a0 \u00a0")
                                              << "姓名不能为空！" << "";
    QTest::newRow("guide blank") << 2 << false << 1 << "  " << "姓名不能为空！" << "";
    QTest::newRow("store blank") << 3 << false << 1 << " " << "店名不能为空！" << "";
    QTest::newRow("brand blank") << 4 << false << 1 << "   " << "品牌不能为空！" << "";
    QTest::newRow("category blank") << 5 << false << 1 << " " << "分类不能为空！" << "";
    QTest::newRow("new store blank") << 3 << true << 1 << " " << "店名不能为空！" << "";
    // A rate must be a plain decimal from 0 to 1; it is stored as the trimmed typed text, so " .5
    // " stores ".5".
    QTest::newRow("rate") << 6 << false << 1 << "0.85" << "" << "0.85";
    QTest::newRow("rate trimmed") << 6 << false << 1 << " .5 " << "" << ".5";
    QTest::newRow("rate of 1") << 6 << false << 1 << "1" << "" << "1";
    QTest::newRow("rate of 0") << 6 << false << 1 << "0" << "" << "0";
    QTest::newRow("rate letters") << 6 << false << 1 << "abc" << badRate << "";
    QTest::newRow("rate above 1") << 6 << false << 1 << "1.5" << badRate << "";
    QTest::newRow("rate negative") << 6 << false << 1 << "-0.5" << badRate << "";
    QTest::newRow("rate exponent") << 6 << false << 1 << "1e-1" << badRate << "";
    QTest::newRow("rate two points") << 6 << false << 1 << "0.9.5" << badRate << "";
    QTest::newRow("rate full-width") << 6 << false << 1 << QStringLiteral("０.９") << badRate << "";
    QTest::newRow("rate blank") << 6 << false << 1 << " " << badRate << "";
    // A new discount row given only its default flag is refused for the missing rate.
    QTest::newRow("new rate, none typed") << 6 << true << 2 << "0" << badRate << "";
    // The default flag is trimmed and must be 0 or 1.
    QTest::newRow("default flag") << 6 << false << 2 << " 1 " << "" << "1";
    QTest::newRow("default flag 2") << 6 << false << 2 << "2" << "默认折扣只能为0或1!" << "";
}

// A name holding a control character (set there by a paste another program made) is refused with
// the program's own words, and the row stays in edit with nothing stored.
void TestOption::gridRefusesAControlCharacter()
{
    const MasterTable &table = MasterTables.value(3);
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    QTableView *view = grid(form, 3);
    const QString before = tableText(f, table);
    navigatorButton(form, 3, "nbInsert")->click();
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
    QVERIFY(editor);
    // setText puts the character in without the key rules, as a paste would, so only the post's
    // check stands against it.
    editor->setText(QString("二") + QChar(0) + "店");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ui::MessageScript messages;
    navigatorButton(form, 3, "nbPost")->click();
    QCOMPARE(messages.texts(), QStringList{rtl::controlCharacterMessage()});
    QVERIFY(model(form, 3)->isEditing());
    // The refusal writes nothing to any row of the table.
    QCOMPARE(tableText(f, table), before);
}

void TestOption::gridValuesAreChecked()
{
    QFETCH(int, list);
    QFETCH(bool, fresh);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    const MasterTable &table = MasterTables.value(list);
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    QTableView *view = grid(form, list);
    const QString before = tableText(f, table);
    // Existing rows are tested by typing over the first row.
    int row = 0;
    if (fresh) {
        navigatorButton(form, list, "nbInsert")->click();
        // On a new row, Escape closes the editor Insert opened, so the value below is typed into
        // the chosen column.
        row = view->currentIndex().row();
        QTest::keyClick(view->indexWidget(view->currentIndex()), Qt::Key_Escape);
    }
    typeIntoCell(view, row, column, value);
    ui::MessageScript messages;
    navigatorButton(form, list, "nbPost")->click();
    if (!message.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList{message});
        QVERIFY(model(form, list)->isEditing());
        QCOMPARE(view->currentIndex().row(), row);
        // Moving off the row is refused the same way.
        navigatorButton(form, list, fresh ? "nbFirst" : "nbLast")->click();
        QCOMPARE(messages.texts(), QStringList({message, message}));
        QVERIFY(model(form, list)->isEditing());
        QCOMPARE(view->currentIndex().row(), row);
        // And so is putting the grid on another row, as a click does.
        const int other = row == 0 ? model(form, list)->rowCount() - 1 : 0;
        if (other != row) {
            view->setCurrentIndex(model(form, list)->index(other, 1));
            QCOMPARE(messages.texts().size(), 3);
            QVERIFY(model(form, list)->isEditing());
            QCOMPARE(view->currentIndex().row(), row);
        }
        QCOMPARE(tableText(f, table), before);
        return;
    }
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(", ")));
    QVERIFY(!model(form, list)->isEditing());
    // The row's key is read from the grid's key column to find the stored value.
    const QString key = model(form, list)->text(row, 0);
    QCOMPARE(f.database().scalar("select " + table.columns.at(column - 1) + " from " + table.table + " where "
                                 + table.key + " = " + key),
             stored);
}

// Sign-in turns a typed "'" into "’": a password set in the grid with one signs in.
void TestOption::passwordWithApostropheSignsIn()
{
    ProgramFixture f;
    // The operator is added without a group.
    addOperator(openOptions(f), "xiaoli", "it's");
    ui::MessageScript messages;
    // The same raw "it's" is typed at sign-in, where it is turned into U+2019 just as the grid
    // stored it.
    signIn(f.registry(), "xiaoli", "it's");
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(", ")));
    QCOMPARE(f.registry().LoginForm->ui->MyAdminName->text(), QString("xiaoli"));
}

using Fault = FaultyDisk::Fault;

// The settings row could not be read when the screen opened, so its fields still show what an
// earlier showing read: a save does not write them. It reads the row again, shows it and stops;
// the next save writes what is shown.
void TestOption::unreadableSettingsAreReadAgainBeforeASave_data()
{
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("success");
    // BitBtn1 is the basic save and BitBtn2 the print save; their success texts differ.
    QTest::newRow("basic save") << "BitBtn1" << "设置成功!";
    QTest::newRow("print save") << "BitBtn2" << "设置成功！";
}

void TestOption::unreadableSettingsAreReadAgainBeforeASave()
{
    QFETCH(QString, save);
    QFETCH(QString, success);
    FaultyDisk disk;
    ProgramFixture f;
    // The first opening reads card password off and 2 copies.
    f.database().exec("update DataSeting set FEnabledCard = 0, PrintYesOrNo = 1, FPrintCount = 2");
    TOptionForm *form = openOptions(f);
    QVERIFY(!form->ui->chk_EnabledCardPwd->isChecked());
    QCOMPARE(form->ui->edt_PrintCount->text(), QString("2"));
    // Hidden, not closed, so the next opening reuses this form and its fields.
    form->hide();
    // Another counter changes the stored settings meanwhile.
    f.database().exec("update DataSeting set FEnabledCard = 1, FPrintCount = 3");
    const QString stored = "select FEnabledCard || '|' || FPrintCount from DataSeting";
    ui::MessageScript messages;
    // The fault lasts only for the reopening, so the form keeps showing what the first opening
    // read.
    disk.inject(Fault::Unreadable);
    openOptions(f);
    disk.inject(Fault::None);
    QVERIFY(!messages.texts().isEmpty());
    QVERIFY(!form->ui->chk_EnabledCardPwd->isChecked());
    messages.clear();

    // The first save writes nothing: it reads the row again, shows card on and 3 copies, and stops
    // with its message.
    form->findChild<QPushButton *>(save)->click();

    QCOMPARE(messages.texts(),
             QStringList{"打开设置时没有读到已保存的设置，现已重新读取并显示，请核对后再保存。"});
    QVERIFY(form->ui->chk_EnabledCardPwd->isChecked());
    QCOMPARE(form->ui->edt_PrintCount->text(), QString("3"));
    QCOMPARE(f.database().scalar(stored), QString("1|3"));
    messages.clear();
    form->findChild<QPushButton *>(save)->click();
    QCOMPARE(messages.texts(), QStringList{success});
    QCOMPARE(f.database().scalar(stored), QString("1|3"));
    // Only the basic save updates the held FEnabledCard; after a print save it keeps the 0 read
    // before the outside change.
    QCOMPARE(settings().FEnabledCard, save == "BitBtn1" ? 1 : 0);
}

void TestOption::rowSavedWhileTheListCannotBeReadIsNotInvitedAgain_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameColumn");
    QTest::newRow("store") << 3 << "SL_Store" << "StoreName";
    QTest::newRow("brand") << 4 << "SL_Brand" << "BrandName";
}

// A new row is saved and its list cannot be read again: the operator is told it was saved, the
// grid shows none of the rows from before it (where the new one is missing), nothing is left to
// post, and the next action reads the list first: the row is listed once.
void TestOption::rowSavedWhileTheListCannotBeReadIsNotInvitedAgain()
{
    QFETCH(int, list);
    QFETCH(QString, table);
    QFETCH(QString, nameColumn);
    FaultyDisk disk;
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    const int before = f.database().count("select count(*) from " + table);
    navigatorButton(form, list, "nbInsert")->click();
    typeIntoOpenEditor(grid(form, list), QStringLiteral("二店"));
    ui::MessageScript messages;
    // The post commits, and then the list cannot be read back.
    disk.inject(Fault::UnreadableAfterCommit);
    navigatorButton(form, list, "nbPost")->click();
    disk.inject(Fault::None);

    QCOMPARE(messages.shown().size(), 1);
    QVERIFY2(messages.last().startsWith(QStringLiteral("本次操作已经保存，请勿重复录入；刷新列表时出错："))
                 && messages.last().contains("disk I/O error"),
             qPrintable(messages.last()));
    QVERIFY(!model(form, list)->isEditing());
    // The grid shows no rows instead of the stale list that lacks the new row, and Post is
    // disabled, so the row cannot be posted twice.
    QCOMPARE(model(form, list)->rowCount(), 0);
    QVERIFY(!navigatorButton(form, list, "nbPost")->isEnabled());

    // The next action reads the list first: the new row comes last, at index before, the grid is
    // on it, and the table holds it once.
    navigatorButton(form, list, "nbLast")->click();
    QCOMPARE(model(form, list)->rowCount(), before + 1);
    QCOMPARE(model(form, list)->text(before, 1), QStringLiteral("二店"));
    QCOMPARE(grid(form, list)->currentIndex().row(), before);
    QCOMPARE(f.database().count("select count(*) from " + table + " where " + nameColumn + " = '二店'"), 1);
}

// A list that could not be read at the opening shows no rows (none from an earlier showing), and
// is read before the next action on it.
void TestOption::unreadableListIsReadBeforeTheNextAction()
{
    FaultyDisk disk;
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    // Hidden, so the reopening below reuses the same form; the brand added while hidden is then
    // stored but not yet listed.
    form->hide();
    f.database().exec("insert into SL_Brand (BrandName) values ('新牌')");
    ui::MessageScript messages;
    disk.inject(Fault::Unreadable);
    openOptions(f);
    disk.inject(Fault::None);
    QVERIFY(!messages.texts().isEmpty());
    QCOMPARE(model(form, 4)->rowCount(), 0);

    // The first action on the list reads it (and everything else the opening missed) first: the
    // new row goes after the rows stored, the one added meanwhile among them.
    messages.clear();
    navigatorButton(form, 4, "nbInsert")->click();
    QVERIFY(messages.texts().isEmpty());
    const int rows = f.database().count("select count(*) from SL_Brand");
    // The new row follows every stored row, and the brand added meanwhile is the last of them.
    QCOMPARE(model(form, 4)->rowCount(), rows + 1);
    QCOMPARE(model(form, 4)->text(rows - 1, 1), QStringLiteral("新牌"));
    QVERIFY(model(form, 4)->isEditing());

    // The settings row was not read either: a save of the settings says it was read again and stops.
    form->findChild<QPushButton *>("BitBtn1")->click();
    QCOMPARE(messages.texts(), QStringList{"打开设置时没有读到已保存的设置，现已重新读取并显示，请核对后再保存。"});
}

namespace {

// Stores a row of the list named `name` straight into its table, as another counter or an earlier
// version of the program may have stored it; the other columns get "1".
void storeNamed(const TestDatabase &database, const MasterTable &table, const QString &name)
{
    // The name goes into the first column and "1" into each other one, e.g. Admin gets ('name',
    // '1', '1'); the name is put in quotes as it stands, so it must hold no apostrophe.
    QStringList values = {"'" + name + "'"};
    while (values.size() < table.columns.size())
        values << "'1'";
    database.exec("insert into " + table.table + " (" + table.columns.join(", ") + ") values (" + values.join(", ")
                  + ")");
}

// Builds the duplicate-name refusal from the list's title for its name column and the name as
// shown.
QString nameTaken(const QString &title, const QString &name)
{
    return title + QStringLiteral("[") + name + QStringLiteral("]已经存在，不能重复！");
}

} // namespace

// Each list the screens and sign-in find a row in by its name holds "Abc本店" after its own rows.
// A row that takes it again, however typed, is refused and nothing is written; a row keeping its
// own name passes, also where an older database holds it twice. row: "new" (inserted), "first"
// or "last" (typed over); refusedAs: the name the refusal shows (empty: the post passes and the
// column holds `stored`).
void TestOption::duplicateNamesAreRefused_data()
{
    addEngineColumn();
    QTest::addColumn<int>("list");
    QTest::addColumn<bool>("storedTwice");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusedAs");
    QTest::addColumn<QString>("stored");
    const QString name = QStringLiteral("Abc本店");
    const QList<QPair<int, QString>> lists = {{1, "operators"}, {2, "guides"}, {3, "stores"}, {4, "brands"},
                                              {5, "categories"}};
    // Lists 1 to 5 only; the discounts list has no name rows here.
    for (const auto &[list, label] : lists) {
        addEngineRows(label + ": same name on a new row", list, false, QString("new"), 1, name, name, QString());
        // Full-width blanks, full-width letters and invisible marks all fold to the stored name,
        // so the refusal shows "Abc本店".
        addEngineRows(label + ": in full-width blanks", list, false, QString("new"), 1,
                      QStringLiteral("\u3000Abc本店\u3000"), name, QString());
        addEngineRows(label + ": in full-width letters", list, false, QString("new"), 1,
                      QStringLiteral("\uFF21\uFF42\uFF43本店"), name, QString());
        addEngineRows(label + ": with marks that show nothing", list, false, QString("new"), 1,
                      QStringLiteral("Abc\u200B本店\uFEFF"), name, QString());
        // A different case is still refused, and the refusal shows the name as typed.
        addEngineRows(label + ": in other case", list, false, QString("new"), 1, QStringLiteral("aBC本店"),
                      QStringLiteral("aBC本店"), QString());
        addEngineRows(label + ": another row renamed to it", list, false, QString("first"), 1, name, name,
                      QString());
        // The last row is the one storeNamed added, so typing its own name in another case renames
        // it without a refusal.
        addEngineRows(label + ": own name in other case", list, false, QString("last"), 1,
                      QStringLiteral("abc本店"), QString(), QStringLiteral("abc本店"));
        addEngineRows(label + ": own name where stored twice", list, true, QString("last"), 1, name, QString(),
                      name);
    }
    // On an operator whose name is stored twice, changing only the password passes and stores it.
    addEngineRows("operators: password of a name stored twice", 1, true, QString("last"), 2, QString("777"),
                  QString(), QString("777"));
}

void TestOption::duplicateNamesAreRefused()
{
    QFETCH(Engine, engine);
    QFETCH(int, list);
    QFETCH(bool, storedTwice);
    QFETCH(QString, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, refusedAs);
    QFETCH(QString, stored);
    REQUIRE_ENGINE(engine);
    const MasterTable &table = MasterTables.value(list);
    ProgramFixture f(engine);
    storeNamed(f.database(), table, QStringLiteral("Abc本店"));
    if (storedTwice)
        storeNamed(f.database(), table, QStringLiteral("Abc本店"));
    TOptionForm *form = openOptions(f);
    QTableView *view = grid(form, list);
    const QString rows = "select count(*) from " + table.table;
    const QString named = rows + " where " + table.columns.first() + " = 'Abc本店'";
    const int before = f.database().count(rows);
    // "first" types over row 0; "last" and "new" use the last row, which holds the stored name
    // (the second copy when stored twice).
    int at = row == "first" ? 0 : model(form, list)->rowCount() - 1;
    if (row == "new") {
        navigatorButton(form, list, "nbInsert")->click();
        at = view->currentIndex().row();
        typeIntoOpenEditor(view, typed);
        // A new operator also gets a password, so the post reaches the name check instead of the
        // missing-password refusal.
        if (list == 1)
            typeIntoCell(view, at, 2, "666");
    } else {
        typeIntoCell(view, at, column, typed);
    }
    ui::MessageScript messages;
    navigatorButton(form, list, "nbPost")->click();

    if (!refusedAs.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList{nameTaken(model(form, list)->titles().at(1), refusedAs)});
        QVERIFY(model(form, list)->isEditing());
        // A refusal writes nothing: the row count is unchanged and the name is held by as many
        // rows as before.
        QCOMPARE(f.database().count(rows), before);
        QCOMPARE(f.database().count(named), storedTwice ? 2 : 1);
        return;
    }
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(", ")));
    QVERIFY(!model(form, list)->isEditing());
    // Passing rows are typed over, not added, so the count stays.
    QCOMPARE(f.database().count(rows), before);
    QCOMPARE(f.database().scalar("select " + table.columns.at(column - 1) + " from " + table.table + " where "
                                 + table.key + " = " + model(form, list)->text(at, 0)),
             stored);
}

void TestOption::nameAddedAtAnotherCounterMeanwhile_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("there");
    QTest::addColumn<QStringList>("messages");
    // The same name gives one refusal; another name gives none.
    addEngineRows("the same name", QStringLiteral("二店"), QStringList{nameTaken(QStringLiteral("店名"), "二店")});
    addEngineRows("another name", QStringLiteral("三店"), QStringList());
}

// Another counter has added a store and not yet committed (for two seconds) when 二店 is posted
// here: the check waits for it, so a name is never listed twice, and a name of its own goes in.
void TestOption::nameAddedAtAnotherCounterMeanwhile()
{
    QFETCH(Engine, engine);
    QFETCH(QString, there);
    QFETCH(QStringList, messages);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    TOptionForm *form = openOptions(f);
    const int before = f.database().count("select count(*) from SL_Store");
    navigatorButton(form, 3, "nbInsert")->click();
    typeIntoOpenEditor(grid(form, 3), QStringLiteral("二店"));

    // The other counter's insert is held uncommitted while this post runs; finish() returns an
    // empty text when it completed without error.
    HeldChange otherCounter(f.database(), {"insert into SL_Store (StoreName) values ('" + there + "')"});
    ui::MessageScript shown;
    navigatorButton(form, 3, "nbPost")->click();

    QCOMPARE(otherCounter.finish(), QString());
    QCOMPARE(shown.texts(), messages);
    // Same name: only the other counter's row is added (before + 1); another name: both rows are
    // added (before + 2).
    QCOMPARE(f.database().count("select count(*) from SL_Store"), before + 2 - int(messages.size()));
    QCOMPARE(f.database().count("select count(*) from SL_Store where StoreName = '二店'"), 1);
}

void TestOption::refusedSecondStoreLeavesTheStoreToSellAt_data()
{
    addEngineColumn();
    addEngineRows(QStringLiteral("本店"));
}

// The store is added again, in the blanks an input method types: refused, so the sale screen's
// store still names one store and a sale there is paid.
void TestOption::refusedSecondStoreLeavesTheStoreToSellAt()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    f.database().addMember("8001", {{"User_Date", "2999-01-01"}});
    TOptionForm *form = openOptions(f);
    {
        ui::MessageScript messages;
        navigatorButton(form, 3, "nbInsert")->click();
        // The typed name carries full-width blanks, which fold away, so it matches the stored
        // store.
        typeIntoOpenEditor(grid(form, 3), QStringLiteral("\u3000本店\u3000"));
        navigatorButton(form, 3, "nbPost")->click();
        QCOMPARE(messages.texts(), QStringList{nameTaken(QStringLiteral("店名"), QStringLiteral("本店"))});
        // Cancel drops the refused row, leaving the store list as it was.
        navigatorButton(form, 3, "nbCancel")->click();
    }
    form->close();
    TSaleForm *sale = f.registry().SaleForm;
    sale->show();
    ui::MessageScript messages;
    acceptCard(sale, "8001");
    addLine(sale, QStringLiteral("衬衫"), "100");
    TPayType_Frm *pay = openPayment(sale);
    tender(pay, pay->ui->edt_PayMoney->text(), "0");
    pay->ui->BtnOk->click();

    // No message may mention the store-name title, so the sale found one store to sell at.
    QVERIFY2(messages.texts().filter(QStringLiteral("店名")).isEmpty(), qPrintable(messages.texts().join(", ")));
    QCOMPARE(f.database().count("select count(*) from SL_Store where StoreName = '本店'"), 1);
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 1);
    // The one sale is booked to the one stored store.
    QCOMPARE(f.database().scalar("select StoreID from S_Sale"),
             f.database().scalar("select StoreID from SL_Store where StoreName = '本店'"));
}

// An operator typed in the blanks an input method types is stored without them and signs in under
// the name; the password keeps what sign-in does not trim from it.
void TestOption::operatorNameIsStoredWithoutInputMethodBlanks()
{
    ProgramFixture f;
    // The name loses plain and full-width blanks; the password loses its plain blanks at both ends
    // but keeps the full-width blank.
    addOperator(openOptions(f), QStringLiteral(" clerk\u3000"), QStringLiteral(" 666\u3000 "));
    QCOMPARE(f.database().scalar("select Admin_Name || '|' || Admin_Pwd from Admin where Admin_ID = "
                                 "(select max(Admin_ID) from Admin)"),
             QStringLiteral("clerk|666\u3000"));
    ui::MessageScript messages;
    // Signing in with the stored password, full-width blank kept, passes under the trimmed name.
    signIn(f.registry(), "clerk", QStringLiteral("666\u3000"));
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(", ")));
    QCOMPARE(f.registry().LoginForm->ui->MyAdminName->text(), QString("clerk"));
}

void TestOption::listUnreadableAtTheOpeningIsEditedOnceReadable_data()
{
    addEngineColumn();
    addEngineRows(QStringLiteral("stores"));
}

// The settings open for the first time while the stores cannot be read. Once they can, the list
// works as if nothing had failed: a new store's name goes into its name, a typed name renames its
// row, and the key column stays closed to typing; each change is stored once.
void TestOption::listUnreadableAtTheOpeningIsEditedOnceReadable()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    // The stores table is unreadable only during the click that opens the settings, the first
    // showing of this form.
    UnreadableDatabase unreadable;
    ProgramFixture f(engine);
    f.signIn();
    TOptionForm *form = f.registry().OptionForm;
    ui::MessageScript messages;
    unreadable.during(f.database(), "SL_Store", [&f] {
        ui::ModalScript modals;
        // The settings are opened by the main window's button directly, since the fixture is
        // already signed in.
        f.registry().Main->ui->BtnSetting->click();
    });
    QVERIFY(!messages.texts().isEmpty());
    messages.clear();
    const int before = f.database().count("select count(*) from SL_Store");
    QTableView *view = grid(form, 3);

    navigatorButton(form, 3, "nbInsert")->click();
    // Insert still opens on the name column, so the typed name goes into the name.
    QCOMPARE(view->currentIndex().column(), 1);
    typeIntoOpenEditor(view, QStringLiteral("二店"));
    navigatorButton(form, 3, "nbPost")->click();
    // Row 0 is typed over and posted, renaming it instead of adding a row.
    typeIntoCell(view, 0, 1, QStringLiteral("总店"));
    navigatorButton(form, 3, "nbPost")->click();

    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(", ")));
    QVERIFY(!(model(form, 3)->flags(model(form, 3)->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(f.database().count("select count(*) from SL_Store"), before + 1);
    QCOMPARE(f.database().count("select count(*) from SL_Store where StoreName = '二店'"), 1);
    QCOMPARE(f.database().scalar("select StoreName from SL_Store where StoreID = " + model(form, 3)->text(0, 0)),
             QStringLiteral("总店"));
    // No store is named 本店 any more, so the rename hit the stored row that held it.
    QCOMPARE(f.database().count("select count(*) from SL_Store where StoreName = '本店'"), 0);
}

QTEST_MAIN(TestOption)
#include "tst_option.moc"
