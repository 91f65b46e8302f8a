// The member inquiry on a fresh database file: card and name searches, refusals that keep the
// page, matches and sales with their lines, clicks in the grids, the editor with a changed
// card, and the sale screen's purchase history.
#include "app/Main.h"
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "members/ViewForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/Ui.h"
#include "sales/SaleForm.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_LoginForm.h"
#include "ui_SaleForm.h"
#include "ui_ViewForm.h"

#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

namespace {

// U+2019, the typographic right single quote; apostropheInCard stores it in a card and a name,
// then searches with a plain ASCII apostrophe and expects the stored value to be found.
const QString Apostrophe = QString(QChar(0x2019));

// Stores a member with a distinct value in every shown field so each label can be checked on its
// own, for example the padded " 大专 " that should show trimmed. A stop of 0 shows as "已启用" and 1 as
// "已锁定". Returns the member's key, which the grids show as 序号.
int addMember(ProgramFixture &f, const QString &card, const QString &name, int stop = 0)
{
    return f.database().addMember(card, {{"User_Name", name}, {"User_Sex", "男"}, {"User_Brithday", "1990-2-3"},
                                         {"User_Num", 42}, {"User_MoneyAll", 1200.5}, {"User_ChuZhi", 88},
                                         {"User_Wenhua", " 大专 "}, {"User_Size", "L"}, {"User_LikeColor", "蓝"},
                                         {"User_Yaowei", "2尺4"}, {"User_InputDate", "2024-05-06 07:08:09"},
                                         {"User_Tel", "0571"}, {"User_Mobi", "138"}, {"User_Address", "上海"},
                                         {"User_Date", "2030-01-01"}, {"User_Stop", stop}, {"User_Other", "备注一"},
                                         {"User_Date", "2030-01-01"}});
}

// A sale of the member with lines of (name, price, quantity); returns its key.
int addSale(ProgramFixture &f, int member, const QString &date, const QList<QPair<QString, int>> &lines)
{
    // Each sale gets PriceAll 100 and JiFenAll 1 whatever its lines are, so the sales grid shows
    // "100" and "1" for every sale.
    f.database().exec(QString("insert into S_Sale (UserID, AdminID, StoreID, PriceAll, JiFenAll, SaleDate) "
                              "values (%1, 1, 1, 100, 1, '%2')").arg(member).arg(date));
    // Reads back the key just inserted as the largest SaleID. Sales added one after another get
    // consecutive keys, which is why a test can expect newest - 1 for the sale before.
    const int sale = f.database().count("select max(SaleID) from S_Sale");
    // Each line costs 100, sells at 90.5 and earns 2 points per unit. For quantity 2, for example,
    // the lines grid totals 181 and 4.
    for (const auto &[name, quantity] : lines)
        f.database().exec(QString("insert into S_SaleDetail (SaleID, UserID, ProName, ProPrice, ProSalePrice, "
                                  "ProJifen, ProShuliang) values (%1, %2, '%3', 100, 90.5, 2, %4)")
                              .arg(sale).arg(member).arg(name).arg(quantity));
    return sale;
}

// Signs in first so the registry's inquiry has a session. A window that never becomes active only
// logs a warning: QVERIFY returns void, which cannot compile in a helper that returns a pointer.
TViewForm *openInquiry(ProgramFixture &f)
{
    f.signIn();
    TViewForm *view = f.registry().ViewForm;
    view->show();
    view->activateWindow();
    if (!QTest::qWaitForWindowActive(view))
        qWarning("the inquiry did not become active");
    return view;
}

void searchCard(TViewForm *view, const QString &card)
{
    // Clicking the search button runs the same path as a user pressing it; the typed text is taken
    // as is, spaces included.
    view->ui->Edit1->setText(card);
    view->ui->BitBtn3->click();
}

void searchName(TViewForm *view, const QString &name)
{
    view->ui->Edit2->setText(name);
    view->ui->BitBtn4->click();
}

// Real input through the window system, which drops whatever a modal window blocks.
void clickThroughWindow(QWidget *control)
{
    // Input must reach the top-level QWindow rather than the widget so Qt applies modal blocking;
    // the point is the control's centre in window coordinates.
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
}

void typeThroughWindow(QWidget *window, const QByteArray &keys)
{
    // Sends each character to the window, which passes it to whichever widget has focus, so the
    // focus must already sit in the intended edit.
    for (const char key : keys)
        QTest::keyClick(window->windowHandle(), key);
}

} // namespace

// Each slot builds its own ProgramFixture, so a fresh database file and registry start every case.
class TestViewForm : public QObject {
    Q_OBJECT

private slots:
    void showEmptiesPage();
    void cardSearchShowsMemberSalesAndLines();
    void lockState_data();
    void lockState();
    void nameSearchListsEveryMatch();
    void refusalsKeepThePage_data();
    void refusalsKeepThePage();
    void apostropheInCard();
    void memberWithoutSales();
    void gridClicks();
    void enterRunsTheSearchOfItsEdit();
    void editorChangesCard();
    void modifyWithoutMemberDoesNothing();
    void saleScreenHistory();
    void saleScreenHistoryUnknownCard();
    void historyOverModalSaleScreen_data();
    void historyOverModalSaleScreen();
    void mainWindowOpensIt();
};

void TestViewForm::showEmptiesPage()
{
    ProgramFixture f;
    addMember(f, "C001", "张三");
    // Searching first fills the page, so emptying it on a later show can be seen.
    TViewForm *view = openInquiry(f);
    searchCard(view, "C001");
    view->ui->chk_ExcelAll->setChecked(true);
    view->ui->lbl_ExcelFlag->setText("1");
    // Closing and showing again has to clear labels, grids and the export state while keeping the
    // grid column titles and the fixed label captions.
    view->close();
    view->show();
    QCOMPARE(view->windowTitle(), QStringLiteral("查询"));
    QCOMPARE(view->ui->LUserCard->text(), QString());
    QCOMPARE(view->ui->LUserOther->toPlainText(), QString());
    QCOMPARE(view->ui->lblCardLocked->text(), QString());
    QCOMPARE(view->DataSource1->rowCount(), 0);
    QCOMPARE(view->DataSource2->rowCount(), 0);
    QCOMPARE(view->DataSource3->rowCount(), 0);
    QCOMPARE(view->DataSource1->titles(), QStringList({"序号", "姓名", "积分", "消费额", "消费时间", "店名", "操作员"}));
    QCOMPARE(view->ui->lbl_ExcelFlag->text(), QStringLiteral("0"));
    QVERIFY(!view->ui->chk_ExcelAll->isChecked());
    QCOMPARE(view->ui->Label8->text(), QStringLiteral("爱好颜色："));
    QCOMPARE(view->ui->Label28->text(), QStringLiteral("码号："));
    QCOMPARE(view->ui->Label14->text(), QStringLiteral("腰围："));
}

void TestViewForm::cardSearchShowsMemberSalesAndLines()
{
    ProgramFixture f;
    const int member = addMember(f, "C001", "张三");
    addSale(f, member, "2026-01-01 10:00:00", {{"旧衫", 1}});
    const int newest = addSale(f, member, "2026-02-01 10:00:00", {{"裙子", 2}, {"退货", -1}});
    TViewForm *view = openInquiry(f);
    // Leftover text in the name edit must not affect a card search, and both edits must end up
    // empty afterwards.
    view->ui->Edit2->setText("残留");
    // The padded card must still match "C001", so the search trims what was typed.
    searchCard(view, " C001 ");
    const QStringList labels = {view->ui->LUserCard->text(),     view->ui->LUserName->text(),
                                view->ui->LUserSex->text(),      view->ui->LUserBrithday->text(),
                                view->ui->LUserNum->text(),      view->ui->LUserMoneyAll->text(),
                                view->ui->LUserWork->text(),     view->ui->LUserWenhua->text(),
                                view->ui->LUserSize->text(),     view->ui->LUserLikeColor->text(),
                                view->ui->LUserYaowei->text(),   view->ui->LUserInputDate->text(),
                                view->ui->LUserTel->text(),      view->ui->LUserMobi->text(),
                                view->ui->LUserAddress->text(),  view->ui->lblUserDate->text(),
                                view->ui->lblCardLocked->text(), view->ui->LUserOther->toPlainText()};
    // The 88 stored as User_ChuZhi appears in LUserWork, and " 大专 " appears trimmed to "大专".
    QCOMPARE(labels, QStringList({"C001", "张三", "男", "1990-2-3", "42", "1200.5", "88", "大专", "L", "蓝", "2尺4",
                                  "2024-05-06 07:08:09", "0571", "138", "上海", "2030-01-01", "已启用", "备注一"}));
    QCOMPARE(view->ui->Edit1->text(), QString());
    QCOMPARE(view->ui->Edit2->text(), QString());
    QCOMPARE(view->DataSource3->titles(), QStringList({"序号", "卡号", "姓名", "储值金额", "性别"}));
    // A card search shows five columns, including the stored value 88, while a name search shows
    // four.
    QCOMPARE(rowTexts(view->DataSource3, 0), QStringList({QString::number(member), "C001", "张三", "88", "男"}));
    // Sales are listed newest first, so the keys read newest, then newest - 1.
    QCOMPARE(columnTexts(view->DataSource1, 0), QStringList({QString::number(newest), QString::number(newest - 1)}));
    // "1" and "100" are the fixed JiFenAll and PriceAll from addSale, and "本店" and "qorvu" are
    // what the grid shows for StoreID 1 and AdminID 1.
    QCOMPARE(rowTexts(view->DataSource1, 0), QStringList({QString::number(newest), "张三", "1", "100",
                                                          "2026-02-01 10:00:00", "本店", "qorvu"}));
    // Only the two lines of the selected newest sale appear; the older sale's 旧衫 line does not.
    QCOMPARE(view->DataSource2->rowCount(), 2);
    // Newest line first; a return line shows positive totals.
    QCOMPARE(rowTexts(view->DataSource2, 0).mid(1, 9),
             QStringList({QString::number(newest), "退货", "100", "90.5", "2", "-1", "90.5", "2"}) << QString());
    // The 裙子 line has quantity 2: 90.5 × 2 = 181 and 2 × 2 = 4.
    QCOMPARE(rowTexts(view->DataSource2, 1).mid(7, 2), QStringList({"181", "4"}));
    QCOMPARE(view->ui->DBGrid2->columnWidth(2), 150);
}

void TestViewForm::lockState_data()
{
    QTest::addColumn<int>("stop");
    QTest::addColumn<QString>("shown");
    // Each row stores the stop flag and expects the lock label text it should produce.
    QTest::newRow("locked") << 1 << "已锁定";
    QTest::newRow("open") << 0 << "已启用";
}

void TestViewForm::lockState()
{
    QFETCH(int, stop);
    QFETCH(QString, shown);
    ProgramFixture f;
    addMember(f, "C001", "张三", stop);
    TViewForm *view = openInquiry(f);
    searchCard(view, "C001");
    QCOMPARE(view->ui->lblCardLocked->text(), shown);
}

void TestViewForm::nameSearchListsEveryMatch()
{
    ProgramFixture f;
    const int first = addMember(f, "C001", "王小明");
    addMember(f, "C002", "李四");
    // "小明" is a substring of both 王小明 and 小明 but not of 李四, so exactly these two members match.
    const int newest = addMember(f, "C003", "小明");
    addSale(f, first, "2026-01-01 10:00:00", {{"帽子", 1}});
    TViewForm *view = openInquiry(f);
    searchName(view, "小明");
    QCOMPARE(view->DataSource3->titles(), QStringList({"序号", "卡号", "姓名", "性别"}));
    // Matches are listed newest first, and the first match, C003, fills the page by itself.
    QCOMPARE(columnTexts(view->DataSource3, 1), QStringList({"C003", "C001"}));
    QCOMPARE(view->DataSource3->text(0, 0), QString::number(newest));
    QCOMPARE(view->ui->LUserCard->text(), QStringLiteral("C003"));
    // C003 has no sales, so the sales grid stays empty until the other match is chosen.
    QCOMPARE(view->DataSource1->rowCount(), 0);
    // A click on the other match shows it with its sales.
    view->DBGrid3OnCellClick(1);
    QCOMPARE(view->ui->LUserCard->text(), QStringLiteral("C001"));
    QCOMPARE(view->DataSource1->rowCount(), 1);
    QCOMPARE(view->DataSource2->text(0, 2), QStringLiteral("帽子"));
}

void TestViewForm::refusalsKeepThePage_data()
{
    QTest::addColumn<bool>("byCard");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Whitespace alone counts as an empty card, which matches the trimming of typed cards.
    QTest::newRow("card empty") << true << "  " << "请输入卡号!";
    QTest::newRow("card unknown") << true << "C404" << "没有查到此卡号!";
    QTest::newRow("name empty") << false << "" << "请输入用户姓名！";
    QTest::newRow("name unknown") << false << "无名" << "没有查到此用户！";
}

void TestViewForm::refusalsKeepThePage()
{
    QFETCH(bool, byCard);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ProgramFixture f;
    addMember(f, "C001", "张三");
    TViewForm *view = openInquiry(f);
    // A successful search comes first so there is a shown page whose survival can be checked.
    searchCard(view, "C001");
    // Captures the texts of message boxes shown from here on instead of letting them block.
    ui::MessageScript shown;
    byCard ? searchCard(view, typed) : searchName(view, typed);
    QCOMPARE(shown.texts(), QStringList({message}));
    // After a refusal, focus goes back to the edit whose search failed.
    QCOMPARE(focusedName(view), byCard ? QStringLiteral("Edit1") : QStringLiteral("Edit2"));
    QCOMPARE(view->ui->LUserCard->text(), QStringLiteral("C001"));
    QCOMPARE(view->DataSource3->rowCount(), 1);
}

void TestViewForm::apostropheInCard()
{
    ProgramFixture f;
    addMember(f, "A" + Apostrophe + "B", "O" + Apostrophe + "Neil");
    TViewForm *view = openInquiry(f);
    ui::MessageScript shown;
    // The ASCII apostrophe typed here must find the card stored with U+2019.
    searchCard(view, "A'B");
    QCOMPARE(view->ui->LUserCard->text(), "A" + Apostrophe + "B");
    // A partial name with the same quote difference must also match, and neither search may raise
    // a message.
    searchName(view, "O'Ne");
    QCOMPARE(shown.texts(), QStringList());
    QCOMPARE(view->DataSource3->rowCount(), 1);
}

void TestViewForm::memberWithoutSales()
{
    ProgramFixture f;
    const int other = addMember(f, "C001", "张三");
    addMember(f, "C002", "李四");
    addSale(f, other, "2026-01-01 10:00:00", {{"帽子", 1}});
    TViewForm *view = openInquiry(f);
    // A search with sales comes first so the test can show that the next search clears them.
    searchCard(view, "C001");
    QCOMPARE(view->DataSource1->rowCount(), 1);
    searchCard(view, "C002");
    QCOMPARE(view->DataSource1->rowCount(), 0);
    QCOMPARE(view->DataSource2->rowCount(), 0);
    // Even with no lines, the lines grid keeps all 13 of its columns.
    QCOMPARE(view->DataSource2->columnCount(), 13);
}

void TestViewForm::gridClicks()
{
    ProgramFixture f;
    const int member = addMember(f, "C001", "张三");
    addSale(f, member, "2026-01-01 10:00:00", {{"旧衫", 1}});
    addSale(f, member, "2026-02-01 10:00:00", {{"裙子", 1}});
    TViewForm *view = openInquiry(f);
    searchCard(view, "C001");
    QCOMPARE(view->DataSource2->text(0, 2), QStringLiteral("裙子"));
    // Row 1 is the older sale because sales are listed newest first; a real mouse click on it goes
    // through the grid's own click handling.
    const QRect older = view->ui->DBGrid1->visualRect(view->DataSource1->index(1, 0));
    QTest::mouseClick(view->ui->DBGrid1->viewport(), Qt::LeftButton, {}, older.center());
    // The lines grid now shows the older sale's line instead of the newest one's.
    QCOMPARE(view->DataSource2->text(0, 2), QStringLiteral("旧衫"));
}

void TestViewForm::enterRunsTheSearchOfItsEdit()
{
    ProgramFixture f;
    addMember(f, "C001", "张三");
    addMember(f, "C002", "Lisi");
    TViewForm *view = openInquiry(f);
    QTest::keyClicks(view->ui->Edit1, "C001");
    // Return in the card edit runs the card search.
    QTest::keyClick(view->ui->Edit1, Qt::Key_Return);
    QCOMPARE(view->ui->LUserName->text(), QStringLiteral("张三"));
    // The mouse click moves focus to Edit2 as a user would, before Return runs the name search.
    QTest::mouseClick(view->ui->Edit2, Qt::LeftButton);
    // "Li" is a prefix of Lisi only, so the name search finds one member.
    QTest::keyClicks(view->ui->Edit2, "Li");
    QTest::keyClick(view->ui->Edit2, Qt::Key_Return);
    QCOMPARE(view->ui->LUserName->text(), QStringLiteral("Lisi"));
}

void TestViewForm::editorChangesCard()
{
    ProgramFixture f;
    const int member = addMember(f, "C001", "张三");
    TViewForm *view = openInquiry(f);
    searchCard(view, "C001");
    // The script runs while the editor is open and changes both the card and the name in the
    // database.
    ui::ModalScript modal([&f](QWidget *) {
        f.database().exec("update User_Info set User_Card = 'C777', User_Name = '张叁' where User_Card = 'C001'");
    });
    // The view must reload by the member's key: searching again by "C001" would no longer find
    // anything once the card is C777.
    view->ui->btnModify->click();
    QCOMPARE(modal.opened(), QStringList({"ModiMemberInfo"}));
    // The member key is passed through the login form's MyUserID label, which is where the editor
    // gets it from.
    QCOMPARE(f.registry().LoginForm->ui->MyUserID->text(), QString::number(member));
    QCOMPARE(view->ui->LUserCard->text(), QStringLiteral("C777"));
    QCOMPARE(view->ui->LUserName->text(), QStringLiteral("张叁"));
}

void TestViewForm::modifyWithoutMemberDoesNothing()
{
    ProgramFixture f;
    TViewForm *view = openInquiry(f);
    ui::ModalScript modal;
    // With no member shown, the button opens no editor at all.
    view->ui->btnModify->click();
    QCOMPARE(modal.opened(), QStringList());
}

void TestViewForm::saleScreenHistory()
{
    ProgramFixture f;
    addMember(f, "C001", "张三");
    // Moves the card's date far into the future so the sale screen accepts the card.
    f.database().exec("update User_Info set User_Date = '2999-01-01'");
    TSaleForm *sale = openSale(f);
    acceptCard(sale, "C001");
    // The history button opens the inquiry already searched for the sale screen's card.
    sale->ui->BtnView->click();
    TViewForm *view = f.registry().ViewForm;
    QVERIFY(view->isVisible());
    QCOMPARE(view->ui->LUserCard->text(), QStringLiteral("C001"));
    QCOMPARE(view->DataSource3->rowCount(), 1);
}

void TestViewForm::saleScreenHistoryUnknownCard()
{
    ProgramFixture f;
    addMember(f, "C001", "张三");
    TViewForm *view = openInquiry(f);
    searchCard(view, "C001");
    // Closing empties the page, so any member shown after this comes from the sale screen's
    // request.
    view->close();
    TSaleForm *sale = openSale(f);
    // Writes the card straight into the label the history button reads, skipping card acceptance.
    sale->ui->Label16->setText("C404");
    ui::MessageScript shown;
    sale->ui->BtnView->click();
    QCOMPARE(shown.texts(), QStringList({"没有查到此卡号!"}));
    // The failed lookup raises the card refusal and leaves the inquiry without a member.
    QCOMPARE(view->ui->LUserCard->text(), QString());
}

void TestViewForm::historyOverModalSaleScreen_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("cardEdit");
    QTest::addColumn<QString>("historyButton");
    QTest::addColumn<bool>("modal");
    // SaoMaYes selects which sale screen BtnConsume opens. The columns name that screen, its card
    // edit and its history button, and say whether it runs modally.
    QTest::newRow("free entry") << "0" << "SaleForm" << "UserCard" << "BtnView" << false;
    QTest::newRow("scanned goods") << "1" << "Sale3Form" << "UserCard" << "BitBtn1" << true;
    QTest::newRow("retail bill") << "2" << "FrmRetailInputBill" << "edt_CardNo" << "BtnView" << true;
    QTest::newRow("catalogue") << "3" << "FrmThirdModel" << "edt_CardNo" << "BtnView" << true;
}

void TestViewForm::historyOverModalSaleScreen()
{
    QFETCH(QString, mode);
    QFETCH(QString, screen);
    QFETCH(QString, cardEdit);
    QFETCH(QString, historyButton);
    QFETCH(bool, modal);
    ProgramFixture f;
    addMember(f, "C001", "张三");
    addMember(f, "C002", "李四");
    f.database().exec("update User_Info set User_Date = '2999-01-01'");
    // The mode is set before signing in, and BtnConsume later opens the matching screen.
    f.database().exec("update DataSeting set SaoMaYes = '" + mode + "'");
    f.signIn();
    ui::MessageScript messages;
    TViewForm *view = f.registry().ViewForm;
    QWidget *sale = f.registry().byName(screen);
    bool checked = false;
    // Queued to run once the sale screen is open, because a modal screen's loop blocks the click
    // below until that screen closes.
    QTimer::singleShot(0, [&] {
        // However a check ends, the sale screen closes so its modal loop returns.
        const auto closeSale = qScopeGuard([sale] { sale->close(); });
        QVERIFY(QTest::qWaitForWindowActive(sale));
        QCOMPARE(QApplication::activeModalWidget(), modal ? sale : nullptr);
        auto *card = sale->findChild<QLineEdit *>(cardEdit);
        card->setFocus();
        card->setText("C001");
        // Return accepts the typed card before the history button asks for its history.
        QTest::keyClick(sale->windowHandle(), Qt::Key_Return);
        // Real window input shows that the history button works even while the screen is modal.
        clickThroughWindow(sale->findChild<QPushButton *>(historyButton));

        QVERIFY(view->isVisible());
        QCOMPARE(view->ui->LUserCard->text(), QStringLiteral("C001"));
        // The inquiry must be active above the sale screen while that screen stays the active
        // modal widget.
        QCOMPARE(QApplication::activeWindow(), view);
        QCOMPARE(QApplication::activeModalWidget(), modal ? sale : nullptr);
        clickThroughWindow(view->ui->Edit1);
        // Ctrl+A selects the card left from the first search so the typed card replaces it.
        QTest::keyClick(view->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        typeThroughWindow(view, "C002");
        QTest::keyClick(view->windowHandle(), Qt::Key_Return);
        QCOMPARE(view->ui->LUserName->text(), QStringLiteral("李四"));
        // Closing the inquiry must leave the sale screen open behind it.
        clickThroughWindow(view->ui->btnClose);
        QVERIFY(!view->isVisible());
        QVERIFY(sale->isVisible());
        checked = true;
    });
    f.registry().Main->findChild<QToolButton *>("BtnConsume")->click();
    QTRY_VERIFY(checked);
    // No message box may appear anywhere in the round trip.
    QVERIFY(messages.texts().isEmpty());
    // Shown from the main window afterwards, the inquiry is a window of its own again.
    f.registry().Main->findChild<QToolButton *>("BtnQuery")->click();
    // When the main window shows the inquiry later, it must not stay attached to the sale screen
    // it was last shown over.
    QCOMPARE(view->windowHandle()->transientParent(), nullptr);
}

void TestViewForm::mainWindowOpensIt()
{
    ProgramFixture f;
    f.signIn();
    f.registry().Main->findChild<QToolButton *>("BtnQuery")->click();
    QVERIFY(f.registry().ViewForm->isVisible());
    // Opened from the main window, the inquiry starts with focus in the card edit.
    QCOMPARE(focusedName(f.registry().ViewForm), QStringLiteral("Edit1"));
}

QTEST_MAIN(TestViewForm)
#include "tst_viewform.moc"
