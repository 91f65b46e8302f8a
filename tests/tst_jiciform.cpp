// The count-card menu window and the main window's count-card entries, on a fresh database file.
#include "app/Main.h"
#include "app/Registry.h"
#include "countcards/JiciForm.h"
#include "tests/support/TestSupport.h"
#include "ui_JiciForm.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

// Each test builds its own fixture: the program is signed in, and the count-card menu is taken
// from its registry and shown.
struct MenuFixture {
    ProgramFixture f;
    TJiciForm *menu = nullptr;

    // Signs in before reading the registry, so the menu is shown and visible before any click is
    // made.
    MenuFixture()
    {
        f.signIn();
        menu = f.registry().JiciForm;
        menu->show();
    }

    // Looks the button up by object name. A name that matches no button gives null, and the click
    // then crashes rather than failing the test.
    void click(const QString &button) { menu->findChild<QPushButton *>(button)->click(); }
    // Looks the screen up in the registry by instance name, so the test checks the same window
    // that the button showed.
    QWidget *screen(const QString &instance) { return f.registry().byName(instance); }
};

// Pairs each menu button with the registry name of the screen it opens. BitBtn3 is hidden and
// BitBtn9 closes the menu, so both are tested on their own.
const QList<QPair<const char *, const char *>> Buttons = {
    {"BitBtn1", "CreateCard"},         {"BitBtn2", "FrmCountCardSale"}, {"BitBtn4", "FrmServiceInfoQuery"},
    {"BitBtn5", "MemberForm"},         {"BitBtn6", "FrmAddCardCount"},  {"BitBtn7", "FrmServiceInfo"},
    {"BitBtn8", "FrmCardCountStatics"}};

} // namespace

class TestJiciForm : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void buttonShowsItsScreen_data();
    void buttonShowsItsScreen();
    void closingTheMenuLeavesTheScreensOpen();
    void hiddenReturnButtonStillShowsTheReturn();
    void mainWindowEntries_data();
    void mainWindowEntries();
    void everyCountCardEntryEnabled();
};

// The eight buttons sit edge to edge in one row at y 2, each 62 pixels wide. BitBtn1 starts at x
// 8, BitBtn2 at 70, and the eighth, BitBtn9, at 8 + 7 × 62 = 442.
void TestJiciForm::layout()
{
    MenuFixture t;
    QCOMPARE(t.menu->windowTitle(), QString("计次卡"));
    QCOMPARE(t.menu->size(), QSize(1001, 709));
    QVERIFY(t.menu->windowFlags() & Qt::WindowStaysOnTopHint);
    QStringList captions;
    int x = 8;
    for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9"}) {
        const auto *button = t.menu->findChild<QPushButton *>(name);
        QVERIFY(button->isVisibleTo(t.menu));
        QCOMPARE(button->geometry(), QRect(x, 2, 62, 66));
        captions << button->text();
        x += 62;
    }
    QCOMPARE(captions.join('|'), QString("建卡|计次消费|计次查询|会员|充次|计次项目|计次统计|退出计次"));
    // BitBtn3 keeps its caption but is not shown, which is why the row check above skips it.
    QVERIFY(!t.menu->ui->BitBtn3->isVisibleTo(t.menu));
    QCOMPARE(t.menu->ui->BitBtn3->text(), QString("计次退货"));
    QVERIFY(!t.menu->ui->Image1->pixmap().isNull());
    QCOMPARE(t.menu->ui->StatusBar1->findChild<QLabel *>("StatusPanel1")->text(), QString(" 计次卡"));
    QCOMPARE(t.menu->ui->StatusBar1->findChild<QLabel *>("StatusPanel2")->text(), QString(" 墨泉舟会员管理软件"));
}

void TestJiciForm::buttonShowsItsScreen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("screen");
    for (const auto &[button, screen] : Buttons)
        QTest::newRow(button) << button << screen;
}

// Each screen must open non-modal while the menu stays visible, so the operator can have several
// screens open at once.
void TestJiciForm::buttonShowsItsScreen()
{
    QFETCH(QString, button);
    QFETCH(QString, screen);

    MenuFixture t;
    t.click(button);
    QWidget *shown = t.screen(screen);
    QVERIFY(shown->isVisible());
    QVERIFY(!shown->isModal());
    QVERIFY(t.menu->isVisible());
    // A second click brings the open screen forward and keeps it open.
    t.click(button);
    QVERIFY(shown->isVisible());
}

// Opens every listed screen, then presses BitBtn9. Only the menu should hide; the screens and the
// main window stay up.
void TestJiciForm::closingTheMenuLeavesTheScreensOpen()
{
    MenuFixture t;
    for (const auto &[button, screen] : Buttons)
        t.click(button);
    t.click("BitBtn9");

    QVERIFY(!t.menu->isVisible());
    for (const auto &[button, screen] : Buttons)
        QVERIFY2(t.screen(screen)->isVisible(), screen);
    QVERIFY(t.f.registry().Main->isVisible());
}

// The hidden button is still wired up: clicking it in code shows the return screen.
void TestJiciForm::hiddenReturnButtonStillShowsTheReturn()
{
    MenuFixture t;
    t.click("BitBtn3");
    QVERIFY(t.screen("FrmCardCountReturn")->isVisible());
}

void TestJiciForm::mainWindowEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("screen");
    QTest::newRow("count-card button") << "BtnLocked" << "JiciForm";
    QTest::newRow("statistics menu entry") << "N12" << "FrmCardCountStatics";
    QTest::newRow("return menu entry") << "N14" << "FrmCardCountReturn";
}

// Looks the entry up as a tool button first and otherwise as an action. BtnLocked is clicked; N12
// and N14 are triggered.
void TestJiciForm::mainWindowEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, screen);

    ProgramFixture f;
    f.signIn();
    TMain *main = f.registry().Main;
    if (auto *button = main->findChild<QToolButton *>(entry))
        button->click();
    else
        main->findChild<QAction *>(entry)->trigger();
    QWidget *shown = f.registry().byName(screen);
    QVERIFY(shown->isVisible());
    QVERIFY(!shown->isModal());
}

// After sign-in, the N6 menu and every listed action must be enabled. QVERIFY2 names the entry
// that fails.
void TestJiciForm::everyCountCardEntryEnabled()
{
    ProgramFixture f;
    f.signIn();
    TMain *main = f.registry().Main;
    QVERIFY(main->findChild<QToolButton *>("BtnLocked")->isEnabled());
    QVERIFY(main->findChild<QMenu *>("N6")->isEnabled());
    for (const char *entry : {"N7", "N8", "N9", "N11", "N12", "N14"})
        QVERIFY2(main->findChild<QAction *>(entry)->isEnabled(), entry);
}

// QTEST_MAIN creates the application and runs each private slot as a test. Slots with a _data
// companion run once per data row.
QTEST_MAIN(TestJiciForm)
#include "tst_jiciform.moc"
