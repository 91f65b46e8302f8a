// The main window: sizing, sale-mode dispatch, administrator-only settings, web pages.
#include "app/Main.h"
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"
#include "ui_LoginForm.h"
#include "ui_Main.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>

// Each slot signs in on a fresh ProgramFixture and then drives the main window through its
// registry entry. _data rows reach their slot through QFETCH.
class TestMain : public QObject {
    Q_OBJECT

private slots:
    void showSizesAndLabels();
    void saleModeDispatch_data();
    void saleModeDispatch();
    void settingsOnlyForAdministrator_data();
    void settingsOnlyForAdministrator();
    void webPages();
    void webPageThatCannotOpenSaysSo_data();
    void webPageThatCannotOpenSaysSo();
    void entriesOfMissingScreensAreDisabled();
    void goodsButtonFollowsStoredMode_data();
    void goodsButtonFollowsStoredMode();
};

void TestMain::showSizesAndLabels()
{
    ProgramFixture f;
    f.signIn();
    TMain *main = f.registry().Main;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(main->width(), screen.width());
    // The window takes the full screen width and the screen height minus 30, placed at the origin.
    QCOMPARE(main->height(), screen.height() - 30);
    QCOMPARE(main->pos(), QPoint(0, 0));
    QCOMPARE(main->windowTitle(), QString("墨泉舟服装会员管理系统"));
    QVERIFY(main->findChild<QLabel *>("StatusPanel1")->text().startsWith("欢迎使用墨泉舟系列软件    联系电话："));
    QVERIFY(!main->ui->BtnPublish->isVisible());
    // The toolbar buttons sit 62 apart: BtnCreateMemCard at 9 and BtnConsume at 71, then BtnAbout
    // at 815 and BtnExit at 877.
    QCOMPARE(main->ui->BtnAbout->x(), 815);
    QCOMPARE(main->ui->BtnExit->x(), 877);
    QCOMPARE(main->ui->BtnCreateMemCard->x(), 9);
    QCOMPARE(main->ui->BtnConsume->x(), 71);
}

void TestMain::saleModeDispatch_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("modal");

    // The mode is compared exactly and without trimming. Only "1", "2" and "3" choose a modal
    // screen. Every other value, including "1 " with a trailing blank, falls back to SaleForm
    // shown without a modal loop.
    QTest::newRow("empty") << "" << "SaleForm" << false;
    QTest::newRow("0") << "0" << "SaleForm" << false;
    QTest::newRow("unknown") << "9" << "SaleForm" << false;
    QTest::newRow("1 with blank is not 1") << "1 " << "SaleForm" << false;
    QTest::newRow("1") << "1" << "Sale3Form" << true;
    QTest::newRow("2") << "2" << "FrmRetailInputBill" << true;
    QTest::newRow("3") << "3" << "FrmThirdModel" << true;
}

void TestMain::saleModeDispatch()
{
    QFETCH(QString, mode);
    QFETCH(QString, screen);
    QFETCH(bool, modal);
    ProgramFixture f;
    f.signIn();
    // The mode is set after sign-in, because sign-in reloads settings from the database and would
    // overwrite it.
    settings().SaoMaYes = mode;
    ui::MessageScript messages;
    // The callback hides each modal screen as it appears so its modal loop returns. opened() then
    // lists the objectNames that were shown modally.
    ui::ModalScript modals([](QWidget *shown) { shown->hide(); });
    f.registry().Main->BtnConsumeClick();

    // byName returns null for a screen this build's registry does not hold. That case expects the
    // "not available in this version" message instead.
    QWidget *target = f.registry().byName(screen);
    if (!target) {
        // A sale screen this build does not have is refused plainly, not silently.
        QCOMPARE(messages.texts(), QStringList{"此功能在本版本中暂不可用！"});
        QVERIFY(modals.opened().isEmpty());
    } else if (modal) {
        QCOMPARE(modals.opened(), QStringList{screen});
    } else {
        QVERIFY(modals.opened().isEmpty());
        // SaleForm is shown as an ordinary window, so it stays visible after the click returns.
        QVERIFY(target->isVisible());
    }
}

void TestMain::settingsOnlyForAdministrator_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("99") << "99" << true;
    // The group is compared exactly, so "99 " with a trailing blank is refused even though "99" is
    // allowed.
    QTest::newRow("99 with blank") << "99 " << false;
    QTest::newRow("clerk") << "1" << false;
}

void TestMain::settingsOnlyForAdministrator()
{
    QFETCH(QString, group);
    QFETCH(bool, allowed);
    ProgramFixture f;
    // Every Admin row is updated, including the operator that signIn() uses, so the row's group
    // decides that operator's rights.
    f.database().exec("update Admin set Admin_Group = '" + group + "'");
    f.signIn();
    ui::MessageScript messages;
    ui::ModalScript modals([](QWidget *shown) { shown->hide(); });
    f.registry().Main->BtnSettingClick();
    if (allowed) {
        // The allowed case only checks that the refusal is absent. It does not check what the
        // settings button opens.
        QVERIFY(!messages.texts().contains("你不是管理员，无此权限！"));
    } else {
        QCOMPARE(messages.texts(), QStringList{"你不是管理员，无此权限！"});
        QVERIFY(modals.opened().isEmpty());
    }
}

void TestMain::webPages()
{
    ProgramFixture f;
    f.signIn();
    // WebPageScript records each page address instead of opening it. N2 opens the site root,
    // ending in "/", and N3 opens the update page.
    shell::WebPageScript pages;
    f.registry().Main->findChild<QAction *>("N2")->trigger();
    f.registry().Main->findChild<QAction *>("N3")->trigger();
    QCOMPARE(pages.opened().size(), 2);
    QVERIFY(pages.opened().at(0).endsWith("/"));
    QVERIFY(pages.opened().at(1).endsWith("/UpDate/Member.asp"));
}

void TestMain::webPageThatCannotOpenSaysSo_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page");
    QTest::newRow("information site") << "N2" << "/";
    QTest::newRow("update page") << "N3" << "/UpDate/Member.asp";
}

void TestMain::webPageThatCannotOpenSaysSo()
{
    QFETCH(QString, entry);
    QFETCH(QString, page);
    ProgramFixture f;
    f.signIn();
    // Constructed with false, the script makes opening fail. The program then shows one box that
    // starts "无法打开网页 " and names the page followed by a full-width comma.
    shell::WebPageScript noBrowser(false);
    ui::MessageScript messages;
    f.registry().Main->findChild<QAction *>(entry)->trigger();
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.last().startsWith("无法打开网页 "));
    QVERIFY(messages.last().contains(page + "，"));
}

void TestMain::entriesOfMissingScreensAreDisabled()
{
    ProgramFixture f;
    f.signIn();
    TMain *main = f.registry().Main;
    // Each pair maps a toolbar button to its screen. The button is enabled exactly when byName
    // finds that screen in this build.
    const QList<QPair<QString, QString>> entries = {
        {"BtnCreateMemCard", "CreateCard"}, {"BtnQuery", "ViewForm"}, {"BitBtn1", "MemberForm"},
        {"BtnAdd", "AddMoney_Frm"}, {"btnBackup", "FrmBackupDatabase"}, {"BtnLocked", "JiciForm"}};
    for (const auto &[control, screen] : entries)
        QCOMPARE(main->findChild<QToolButton *>(control)->isEnabled(), f.registry().byName(screen) != nullptr);
    // Exit and the N2 web entry are expected to be enabled regardless of which screens exist.
    QVERIFY(main->findChild<QToolButton *>("BtnExit")->isEnabled());
    QVERIFY(main->findChild<QAction *>("N2")->isEnabled());
}

void TestMain::goodsButtonFollowsStoredMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("signedInMode");
    QTest::addColumn<bool>("opens");

    // signedInMode goes into the settings copy after sign-in, while stored is written to
    // DataSeting. The goods entries reread the stored value and trim it, and open only for "1". So
    // " 1 " opens even with "0" in the copy, and "0" stored refuses despite "1" in the copy.
    QTest::newRow("1") << "1" << "1" << true;
    QTest::newRow("1 with blanks is trimmed") << " 1 " << "0" << true;
    QTest::newRow("stored value wins over the copy") << "1" << "0" << true;
    QTest::newRow("0 stored, 1 in the copy") << "0" << "1" << false;
    QTest::newRow("empty") << "" << "" << false;
    QTest::newRow("2") << "2" << "2" << false;
}

void TestMain::goodsButtonFollowsStoredMode()
{
    QFETCH(QString, stored);
    QFETCH(QString, signedInMode);
    QFETCH(bool, opens);
    ProgramFixture f;
    f.signIn();
    settings().SaoMaYes = signedInMode;
    f.database().exec("update DataSeting set SaoMaYes = '" + stored + "'");
    ui::MessageScript messages;
    QStringList titles;
    // The callback records each modal title and closes the screen, which ends its modal loop.
    ui::ModalScript modals([&titles](QWidget *shown) {
        titles << shown->windowTitle();
        shown->close();
    });
    TMain *main = f.registry().Main;
    // Both goods entries stay enabled in every mode. A refusal only comes as a message when one of
    // them is used.
    QVERIFY(main->findChild<QToolButton *>("BtnProducts")->isEnabled());
    QVERIFY(main->findChild<QAction *>("MnuProducts")->isEnabled());

    // The toolbar button and the menu entry are both used, so each expectation below appears
    // twice.
    main->findChild<QToolButton *>("BtnProducts")->click();
    main->findChild<QAction *>("MnuProducts")->trigger();

    if (opens) {
        // A new goods screen for each click.
        QCOMPARE(modals.opened(), (QStringList{"FPro2", "FPro2"}));
        QCOMPARE(titles, (QStringList{"产品管理", "产品管理"}));
        QVERIFY(messages.texts().isEmpty());
        // No FPro2 is left under the main window after closing, so each use builds its own goods
        // screen.
        QVERIFY(!main->findChild<QWidget *>("FPro2"));
    } else {
        QVERIFY(modals.opened().isEmpty());
        const QString refused = QStringLiteral("对不起,此功能只能在系统支持扫码并做为独立软件时才可以使用!");
        QCOMPARE(messages.texts(), (QStringList{refused, refused}));
    }
}

QTEST_MAIN(TestMain)
#include "tst_main.moc"
