// Service items defined and edited through the real screens on a fresh database file.
#include "app/Registry.h"
#include "core/Settings.h"
#include "countcards/ServiceInfo.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/HeldChange.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmModiServiceInfo.h"
#include "ui_FrmServiceInfo.h"

#include <QTest>

using namespace countcardsteps;

namespace {

// Signs in first so the registry's screens exist, then shows the definition screen and returns it.
TFrmServiceInfo *showDefine(ProgramFixture &f)
{
    f.signIn();
    TFrmServiceInfo *screen = f.registry().FrmServiceInfo;
    screen->show();
    return screen;
}

// Sets the texts directly; the memo is left empty unless one is given.
void fill(TFrmServiceInfo *screen, const QString &code, const QString &name, const QString &memo = {})
{
    screen->ui->edt_ServiceCard->setText(code);
    screen->ui->edt_ServiceName->setText(name);
    screen->ui->edtMemo->setText(memo);
}

// Each stored item in insertion order as code|name|shown|memo, with a null memo shown as empty.
// The expected strings join rows with ';', and an empty table gives an empty string.
QString items(ProgramFixture &f)
{
    return rows(f.database(), "FServiceCard || '|' || FServiceName || '|' || FShowed || '|' || ifnull(FMemo, '')",
                "TblServiceInfo order by FID");
}

} // namespace

class TestServiceInfo : public QObject {
    Q_OBJECT

private slots:
    void showListsEveryItem();
    void refusedEntries_data();
    void refusedEntries();
    void addsItem_data();
    void addsItem();
    void apostrophesStayInTheTexts();
    void namesStoredWithoutInputMethodBlanks();
    void codeAddedAtAnotherCounterMeanwhile_data();
    void codeAddedAtAnotherCounterMeanwhile();
    void failedInsertKeepsTheEntry();
    void modifyEditsTheCurrentRow();
    void modifyRefusesAnEmptyName();
    void failedUpdateKeepsTheDialogOpen();
    void modifyOnAnEmptyListDoesNothing();
    void editDialogOfNoItemShowsEmptyFields();
    void editDialogOfAnUnreadItemSavesNothingUnseen();
    void cancelClearsAndCloses();
    void serverListNamesTheFlag();
};

void TestServiceInfo::showListsEveryItem()
{
    ProgramFixture f;
    addService(f.database(), "S01", "洗衣", 1, "备注一");
    addService(f.database(), "S02", "熨烫", 0);
    TFrmServiceInfo *screen = showDefine(f);

    // On the file the shown flag is listed as the raw 1 or 0. The chkShow box starts checked, and
    // the entry starts at the code.
    QCOMPARE(screen->DataSource1->titles(), (QStringList{"代码", "名称", "是否显示", "备注"}));
    QCOMPARE(gridColumn(screen->ui->DBGrid1, "代码"), QString("S01|S02"));
    QCOMPARE(gridColumn(screen->ui->DBGrid1, "是否显示"), QString("1|0"));
    QVERIFY(screen->ui->chkShow->isChecked());
    QCOMPARE(focusedName(screen), QString("edt_ServiceCard"));
    QCOMPARE(screen->ui->DBGrid1->columnWidth(1), 120);
}

void TestServiceInfo::refusedEntries_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString duplicate = "定义的服务项目已存在, 不能重复定义!";
    // The code is checked before the name: in the second row both fields are blank and only the
    // code message appears.
    QTest::newRow("empty code") << "" << "洗衣" << "服务项目代码不能为空!" << "edt_ServiceCard";
    QTest::newRow("blank code before empty name") << "  " << "" << "服务项目代码不能为空!" << "edt_ServiceCard";
    QTest::newRow("empty name") << "S09" << " " << "服务项目名称不能为空!" << "edt_ServiceName";
    // U+3000 and U+00A0 count as blanks, so a code made only of them is empty.
    QTest::newRow("code of input-method blanks") << QString::fromUtf16(u"\u3000\u00a0") << "洗衣"
                                                 << "服务项目代码不能为空!" << "edt_ServiceCard";
    QTest::newRow("name of input-method blanks") << "S09" << QString::fromUtf16(u" \u3000")
                                                 << "服务项目名称不能为空!" << "edt_ServiceName";
    QTest::newRow("same code with input-method blanks around") << QString::fromUtf16(u"\u3000S01\u00a0") << "新项目"
                                                               << duplicate << "edt_ServiceCard";
    QTest::newRow("same code") << "S01" << "新项目" << duplicate << "edt_ServiceCard";
    // Full-width letters and digits, invisible marks such as a zero-width space or a soft hyphen,
    // surrounding blanks and letter case are all disregarded when looking for a duplicate, so each
    // of these rows matches the stored S01.
    QTest::newRow("same code in full-width letters and digits") << QString::fromUtf16(u"\uFF33\uFF10\uFF11")
                                                                << "新项目" << duplicate << "edt_ServiceCard";
    QTest::newRow("same code with marks that show nothing") << QString::fromUtf16(u"S\u200B01\u00AD") << "新项目"
                                                            << duplicate << "edt_ServiceCard";
    QTest::newRow("same code with blanks around") << " S01 " << "新项目" << duplicate << "edt_ServiceCard";
    QTest::newRow("same code in other case") << "s01" << "新项目" << duplicate << "edt_ServiceCard";
}

void TestServiceInfo::refusedEntries()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    ProgramFixture f;
    addService(f.database(), "S01", "洗衣");
    TFrmServiceInfo *screen = showDefine(f);
    fill(screen, code, name);

    ui::MessageScript messages;
    screen->ui->btnOk->click();

    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(focusedName(screen), focus);
    QCOMPARE(items(f), QString("S01|洗衣|1|"));
    // Only duplicate refusals (the message starting with 定义) are checked for emptying the list and
    // selecting the whole code for retyping; refusals for empty fields leave those untouched.
    if (message.startsWith("定义")) {
        QCOMPARE(screen->DataSource1->rowCount(), 0);
        QCOMPARE(screen->ui->edt_ServiceCard->selectedText(), code);
    }
}

void TestServiceInfo::addsItem_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("stored");

    // Stored rows are trimmed, as fill adds a blank on both sides of each field, and the box
    // becomes FShowed 1 or 0.
    QTest::newRow("shown") << true << "S01|洗衣|1|常用";
    QTest::newRow("hidden") << false << "S01|洗衣|0|常用";
}

void TestServiceInfo::addsItem()
{
    QFETCH(bool, shown);
    QFETCH(QString, stored);

    ProgramFixture f;
    TFrmServiceInfo *screen = showDefine(f);
    fill(screen, " S01 ", " 洗衣 ", " 常用 ");
    screen->ui->chkShow->setChecked(shown);

    ui::MessageScript messages;
    screen->ui->btnOk->click();

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(items(f), stored);
    QCOMPARE(gridColumn(screen->ui->DBGrid1, "代码"), QString("S01"));
    // After a successful add, the fields are cleared, the box is checked again and focus returns
    // to the code, ready for the next item.
    QVERIFY(screen->ui->edt_ServiceCard->text().isEmpty());
    QVERIFY(screen->ui->edt_ServiceName->text().isEmpty());
    QVERIFY(screen->ui->edtMemo->text().isEmpty());
    QVERIFY(screen->ui->chkShow->isChecked());
    QCOMPARE(focusedName(screen), QString("edt_ServiceCard"));
}

void TestServiceInfo::apostrophesStayInTheTexts()
{
    ProgramFixture f;
    TFrmServiceInfo *screen = showDefine(f);
    // A second add with the same apostrophe code must be refused, so the duplicate lookup matches
    // texts containing a quote, and the stored texts keep their apostrophes.
    fill(screen, "A'1", "O'Neil 护理", "it's");
    ui::MessageScript messages;
    screen->ui->btnOk->click();
    fill(screen, "A'1", "别的");
    screen->ui->btnOk->click();

    QCOMPARE(messages.texts(), QStringList{"定义的服务项目已存在, 不能重复定义!"});
    QCOMPARE(items(f), QString("A'1|O'Neil 护理|1|it's"));
}

// The blanks an input method types (full-width, no-break) are not stored around a code or name.
void TestServiceInfo::namesStoredWithoutInputMethodBlanks()
{
    ProgramFixture f;
    addService(f.database(), "S01", "洗衣");
    TFrmServiceInfo *screen = showDefine(f);
    fill(screen, QString::fromUtf16(u"\u3000S09\u00a0"), QString::fromUtf16(u"\u3000护理 \u3000"), "常用");
    ui::MessageScript messages;
    screen->ui->btnOk->click();
    // The script is registered after the add and runs when the modify button opens the dialog for
    // row 0, which is S01.
    ui::ModalScript modal([](QWidget *dialog) {
        auto *edit = static_cast<TFrmModiServiceInfo *>(dialog);
        edit->ui->edt_ServiceName->setText(QString::fromUtf16(u"\u00a0洗涤\u3000"));
        edit->ui->btnOk->click();
    });
    selectRow(screen->ui->DBGrid1, 0);
    screen->ui->btnModify->click();

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(items(f), QString("S01|洗涤|1|;S09|护理|1|常用"));
}

void TestServiceInfo::codeAddedAtAnotherCounterMeanwhile_data()
{
    // Each case runs once per engine. For S09, the other counter's item wins: ours is refused, one
    // item remains and S09 is named 修鞋. For S10, both go in: two items, and S09 is named 护理.
    addEngineColumn();
    QTest::addColumn<QString>("there");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("nameOfS09");
    addEngineRows("the same code", QString("S09"), QStringList{"定义的服务项目已存在, 不能重复定义!"}, 1,
                  QString("修鞋"));
    addEngineRows("another code", QString("S10"), QStringList(), 2, QString("护理"));
}

// Another counter has added an item and not yet committed (for two seconds) when S09 护理 is added
// here: the check waits for it, so a code is never defined twice, and a code of its own goes in.
void TestServiceInfo::codeAddedAtAnotherCounterMeanwhile()
{
    QFETCH(Engine, engine);
    QFETCH(QString, there);
    QFETCH(QStringList, messages);
    QFETCH(int, items);
    QFETCH(QString, nameOfS09);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    TFrmServiceInfo *screen = showDefine(f);
    fill(screen, "S09", "护理");

    // The other counter's insert is held uncommitted while OK is clicked here. finish is expected
    // to report an empty text, meaning the held insert completed.
    HeldChange otherCounter(f.database(), {"insert into TblServiceInfo (FServiceCard, FServiceName, FShowed, FMemo) "
                                           "values ('" + there + "', '修鞋', 1, '')"});
    ui::MessageScript shown;
    screen->ui->btnOk->click();

    QCOMPARE(otherCounter.finish(), QString());
    QCOMPARE(shown.texts(), messages);
    QCOMPARE(f.database().count("select count(*) from TblServiceInfo"), items);
    QCOMPARE(f.database().scalar("select FServiceName from TblServiceInfo where FServiceCard = 'S09'"), nameOfS09);
}

void TestServiceInfo::failedInsertKeepsTheEntry()
{
    ProgramFixture f;
    // Every insert into TblServiceInfo fails, and the message ends with the engine's reason, disk
    // full.
    failOn(f.database(), "insert on TblServiceInfo");
    TFrmServiceInfo *screen = showDefine(f);
    fill(screen, "S01", "洗衣", "it's");

    ui::MessageScript messages;
    screen->ui->btnOk->click();

    // The statement is shown as a text that would run, apostrophes doubled, then the engine's reason.
    QCOMPARE(messages.texts(),
             QStringList{"添加服务项目时出现异常, 错误SQL如下 Insert Into TblServiceInfo(FServiceCard, FServiceName, "
                         "FShowed, FMemo) values('S01', '洗衣', 1, 'it''s') \ndisk full"});
    QCOMPARE(items(f), QString());
    // Nothing is stored and the entered code and memo stay in place, so the operator can press OK
    // again.
    QCOMPARE(screen->ui->edt_ServiceCard->text(), QString("S01"));
    QCOMPARE(screen->ui->edtMemo->text(), QString("it's"));
}

void TestServiceInfo::modifyEditsTheCurrentRow()
{
    ProgramFixture f;
    addService(f.database(), "S01", "洗衣");
    addService(f.database(), "S02", "熨烫", 1, "旧的");
    TFrmServiceInfo *screen = showDefine(f);
    // Row 1 is S02; the dialog opens for the current row of the grid.
    selectRow(screen->ui->DBGrid1, 1);

    QString shownCode;
    QString shownName;
    ui::MessageScript messages;
    ui::ModalScript modal([&](QWidget *dialog) {
        auto *edit = static_cast<TFrmModiServiceInfo *>(dialog);
        shownCode = edit->ui->lblTempServiceCode->text();
        shownName = edit->ui->edt_ServiceName->text();
        // S02 was added with FShowed 1, so the dialog's box starts checked and its memo shows the
        // stored text.
        QVERIFY(edit->ui->chkShow->isChecked());
        QCOMPARE(edit->ui->mmOther->toPlainText(), QString("旧的"));
        // Only the outer blanks are trimmed; the inner blank and the apostrophe are stored as
        // typed.
        edit->ui->edt_ServiceName->setText(" 熨烫 O'K ");
        edit->ui->mmOther->setPlainText("新备注");
        edit->ui->chkShow->setChecked(false);
        edit->ui->btnOk->click();
        QVERIFY(!edit->isVisible());
    });
    screen->ui->btnModify->click();

    QCOMPARE(modal.opened(), QStringList{"FrmModiServiceInfo"});
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(shownCode, QString("S02"));
    QCOMPARE(shownName, QString("熨烫"));
    QCOMPARE(items(f), QString("S01|洗衣|1|;S02|熨烫 O'K|0|新备注"));
    // The grid is refreshed after the dialog closes, so S02's flag now reads 0.
    QCOMPARE(gridColumn(screen->ui->DBGrid1, "是否显示"), QString("1|0"));
}

void TestServiceInfo::modifyRefusesAnEmptyName()
{
    ProgramFixture f;
    addService(f.database(), "S01", "洗衣");
    TFrmServiceInfo *screen = showDefine(f);

    ui::MessageScript messages;
    ui::ModalScript modal([&](QWidget *dialog) {
        auto *edit = static_cast<TFrmModiServiceInfo *>(dialog);
        edit->ui->edt_ServiceName->setText("  ");
        edit->ui->btnOk->click();
        // A refused name keeps the dialog open with focus on the name. The script closes the
        // dialog itself so the modal call returns.
        QVERIFY(edit->isVisible());
        QCOMPARE(focusedName(edit), QString("edt_ServiceName"));
        edit->close();
    });
    // A double-click on the grid opens the same dialog as the modify button, here for the only
    // row.
    screen->ui->DBGrid1->doubleClicked(screen->ui->DBGrid1->currentIndex());

    QCOMPARE(modal.opened(), QStringList{"FrmModiServiceInfo"});
    QCOMPARE(messages.texts(), QStringList{"服务项目名称不能为空!"});
    QCOMPARE(items(f), QString("S01|洗衣|1|"));
}

void TestServiceInfo::failedUpdateKeepsTheDialogOpen()
{
    ProgramFixture f;
    addService(f.database(), "S01", "洗衣");
    failOn(f.database(), "update on TblServiceInfo");
    TFrmServiceInfo *screen = showDefine(f);

    ui::MessageScript messages;
    ui::ModalScript modal([&](QWidget *dialog) {
        auto *edit = static_cast<TFrmModiServiceInfo *>(dialog);
        edit->ui->edt_ServiceName->setText("洗涤");
        edit->ui->btnOk->click();
        // After a failed update the dialog stays open, and the message shows the statement as it
        // would run, followed by the reason.
        QVERIFY(edit->isVisible());
        edit->close();
    });
    screen->ui->btnModify->click();

    QCOMPARE(messages.texts(), QStringList{"更新计次项目记录时异常, 错误SQL如下：Update TblServiceInfo Set FServiceName = "
                                           "'洗涤', FMemo = '', FShowed = 1 where FServiceCard = 'S01' \ndisk full"});
    QCOMPARE(items(f), QString("S01|洗衣|1|"));
}

void TestServiceInfo::modifyOnAnEmptyListDoesNothing()
{
    ProgramFixture f;
    TFrmServiceInfo *screen = showDefine(f);
    // A script with no action only records which dialogs open; with no rows, none does.
    ui::ModalScript modal;
    screen->ui->btnModify->click();
    QCOMPARE(modal.opened(), QStringList());
}

void TestServiceInfo::editDialogOfNoItemShowsEmptyFields()
{
    ProgramFixture f;
    f.signIn();
    // Opened directly with no item chosen, the dialog clears the prefilled name and unchecks the
    // box, and shows no message.
    TFrmModiServiceInfo *edit = f.registry().FrmModiServiceInfo;
    edit->ui->edt_ServiceName->setText("旧名");
    edit->ui->edt_ServiceCode->setText("S99");
    ui::MessageScript messages;
    edit->show();
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(edit->ui->edt_ServiceName->text().isEmpty());
    QVERIFY(!edit->ui->chkShow->isChecked());
}

// The dialog showed 洗衣 before; opened for 熨烫 while the disk cannot be read, it shows no fields
// of 洗衣. Once the disk reads again OK reads 熨烫 and shows it, saving nothing; the next OK saves
// what the operator then sees.
void TestServiceInfo::editDialogOfAnUnreadItemSavesNothingUnseen()
{
    FaultyDisk disk;
    ProgramFixture f;
    addService(f.database(), "S01", "洗衣", 1, "甲");
    addService(f.database(), "S02", "熨烫", 0, "乙");
    f.signIn();
    TFrmModiServiceInfo *edit = f.registry().FrmModiServiceInfo;
    // The first open reads S01 and shows 洗衣; closing leaves those texts in the dialog's fields.
    edit->ui->edt_ServiceCode->setText("S01");
    edit->show();
    edit->ui->btnClose->click();
    QCOMPARE(edit->ui->edt_ServiceName->text(), QString("洗衣"));

    ui::MessageScript messages;
    edit->ui->edt_ServiceCode->setText("S02");
    f.database().exec("update DataSeting set Biaoti = Biaoti");
    // The disk is unreadable only while the dialog opens for S02, so that read fails with one
    // error message.
    disk.inject(FaultyDisk::Fault::Unreadable);
    edit->show();
    disk.inject(FaultyDisk::Fault::None);
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QStringLiteral("error"));
    QVERIFY(edit->ui->edt_ServiceName->text().isEmpty());
    QVERIFY(edit->ui->mmOther->toPlainText().isEmpty());

    messages.clear();
    // The first OK after the failed read rereads S02 and shows it, with a message mentioning the
    // reread. The dialog stays open and no row changes.
    edit->ui->btnOk->click();
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.last().contains("重新读取"), qPrintable(messages.last()));
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->ui->edt_ServiceName->text(), QString("熨烫"));
    QCOMPARE(edit->ui->mmOther->toPlainText(), QString("乙"));
    QVERIFY(!edit->ui->chkShow->isChecked());
    QCOMPARE(items(f), QString("S01|洗衣|1|甲;S02|熨烫|0|乙"));

    messages.clear();
    edit->ui->edt_ServiceName->setText("熨平");
    // The second OK saves the name the operator changed, together with the memo and flag that the
    // reread showed.
    edit->ui->btnOk->click();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(items(f), QString("S01|洗衣|1|甲;S02|熨平|0|乙"));
}

void TestServiceInfo::cancelClearsAndCloses()
{
    ProgramFixture f;
    addService(f.database(), "S01", "洗衣");
    TFrmServiceInfo *screen = showDefine(f);
    fill(screen, "S02", "熨烫", "备注");
    screen->ui->chkShow->setChecked(false);

    // Cancel hides the screen, clears the entry, checks the box again and empties the list,
    // storing nothing.
    screen->ui->btnCancel->click();

    QVERIFY(!screen->isVisible());
    QVERIFY(screen->ui->edt_ServiceCard->text().isEmpty());
    QVERIFY(screen->ui->chkShow->isChecked());
    QCOMPARE(screen->DataSource1->rowCount(), 0);
    QCOMPARE(items(f), QString("S01|洗衣|1|"));
}

// The server's list text, run on the file: the flag reads as words.
void TestServiceInfo::serverListNamesTheFlag()
{
    ProgramFixture f;
    addService(f.database(), "S01", "洗衣", 1);
    addService(f.database(), "S02", "熨烫", 0);
    f.signIn();
    // The kind is switched after signing in, so the screen builds the server's list text but still
    // runs it on the file.
    settings().DatabaseKind = 2;
    TFrmServiceInfo *screen = f.registry().FrmServiceInfo;
    screen->show();

    QCOMPARE(gridColumn(screen->ui->DBGrid1, "是否显示"), QString("显示|不显示"));
    // The Case expression turns 1 and 0 into words in the grid's 是否显示 column.
    QVERIFY(screen->ADODataSet1.commandText().contains("Case FShowed when 1 then '显示' when 0 then '不显示' end"));
}

QTEST_MAIN(TestServiceInfo)
#include "tst_serviceinfo.moc"
