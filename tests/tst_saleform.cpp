// The free-entry sale screen driven through its controls on a fresh database file: card checks,
// discounted prices and points, basket lines in S_Order, totals, deleting, giving up, closing.
#include "app/Registry.h"
#include "core/LoginForm.h"
#include "core/Settings.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/SaleForm.h"
#include "sales/SaleReturn.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmSaleReturn.h"
#include "ui_SaleForm.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <functional>

namespace {

// The card number that every single-member test registers and types. Tests that need more than one
// member use their own numbers next to it.
const QString Card = QStringLiteral("C001");
// This is the exact refusal text for a card password. It is compared whole against the captured
// message texts, so a change of wording on the screen has to be made here as well.
const QString CardPwdMessage = QStringLiteral("录入的卡密码不正确, 请重新录入!");

// Gives a timestamp to the second on a 24-hour clock. It is used for expiry values that carry a
// time of day, such as now plus one hour in the "expiring later today" row.
QString dateTimeText(const QDateTime &moment) { return moment.toString("yyyy-MM-dd hh:mm:ss"); }

// Registers a member with a fixed name, stored value, points, total spent and phone. Only the
// card, expiry, lock flag and card password vary. It returns the new member id, which tests
// compare with CurUserID and with S_Sale rows. The default expiry lies far ahead, so the date
// check passes unless a row overrides it.
int addMember(ProgramFixture &f, const QString &card, const QString &expiry = "2999-01-01",
              int stop = 0, const QString &password = {})
{
    // The stored value 88.5, points 120 and phone are what cardChecks reads back in Label20,
    // Label21 and Label27. User_MoneyAll 1000 is the base that a payment adds to and a return
    // takes back.
    return f.database().addMember(card, {{"User_Name", "王芳"}, {"User_Sex", "女"}, {"User_Date", expiry},
                                         {"User_Stop", stop}, {"User_CardPWD", password}, {"User_ChuZhi", 88.5},
                                         {"User_Num", 120}, {"User_MoneyAll", 1000}, {"User_Tel", "0571-1234"}});
}

// Answers the card password prompt by its controls: "confirm" with a typed text, or "cancel".
void answerPrompt(QWidget *prompt, const QString &action, const QString &typed)
{
    // Any action other than "confirm", the empty one included, presses btnClose. So a prompt that
    // opens is always dismissed and never waits for input.
    if (action == "confirm") {
        // This relies on the prompt having children named edtCardPwd and btnOk. The text is set
        // directly rather than typed, so no key filter on the password edit is involved.
        prompt->findChild<QLineEdit *>("edtCardPwd")->setText(typed);
        prompt->findChild<QPushButton *>("btnOk")->click();
    } else {
        prompt->findChild<QPushButton *>("btnClose")->click();
    }
}

// Answers the payment dialog by paying the given cash and pressing OK.
std::function<void(QWidget *)> payingCash(const QString &cash)
{
    // The lambda holds its own copy of cash. It stays usable after payingCash returns, when
    // ui::ModalScript calls it for the dialog.
    return [cash](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("edt_Cash")->setText(cash);
        dialog->findChild<QPushButton *>("BtnOk")->click();
    };
}

// The window comes to the front as the window manager brings it when the window above closes.
void bringToFront(QWidget *window)
{
    // activateWindow only asks for activation, and qWaitForWindowActive waits for the window
    // system to grant it. A failure only warns, so the slot carries on and its later focus checks
    // report the problem.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qWarning("%s did not become active", qPrintable(window->objectName()));
}

// Keys as the operator types them: into whatever holds the focus of the window; a Chinese
// character arrives as the input method sends it, a key event carrying the character.
void typeInto(QWidget *window, const QString &text)
{
    // Goes through the text one UTF-16 unit at a time. Units below 128 are sent as real key
    // clicks, so Enter handling, key filters and default buttons see ordinary keys.
    for (const QChar character : text) {
        if (character.unicode() < 128) {
            QTest::keyClick(window->focusWidget(), character.toLatin1());
            continue;
        }
        // Key code 0 with the character as the event text: the focused edit inserts the text,
        // which is how the Chinese product names reach the name edit.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(window->focusWidget(), &press);
    }
}

// A discount rate picked from its list, as the operator picks it.
void chooseDiscount(TSaleForm *sale, const QString &rate)
{
    // findText gives -1 for a rate that is not listed, and setCurrentIndex(-1) then leaves nothing
    // chosen. activated is emitted by hand because setCurrentIndex alone does not send it, and
    // activated is the signal an operator's pick sends.
    const int index = sale->ui->ComboBox5->findText(rate);
    sale->ui->ComboBox5->setCurrentIndex(index);
    emit sale->ui->ComboBox5->activated(index);
}

// Return goes to whatever holds focus, so the button it fires depends on which button is the
// default at that moment; enterKeysFollowDefaultButton pins this down.
void pressEnter(QWidget *window) { QTest::keyClick(window->focusWidget(), Qt::Key_Return); }

// The payment as the operator makes it: the amount typed over the selected "0", Enter to reach
// OK, Enter on OK.
void payWithKeys(QWidget *dialog, const QString &cash)
{
    // The dialog must be active first, because typeInto sends every key to the window's
    // focusWidget.
    bringToFront(dialog);
    typeInto(dialog, cash);
    pressEnter(dialog);
    pressEnter(dialog);
}

// With 销售金额修改 on: the card and a line typed with the keys, its discounted price typed over
// the computed one; Enter adds the line.
void typeLineWithSalePrice(TSaleForm *sale, const QString &salePrice, const QString &quantity)
{
    // The sale window must be active so that focusWidget names one of its controls and not one
    // left over from another window.
    bringToFront(sale);
    // The card followed by Enter accepts it through the default button. After that, Enter adds a
    // line instead.
    typeInto(sale, Card);
    pressEnter(sale);
    // Focus is set on each field directly rather than by tabbing, so the text lands in the
    // intended edit whatever the tab order.
    sale->ui->EditProName->setFocus();
    typeInto(sale, "衬衫");
    sale->ui->EditProPrice->setFocus();
    typeInto(sale, "10");
    sale->ui->EditProSalePrice->setFocus();
    // Ctrl+A selects the computed discounted price, so the typed value replaces it instead of
    // being appended to it.
    QTest::keyClick(sale->ui->EditProSalePrice, Qt::Key_A, Qt::ControlModifier);
    typeInto(sale, salePrice);
    sale->ui->EditProShuliang->setFocus();
    // Selects whatever quantity stands there, the default "1" or a blank left by a payment, so the
    // typed quantity is taken whole.
    QTest::keyClick(sale->ui->EditProShuliang, Qt::Key_A, Qt::ControlModifier);
    typeInto(sale, quantity);
    // Enter here reaches the add-line button, because accepting the card made it the default.
    pressEnter(sale);
}

// The member's one sale line returned on the return screen, as the operator picks it.
void returnOnlyLine(ProgramFixture &f)
{
    TFrmSaleReturn *screen = f.registry().FrmSaleReturn;
    screen->show();
    // Looks up the member's sales by the same card the sale used.
    screen->ui->edt_CardNo->setText(Card);
    screen->ui->btnOk->click();
    // Row 0 is the only row: every caller has sold exactly one line to this member.
    screen->ui->DBGrid1->setCurrentIndex(screen->DataSource1->index(0, 0));
    screen->ui->btnReturn->click();
}

} // namespace

// Each slot creates its own ProgramFixture, and each _data slot feeds its rows to the slot of the
// same name. QTest runs the slots in the order they are declared here.
class TestSaleForm : public QObject {
    Q_OBJECT

private slots:
    void operatorServesCustomersOneAfterAnother();
    void computedDiscountedPriceIsNotCut();
    void typedPriceFinerThanCentsIsRefused_data();
    void typedPriceFinerThanCentsIsRefused();
    void priceFinerThanCentsIsRefusedAsThePrice_data();
    void priceFinerThanCentsIsRefusedAsThePrice();
    void basketLineFinerThanCentsIsNotPaid();
    void saleInCentsAddsUpThroughItsReturn_data();
    void saleInCentsAddsUpThroughItsReturn();
    void cardChecks_data();
    void cardChecks();
    void wrongPasswordKeepsEarlierMember();
    void missingPromptRefuses();
    void showFillsListsAndSettings();
    void discountedPriceAndPoints_data();
    void discountedPriceAndPoints();
    void discountChoiceRecomputes();
    void priceKeyFilter();
    void addedLineColumns();
    void lineTotals_data();
    void lineTotals();
    void lineRefusals_data();
    void lineRefusals();
    void unknownNamesGiveKeyZero();
    void enterKeysFollowDefaultButton();
    void deleteLine();
    void giveUp();
    void payOpensDialogOnlyForBasket();
    void payingPostsAndResets();
    void anotherCardShowsItsOwnBasket();
    void payingAfterCardChangePostsOnlyThatMember();
    void nextSaleAfterPostingWaitsForADiscount();
    void historyNeedsMember();
    void resetAfterPosting();
    void closingDeletesBasket();
    void closeBusinessFormsDeletesBasket();
};

void TestSaleForm::cardChecks_data()
{
    // Columns: the typed card, expiry, lock flag, password switch (FEnabledCard), stored password,
    // stale prompt answer, prompt action (empty means no prompt is expected), text typed at the
    // prompt, expected message, and what the card edit holds afterwards.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("passwordOn");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QString>("earlierAnswer");   // left in lbl_CardPwd by an earlier prompt
    QTest::addColumn<QString>("promptAction");
    QTest::addColumn<QString>("promptTyped");
    QTest::addColumn<QString>("message");         // empty: accepted
    QTest::addColumn<QString>("cardEditAfter");

    // The dates are taken relative to the moment the data is built, so the expiry rows hold on any
    // day.
    const QDateTime now = QDateTime::currentDateTime();
    const QString tomorrow = rtl::dateToStr(now.date().addDays(1));
    const QString yesterday = rtl::dateToStr(now.date().addDays(-1));
    // One hour ahead. Run within an hour of midnight this falls on the next day, and the row
    // expects acceptance either way.
    const QString later = dateTimeText(now.addSecs(3600));
    const QString locked = QStringLiteral("该用户已被锁定!");
    const QString expired = QStringLiteral("该卡已过期!");

    QTest::newRow("valid card") << Card << tomorrow << 0 << 0 << "" << "" << "" << "" << "" << "";
    // "  C001 " is accepted as C001. An empty cardEditAfter shows that the edit is cleared once a
    // card is accepted.
    QTest::newRow("blanks trimmed") << "  C001 " << tomorrow << 0 << 0 << "" << "" << "" << "" << ""
                                    << "";
    // A card of blanks only is refused before any lookup, and the edit keeps the three blanks.
    QTest::newRow("empty card") << "   " << tomorrow << 0 << 0 << "" << "" << "" << ""
                                << "卡号不能为空!" << "   ";
    // Unlike a blank card, an unknown card is refused with the edit cleared.
    QTest::newRow("unknown card") << "C999" << tomorrow << 0 << 0 << "" << "" << "" << ""
                                  << "没有找到该用户" << "";
    QTest::newRow("locked") << Card << tomorrow << 1 << 0 << "" << "" << "" << "" << locked << "";
    QTest::newRow("expired yesterday") << Card << yesterday << 0 << 0 << "" << "" << "" << "" << expired
                                       << "";
    // An expiry equal to the current second counts as expired: by the time acceptCard runs, now
    // has reached or passed the stored time, so only a later expiry passes.
    QTest::newRow("expiring at now") << Card << dateTimeText(now) << 0 << 0 << "" << "" << "" << ""
                                     << expired << "";
    QTest::newRow("expiring later today") << Card << later << 0 << 0 << "" << "" << "" << "" << "" << "";
    QTest::newRow("expiring tomorrow") << Card << tomorrow << 0 << 0 << "" << "" << "" << "" << "" << "";
    // The card is both locked and past its expiry, but only the lock message appears, so the lock
    // is checked before the date.
    QTest::newRow("locked before expired") << Card << yesterday << 1 << 0 << "" << "" << "" << "" << locked
                                           << "";
    // " 6688 " matches the stored 6688, so the answer given at the prompt is trimmed before it is
    // compared.
    QTest::newRow("password right") << Card << tomorrow << 0 << 1 << "6688" << "" << "confirm"
                                    << " 6688 " << "" << "";
    // After a wrong password the card stays in the edit, so the operator can press Enter again and
    // retry.
    QTest::newRow("password wrong") << Card << tomorrow << 0 << 1 << "6688" << "" << "confirm" << "6689"
                                    << CardPwdMessage << Card;
    // With the switch off no prompt opens at all, even though the member has a password.
    QTest::newRow("password off ignores it") << Card << tomorrow << 0 << 0 << "6688" << "" << "" << ""
                                             << "" << "";
    QTest::newRow("blank password confirmed") << Card << tomorrow << 0 << 1 << "" << "" << "confirm" << ""
                                              << "" << "";
    // With a blank stored password, confirming a blank answer is accepted, but cancelling is
    // refused even though there is nothing to match.
    QTest::newRow("blank password cancelled") << Card << tomorrow << 0 << 1 << "" << "" << "cancel" << ""
                                              << CardPwdMessage << Card;
    // lbl_CardPwd already holds the right answer, yet cancelling still refuses: a stale answer is
    // not reused.
    QTest::newRow("earlier answer with cancel") << Card << tomorrow << 0 << 1 << "6688" << "6688"
                                                << "cancel" << "" << CardPwdMessage << Card;
    // Confirming an empty entry over a stale right answer is refused, so the new answer replaces
    // the label's text before it is compared.
    QTest::newRow("earlier answer with empty entry") << Card << tomorrow << 0 << 1 << "6688" << "6688"
                                                     << "confirm" << "" << CardPwdMessage << Card;
    // A locked card is refused before any prompt, so no dialog is expected even with the password
    // switch on.
    QTest::newRow("locked card never prompts") << Card << tomorrow << 1 << 1 << "6688" << "" << "" << ""
                                               << locked << "";
}

void TestSaleForm::cardChecks()
{
    QFETCH(QString, typed);
    QFETCH(QString, expiry);
    QFETCH(int, stop);
    QFETCH(int, passwordOn);
    QFETCH(QString, storedPassword);
    QFETCH(QString, earlierAnswer);
    QFETCH(QString, promptAction);
    QFETCH(QString, promptTyped);
    QFETCH(QString, message);
    QFETCH(QString, cardEditAfter);
    ProgramFixture f;
    const int member = addMember(f, Card, expiry, stop, storedPassword);
    TSaleForm *sale = openSale(f);
    // This is set after the screen is open, so the rows pass only if the switch is read when the
    // card is accepted.
    settings().FEnabledCard = passwordOn;
    // Puts a previous answer in the label the prompt answer is kept in, for the two rows that
    // check a stale answer is not reused.
    sale->ui->lbl_CardPwd->setText(earlierAnswer);
    ui::MessageScript messages;
    // The handler answers whichever modal opens with the row's action. opened() then lists the
    // object names of the modals that were opened.
    ui::ModalScript modal([&](QWidget *prompt) { answerPrompt(prompt, promptAction, promptTyped); });

    acceptCard(sale, typed);

    // A prompt is expected exactly when the row names an action for it.
    QCOMPARE(modal.opened(), promptAction.isEmpty() ? QStringList() : QStringList{"FrmCardPwd"});
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(sale->ui->UserCard->text(), cardEditAfter);
    // Accepted: the member's details are shown and focus moves on to the brand list. Refused: they
    // stay empty, no member is current, and focus returns to the card edit.
    if (message.isEmpty()) {
        QCOMPARE(sale->ui->Label16->text(), Card);
        QCOMPARE(sale->ui->Label17->text(), QString("王芳"));
        QCOMPARE(sale->ui->Label20->text(), QString("88.5"));
        QCOMPARE(sale->ui->Label21->text(), QString("120"));
        QCOMPARE(sale->ui->Label27->text(), QString("0571-1234"));
        QCOMPARE(sale->CurUserID, member);
        QCOMPARE(sale->CurUserCard, Card);
        QCOMPARE(focusedName(sale), QString("ComboBox1"));
    } else {
        QVERIFY(sale->ui->Label16->text().isEmpty());
        QCOMPARE(sale->CurUserID, 0);
        QVERIFY(sale->CurUserCard.isEmpty());
        QCOMPARE(focusedName(sale), QString("UserCard"));
    }
}

void TestSaleForm::wrongPasswordKeepsEarlierMember()
{
    ProgramFixture f;
    const int first = addMember(f, "A001");
    addMember(f, "B002", "2999-01-01", 0, "1234");
    TSaleForm *sale = openSale(f);
    ui::MessageScript messages;
    acceptCard(sale, "A001");
    // The switch goes on only after A001 is accepted, so A001 needs no password and B002 does.
    settings().FEnabledCard = 1;
    ui::ModalScript modal([](QWidget *prompt) { answerPrompt(prompt, "confirm", "0000"); });

    acceptCard(sale, "B002");

    // A refused card replaces nothing: B002 stays typed in the edit, but A001 remains the member
    // shown and the current one.
    QCOMPARE(messages.texts(), QStringList{CardPwdMessage});
    QCOMPARE(sale->ui->UserCard->text(), QString("B002"));
    QCOMPARE(sale->ui->Label16->text(), QString("A001"));
    QCOMPARE(sale->CurUserID, first);
    QCOMPARE(sale->CurUserCard, QString("A001"));
}

void TestSaleForm::missingPromptRefuses()
{
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    // The switch is on, so accepting the card needs the prompt.
    settings().FEnabledCard = 1;
    // A build without the prompt: the screen is not found under its name.
    if (QWidget *prompt = f.registry().byName("FrmCardPwd"))
        prompt->setObjectName("FrmCardPwdMissing");
    ui::MessageScript messages;
    // There is no handler here: any modal that did open would show up in opened(), which must stay
    // empty.
    ui::ModalScript modal;
    acceptCard(sale, Card);
    QVERIFY(sale->ui->Label16->text().isEmpty());
    QVERIFY(modal.opened().isEmpty());
    // When the prompt screen cannot be found, the card is refused with this message instead of
    // being accepted without a password.
    QCOMPARE(messages.texts(), QStringList{"此功能在本版本中暂不可用！"});
}

void TestSaleForm::showFillsListsAndSettings()
{
    ProgramFixture f;
    // A visible brand stored with blanks around it and a hidden brand. The list is expected to
    // show the first one trimmed and to leave out the second.
    f.database().exec("insert into SL_Brand (BrandName, BrandShow) values ('  空格牌 ', '1'), ('隐藏牌', '0')");
    // ZhekouSelected ' 1 ', blanks included, still counts as selected, which is why 0.7 is the
    // current rate after show.
    f.database().exec("insert into SL_Zhekou (ZhekouValue, ZhekouSelected) values ('0.7', ' 1 '), "
                      "('0.6', '0')");
    // The test signs in and shows the screen directly instead of calling openSale, so show itself
    // has to fill the lists and read the settings set just before.
    f.signIn();
    // JifenModiYesOrNo 1 leaves the points edit editable. JinEModiYesOrNo 0 makes the discounted
    // price read-only.
    settings().JifenModiYesOrNo = 1;
    settings().JinEModiYesOrNo = 0;
    TSaleForm *sale = f.registry().SaleForm;
    sale->show();

    // The brand list holds the two brands the database starts with, followed by the trimmed new
    // one, and the first entry is chosen.
    QCOMPARE(listEntries(sale->ui->ComboBox1), QStringList({"墨泉舟", "其他品牌", "空格牌"}));
    QCOMPARE(sale->ui->ComboBox1->currentIndex(), 0);
    QCOMPARE(sale->ui->ComboBox2->count(), 5);
    QCOMPARE(sale->ui->ComboBox3->currentText(), QString("店长"));
    QCOMPARE(sale->ui->ComboBox4->currentText(), QString("本店"));
    QCOMPARE(sale->ui->ComboBox5->count(), 7);
    QCOMPARE(sale->ui->ComboBox5->currentText(), QString("0.7"));
    QVERIFY(!sale->ui->EditProJIfen->isReadOnly());
    QVERIFY(sale->ui->EditProSalePrice->isReadOnly());
    QCOMPARE(sale->ui->Label10->text(), QString("爱好颜色："));
    QCOMPARE(sale->ui->Label11->text(), QString("腰围："));
    QCOMPARE(sale->ui->Label12->text(), QString("码号："));
    // The total starts as "0.00" and the quantity as "1". lbl_CardPwdFlag starts as "0", the same
    // value closing leaves it at.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("0.00"));
    QCOMPARE(sale->ui->EditProShuliang->text(), QString("1"));
    QCOMPARE(sale->ui->lbl_CardPwdFlag->text(), QString("0"));
    QCOMPARE(focusedName(sale), QString("UserCard"));
    // With focus on the card edit, BitBtn1 is the default, so Enter there accepts the card.
    QVERIFY(sale->ui->BitBtn1->isDefault());
    QCOMPARE(sale->BasketModel->titles(),
             QStringList({"序号", "类别", "产品", "价格", "打折价", "积分", "数量", "总价格", "总积分", "品牌",
                          "导购", "店名"}));
    // Widths are checked for two columns only, the product name and the store.
    QCOMPARE(sale->ui->DBGrid2->columnWidth(2), 200);
    QCOMPARE(sale->ui->DBGrid2->columnWidth(11), 75);
}

void TestSaleForm::discountedPriceAndPoints_data()
{
    // Columns: the typed price, the one selected rate, FFloatNum places, JifenSeting points per
    // 100, and the expected discounted price and points.
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<int>("places");
    QTest::addColumn<int>("pointsPer100");
    QTest::addColumn<QString>("salePrice");
    QTest::addColumn<QString>("points");

    // 100 × 1 = 100, and points are 100 × 10 / 100 = 10.
    QTest::newRow("100 at 1") << "100" << "1" << 2 << 10 << "100" << "10";
    // 99 × 0.95 = 94.05 kept at two places, and points are 94.05 × 100 / 100 = 94.05, cut down to
    // 94.
    QTest::newRow("99 at 0.95") << "99" << "0.95" << 2 << 100 << "94.05" << "94";
    QTest::newRow("100 at 0.95") << "100" << "0.95" << 2 << 100 << "95" << "95";
    // 1.25 × 0.9 = 1.125 gives 1.12 at two places, 1.1 at one place and 1 at none. Points come
    // from the rounded price and drop to 1.
    QTest::newRow("1.25x0.9 at 2") << "1.25" << "0.9" << 2 << 100 << "1.12" << "1";
    QTest::newRow("1.25x0.9 at 1") << "1.25" << "0.9" << 1 << 100 << "1.1" << "1";
    QTest::newRow("1.25x0.9 at 0") << "1.25" << "0.9" << 0 << 100 << "1" << "1";
    // 1.5 × 0.95 = 1.425 gives 1.42, 1.4 and 1 at two, one and no places.
    QTest::newRow("1.5x0.95 at 2") << "1.5" << "0.95" << 2 << 100 << "1.42" << "1";
    QTest::newRow("1.5x0.95 at 1") << "1.5" << "0.95" << 1 << 100 << "1.4" << "1";
    QTest::newRow("1.5x0.95 at 0") << "1.5" << "0.95" << 0 << 100 << "1" << "1";
    // 25 × 0.9 = 22.5 becomes 22, while 35 × 0.9 = 31.5 becomes 32: a half goes to the even
    // neighbour.
    QTest::newRow("22.5 to even below") << "25" << "0.9" << 0 << 100 << "22" << "22";
    QTest::newRow("31.5 to even above") << "35" << "0.9" << 0 << 100 << "32" << "32";
    QTest::newRow("29 at 100 per 100") << "29" << "1" << 2 << 100 << "29" << "29";
    // 99 at 10 points per 100 is 9.9 points, cut down to 9 rather than rounded to 10.
    QTest::newRow("points truncated") << "99" << "1" << 2 << 10 << "99" << "9";
    QTest::newRow("fraction of a point dropped") << "57" << "1" << 2 << 1 << "57" << "0";
    // 99.99 at 1 point per 100 is 0.9999, still below one point, so 0.
    QTest::newRow("no points below 100") << "99.99" << "1" << 2 << 1 << "99.99" << "0";
    // Places stored outside 0 to 2 (saved before the settings screen checked them) still price
    // in cents.
    QTest::newRow("four places read as two") << "1.2345" << "1" << 4 << 100 << "1.23" << "1";
    // 99 × 0.8888 = 87.9912, priced at two places as 87.99, with 87 points.
    QTest::newRow("nine places read as two") << "99" << "0.8888" << 9 << 100 << "87.99" << "87";
    // 94 × 0.95 = 89.3, priced with no places as 89.
    QTest::newRow("negative places read as none") << "94" << "0.95" << -1 << 100 << "89" << "89";
}

void TestSaleForm::discountedPriceAndPoints()
{
    QFETCH(QString, price);
    QFETCH(QString, discount);
    QFETCH(int, places);
    QFETCH(int, pointsPer100);
    QFETCH(QString, salePrice);
    QFETCH(QString, points);
    ProgramFixture f;
    // Every existing rate is unselected, then the row's rate is added as the only selected one, so
    // the screen starts with it chosen.
    f.database().exec("update SL_Zhekou set ZhekouSelected = '0'");
    f.database().exec("insert into SL_Zhekou (ZhekouValue, ZhekouSelected) values ('" + discount + "', '1')");
    TSaleForm *sale = openSale(f);
    // Places and points are set after opening. The price change below causes the computation,
    // which reads them at that point.
    settings().FFloatNum = places;
    settings().JifenSeting = pointsPer100;

    // setText emits textChanged, which the screen answers by computing the discounted price and
    // points. No key filter is involved.
    sale->ui->EditProPrice->setText(price);

    QCOMPARE(sale->ui->EditProSalePrice->text(), salePrice);
    QCOMPARE(sale->ui->EditProJIfen->text(), points);
}

void TestSaleForm::discountChoiceRecomputes()
{
    ProgramFixture f;
    TSaleForm *sale = openSale(f);
    // The rate the screen starts with gives 200 for 200, so it is the full rate.
    sale->ui->EditProPrice->setText("200");
    QCOMPARE(sale->ui->EditProSalePrice->text(), QString("200"));
    chooseDiscount(sale, "0.85");
    // Picking 0.85 recomputes the line already entered: 200 × 0.85 = 170, and the points follow
    // the new price.
    QCOMPARE(sale->ui->EditProSalePrice->text(), QString("170"));
    QCOMPARE(sale->ui->EditProJIfen->text(), QString("170"));
}

void TestSaleForm::priceKeyFilter()
{
    ProgramFixture f;
    TSaleForm *sale = openSale(f);
    // Through the price key filter, letters, a second dot and the minus sign are dropped, so
    // "1a2.3.-4" leaves "12.34".
    for (const QChar key : QString("1a2.3.-4"))
        ui::typeKey(sale->ui->EditProPrice, key);
    QCOMPARE(sale->ui->EditProPrice->text(), QString("12.34"));
    // Character 8, backspace, passes the filter and removes the last digit.
    ui::typeKey(sale->ui->EditProPrice, QChar(8));
    QCOMPARE(sale->ui->EditProPrice->text(), QString("12.3"));
}

void TestSaleForm::addedLineColumns()
{
    ProgramFixture f;
    const int member = addMember(f, Card);
    TSaleForm *sale = openSale(f);
    // 10 points per 100, so 100 gives 10 points a piece.
    settings().JifenSeting = 10;
    ui::MessageScript messages;
    acceptCard(sale, Card);
    // Picks the list entries by text, choosing ones that are not first so that the stored ids
    // differ from the defaults.
    sale->ui->ComboBox1->setCurrentText("其他品牌");
    sale->ui->ComboBox2->setCurrentText("裤子");
    sale->ui->ComboBox3->setCurrentText("营业员");

    // The note contains an apostrophe and is expected back unchanged, so the stored line survives
    // a quote in the text.
    addLine(sale, "牛仔裤", "100", "3", "O'Neil's 备注");

    QVERIFY(messages.texts().isEmpty());
    const QString row = f.database().scalar(
        "select UserID||'|'||StoreID||'|'||BrandID||'|'||ProSortID||'|'||DaogouID||'|'||AdminID||'|'||"
        "ProName||'|'||ProPrice||'|'||ProSalePrice||'|'||ProShuliang||'|'||ProJifen||'|'||ProSalePrice2"
        "||'|'||ProJifen2||'|'||OrderOther from S_Order");
    // The order is member, store 1, brand 2, category 2, guide 2, admin 1, name, price 100.0,
    // discounted 100.0, quantity 3, points 10, line amount 100 × 3 = 300.0, line points 10 × 3 =
    // 30.0, note.
    QCOMPARE(row, QString::number(member) + "|1|2|2|2|1|牛仔裤|100.0|100.0|3|10|300.0|30.0|O'Neil's 备注");
    QCOMPARE(sale->BasketModel->rowCount(), 1);
    QCOMPARE(sale->BasketModel->text(0, 2), QString("牛仔裤"));
    QCOMPARE(sale->BasketModel->text(0, 9), QString("其他品牌"));
    // Both totals are shown with two decimals, and the points total includes the line's 30.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("300.00"));
    QCOMPARE(sale->ui->JifenAll->text(), QString("30.00"));
    // After the add, the grid's query is the basket query for this member's id.
    QCOMPARE(sale->SaleGridSQL, TSaleForm::basketQuery(member));
    // Adding clears the entry edits but keeps the chosen lists. The quantity goes back to 1 and
    // focus goes to the pay button.
    for (QLineEdit *edit : {sale->ui->EditProName, sale->ui->EditProPrice, sale->ui->EditProSalePrice,
                            sale->ui->EditProJIfen, sale->ui->EditOrderOther})
        QVERIFY(edit->text().isEmpty());
    QCOMPARE(sale->ui->EditProShuliang->text(), QString("1"));
    QCOMPARE(sale->ui->ComboBox1->currentText(), QString("其他品牌"));
    QCOMPARE(focusedName(sale), QString("BitBtn5"));
}

void TestSaleForm::lineTotals_data()
{
    // Columns: the prices and quantities of the lines added in order, the expected money and
    // points totals, and the amount column of the last line.
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<QStringList>("quantities");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("lastLineAmount");

    QTest::newRow("one line") << QStringList{"100"} << QStringList{"3"} << "300.00" << "300.00" << "300";
    // 0.1 × 3 shows as 0.3 and 0.30, with no float noise. Its points, 0.1 per piece, cut down to
    // 0.
    QTest::newRow("no float noise") << QStringList{"0.1"} << QStringList{"3"} << "0.30" << "0.00" << "0.3";
    // 94.05 × 2 = 188.10. Points are 94 a piece after the cut, times 2 = 188.
    QTest::newRow("cents") << QStringList{"94.05"} << QStringList{"2"} << "188.10" << "188.00" << "188.1";
    QTest::newRow("quantity zero") << QStringList{"50"} << QStringList{"0"} << "0.00" << "0.00" << "0";
    // 19.9 + 0.2 × 7 = 21.30 in money. Points are 19 + 0 × 7 = 19, not 19 + 1: the cut applies to
    // each piece before multiplying.
    QTest::newRow("two lines") << QStringList{"19.9", "0.2"} << QStringList{"1", "7"} << "21.30" << "19.00"
                               << "1.4";
}

void TestSaleForm::lineTotals()
{
    QFETCH(QStringList, prices);
    QFETCH(QStringList, quantities);
    QFETCH(QString, money);
    QFETCH(QString, points);
    QFETCH(QString, lastLineAmount);
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    // At 100 points per 100, a piece's points equal its discounted price before the cut.
    settings().JifenSeting = 100;
    acceptCard(sale, Card);

    for (int i = 0; i < prices.size(); ++i)
        addLine(sale, "商品", prices.at(i), quantities.at(i));

    QCOMPARE(sale->BasketModel->rowCount(), int(prices.size()));
    QCOMPARE(sale->ui->LabelMoneyAll->text(), money);
    QCOMPARE(sale->ui->JifenAll->text(), points);
    // Column 7 is the line amount as stored, shown without padding, for example "1.4".
    QCOMPARE(sale->BasketModel->text(int(prices.size()) - 1, 7), lastLineAmount);
}

void TestSaleForm::lineRefusals_data()
{
    // Columns: whether a card is accepted first, which list is emptied, the five entry texts, the
    // expected message (empty means added), and where focus ends.
    QTest::addColumn<bool>("cardAccepted");
    QTest::addColumn<QString>("emptyList");
    QTest::addColumn<QStringList>("entry");   // name, price, discounted price, points, quantity
    QTest::addColumn<QString>("message");     // empty: the line is added
    QTest::addColumn<QString>("focus");

    // Every check passes on this entry. Each row breaks one thing, so the message names the check
    // that caught it.
    const QStringList good = {"衬衫", "100", "95", "95", "1"};
    // Copies the good entry with one field replaced, by its index in the order of the entry
    // column.
    const auto with = [&good](int field, const QString &text) {
        QStringList entry = good;
        entry[field] = text;
        return entry;
    };
    // Without a card, the card is the first thing asked for, and focus goes back to the card edit.
    QTest::newRow("no card") << false << "" << good << "请先刷卡！" << "UserCard";
    // An emptied list is reported by its own message, and focus goes to that list.
    QTest::newRow("no brand") << true << "ComboBox1" << good << "请选择品牌！" << "ComboBox1";
    QTest::newRow("no category") << true << "ComboBox2" << good << "请选择分类！" << "ComboBox2";
    QTest::newRow("no guide") << true << "ComboBox3" << good << "请选择导购！" << "ComboBox3";
    QTest::newRow("no store") << true << "ComboBox4" << good << "请选择店名！" << "ComboBox4";
    QTest::newRow("no product") << true << "" << with(0, "") << "产品不能为空！" << "EditProName";
    QTest::newRow("no price") << true << "" << with(1, "") << "价格不能为空！" << "EditProPrice";
    QTest::newRow("price letters") << true << "" << with(1, "1a") << "价格只能为数字!" << "EditProPrice";
    // A leading blank is refused as not a number, so the price is not trimmed.
    QTest::newRow("price blank") << true << "" << with(1, " 100") << "价格只能为数字!" << "EditProPrice";
    QTest::newRow("no discounted") << true << "" << with(2, "") << "打折价不能为空！" << "EditProSalePrice";
    QTest::newRow("discounted letters") << true << "" << with(2, "9x") << "打折价只能为数字!"
                                        << "EditProSalePrice";
    // 100.01 above a price of 100 is refused, while a discounted price equal to the price is
    // accepted further down.
    QTest::newRow("discounted above price") << true << "" << with(2, "100.01") << "打折价不能大于价格!"
                                            << "EditProSalePrice";
    QTest::newRow("no points") << true << "" << with(3, "") << "积分不能为空！" << "EditProJIfen";
    // A minus sign counts as not a number for points.
    QTest::newRow("negative points") << true << "" << with(3, "-1") << "积分只能为数字!" << "EditProJIfen";
    QTest::newRow("no quantity") << true << "" << with(4, "") << "数量不能为空！" << "EditProShuliang";
    QTest::newRow("fractional quantity") << true << "" << with(4, "1.5") << "数量只能为正整数!"
                                         << "EditProShuliang";
    // -2 falls under the positive-integer message, yet the quantity-zero row below is accepted.
    QTest::newRow("negative quantity") << true << "" << with(4, "-2") << "数量只能为正整数!"
                                       << "EditProShuliang";
    QTest::newRow("discounted equal to price") << true << "" << with(2, "100") << "" << "BitBtn5";
    QTest::newRow("quantity zero") << true << "" << with(4, "0") << "" << "BitBtn5";
    // Amounts and counts at and beyond what the columns keep exactly.
    const QString moneyLimit = QStringLiteral("超出范围，最多9位整数、4位小数!");
    const QString countLimit = QStringLiteral("超出范围，不能超过2147483647!");
    // Ten whole digits go past the nine the amount columns keep.
    QTest::newRow("price of ten whole digits") << true << "" << with(1, "1000000000") << "价格" + moneyLimit
                                               << "EditProPrice";
    // Five decimals go past both limits, but the cents rule is the one reported.
    QTest::newRow("price of five decimals") << true << "" << with(1, "100.00001") << "价格最多只能有2位小数!"
                                            << "EditProPrice";
    QTest::newRow("discounted of five decimals") << true << "" << with(2, "94.00001") << "打折价最多只能有2位小数!"
                                                 << "EditProSalePrice";
    QTest::newRow("discounted of three decimals") << true << "" << with(2, "94.005") << "打折价最多只能有2位小数!"
                                                  << "EditProSalePrice";
    // 2147483648 is one past the largest 32-bit signed value.
    QTest::newRow("points past 32 bits") << true << "" << with(3, "2147483648") << "积分" + countLimit
                                         << "EditProJIfen";
    QTest::newRow("quantity past 32 bits") << true << "" << with(4, "2147483648") << "数量" + countLimit
                                           << "EditProShuliang";
    // 95 × 10526316 = 1,000,000,020, which has ten whole digits, whereas 10526315 pieces would
    // give 999,999,925.
    QTest::newRow("line amount past nine digits") << true << "" << QStringList{"衬衫", "100", "95", "0", "10526316"}
                                                  << "该产品的金额" + moneyLimit << "EditProShuliang";
    // 1000 × 2147484 = 2,147,484,000, past 2,147,483,647. One piece fewer would give
    // 2,147,483,000, which fits.
    QTest::newRow("line points past 32 bits") << true << "" << QStringList{"衬衫", "1", "1", "1000", "2147484"}
                                              << "该产品的积分" + countLimit << "EditProShuliang";
    // 999999999.99, nine whole digits and two decimals, is the largest amount accepted.
    QTest::newRow("largest price") << true << "" << QStringList{"衬衫", "999999999.99", "999999999.99", "0", "1"}
                                   << "" << "BitBtn5";
    QTest::newRow("most points") << true << "" << QStringList{"衬衫", "1", "1", "2147483647", "1"} << ""
                                 << "BitBtn5";
}

void TestSaleForm::lineRefusals()
{
    QFETCH(bool, cardAccepted);
    QFETCH(QString, emptyList);
    QFETCH(QStringList, entry);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    if (cardAccepted)
        acceptCard(sale, Card);
    // Clearing a list leaves its current text empty, which is what the list checks refuse.
    if (!emptyList.isEmpty())
        sale->findChild<QComboBox *>(emptyList)->clear();
    const QList<QLineEdit *> edits = {sale->ui->EditProName, sale->ui->EditProPrice, sale->ui->EditProSalePrice,
                                      sale->ui->EditProJIfen, sale->ui->EditProShuliang};
    for (int i = 0; i < edits.size(); ++i) {
        // Set as they stand, without the change handlers computing over them.
        const QSignalBlocker quiet(edits.at(i));
        // The edits take exactly the row's texts, without a price change overwriting the
        // discounted price and points.
        edits.at(i)->setText(entry.at(i));
    }
    ui::MessageScript messages;

    // BitBtn2 adds the line.
    sale->ui->BitBtn2->click();

    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(focusedName(sale), focus);
    // A refused line writes nothing to S_Order, and an accepted line writes one row.
    QCOMPARE(f.database().count("select count(*) from S_Order"), message.isEmpty() ? 1 : 0);
}

void TestSaleForm::unknownNamesGiveKeyZero()
{
    ProgramFixture f;
    f.database().exec("insert into SL_Brand (BrandName, BrandShow) values ('空格牌', '1')");
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    acceptCard(sale, Card);
    // Names the lists no longer hold: both were renamed after the screen listed them.
    f.database().exec("update SL_Brand set BrandName = '别牌' where BrandName = '空格牌'");
    f.database().exec("update SL_Store set StoreName = '别店'");
    // Picks the brand by the name it had when the list was filled.
    sale->ui->ComboBox1->setCurrentText("空格牌");

    addLine(sale, "围巾", "30", "1");

    // Brand and store get id 0 because their names are no longer found, while the category still
    // resolves to 1.
    QCOMPARE(f.database().scalar("select BrandID||'|'||StoreID||'|'||ProSortID from S_Order"), QString("0|0|1"));
    QCOMPARE(sale->BasketModel->rowCount(), 1);
    // The line is still added and counted in the total, but its brand and store columns show
    // nothing.
    QVERIFY(sale->BasketModel->text(0, 9).isEmpty());
    QVERIFY(sale->BasketModel->text(0, 11).isEmpty());
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("30.00"));
}

void TestSaleForm::enterKeysFollowDefaultButton()
{
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    // The window must be active, because the default-button handling of Enter depends on focus
    // inside it.
    sale->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(sale));
    ui::MessageScript messages;

    sale->ui->UserCard->setText(Card);
    // Character 13 is carriage return, typed into the card edit as Enter.
    ui::typeKey(sale->ui->UserCard, QChar(13));
    QCOMPARE(sale->ui->Label16->text(), Card);
    // Once a card is accepted, the add-line button takes over as the default.
    QVERIFY(sale->ui->BitBtn2->isDefault());
    QVERIFY(!sale->ui->BitBtn1->isDefault());

    sale->ui->EditProName->setFocus();
    sale->ui->EditProName->setText("帽子");
    sale->ui->EditProPrice->setFocus();
    ui::typeKey(sale->ui->EditProPrice, QChar('8'));
    // Enter in the price edit goes to the default button, which adds the line with price 8, stored
    // as 8.0.
    ui::typeKey(sale->ui->EditProPrice, QChar(13));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(f.database().scalar("select ProName||'|'||ProPrice from S_Order"), QString("帽子|8.0"));

    // Putting focus back on the card edit makes BitBtn1 the default again, so the default follows
    // focus.
    sale->ui->UserCard->setFocus();
    QVERIFY(sale->ui->BitBtn1->isDefault());
    QVERIFY(!sale->ui->BitBtn2->isDefault());
}

void TestSaleForm::deleteLine()
{
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    settings().JifenSeting = 100;
    acceptCard(sale, Card);
    // Deleting from an empty basket must not fail. The checks below show that nothing else was
    // removed.
    sale->ui->BitBtn3->click();     // an empty basket: nothing to delete
    addLine(sale, "上衣", "80", "1");
    addLine(sale, "裙子", "120", "2");
    // 80 + 120 × 2 = 320.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("320.00"));

    // Selects the second line, so only that line is deleted.
    sale->ui->DBGrid2->setCurrentIndex(sale->BasketModel->index(1, 0));
    sale->ui->BitBtn3->click();

    QCOMPARE(f.database().scalar("select group_concat(ProName) from S_Order"), QString("上衣"));
    QCOMPARE(sale->BasketModel->rowCount(), 1);
    // The 80 line remains, with 80 points at 100 per 100.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("80.00"));
    QCOMPARE(sale->ui->JifenAll->text(), QString("80.00"));
}

void TestSaleForm::giveUp()
{
    ProgramFixture f;
    addMember(f, Card);
    const int other = addMember(f, "D004");
    // A line in another member's basket must survive giving up.
    f.database().exec("insert into S_Order (UserID, ProName) values (" + QString::number(other) + ", '别人的')");
    TSaleForm *sale = openSale(f);
    // With no member shown, give up deletes nothing, so the other member's row is still the only
    // one.
    sale->ui->BitBtn6->click();     // no member shown: nothing happens
    QCOMPARE(f.database().count("select count(*) from S_Order"), 1);
    acceptCard(sale, Card);
    addLine(sale, "上衣", "80", "2");

    // Only the current member's lines go, and the member is no longer current.
    sale->ui->BitBtn6->click();

    QCOMPARE(f.database().scalar("select group_concat(ProName) from S_Order"), QString("别人的"));
    QCOMPARE(sale->BasketModel->rowCount(), 0);
    QVERIFY(sale->ui->Label16->text().isEmpty());
    QVERIFY(sale->ui->Label17->text().isEmpty());
    QCOMPARE(sale->CurUserID, 0);
    QVERIFY(sale->CurUserCard.isEmpty());
    // After giving up, the totals read "0" and not "0.00", and the checks hold that exact text.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("0"));
    QCOMPARE(sale->ui->JifenAll->text(), QString("0"));
}

void TestSaleForm::payOpensDialogOnlyForBasket()
{
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    ui::MessageScript messages;
    // Any dialog that opens is closed at once. The checks only need to know whether it opened.
    ui::ModalScript modal([](QWidget *dialog) { dialog->close(); });

    // Without a card, the pay button opens nothing and shows no message.
    sale->ui->BitBtn5->click();     // no card
    acceptCard(sale, Card);
    sale->ui->BitBtn5->click();     // empty basket
    QVERIFY(modal.opened().isEmpty());
    // The two refused pay attempts leave lbl_flag at "2".
    QCOMPARE(sale->ui->lbl_flag->text(), QString("2"));

    // A priced-at-0 line still counts: the pay dialog needs a basket line, not an amount above 0.
    addLine(sale, "上衣", "0", "1");  // a basket whose total is 0 still pays
    sale->ui->BitBtn5->click();
    QCOMPARE(modal.opened(), QStringList{"PayType_Frm"});
    QVERIFY(messages.texts().isEmpty());
}

void TestSaleForm::payingPostsAndResets()
{
    ProgramFixture f;
    const int member = addMember(f, Card);
    TSaleForm *sale = openSale(f);
    settings().JifenSeting = 100;
    acceptCard(sale, Card);
    addLine(sale, "上衣", "80", "2");
    ui::MessageScript messages;
    // Pays 200 against a total of 160.
    ui::ModalScript modal(payingCash("200"));

    sale->ui->BitBtn5->click();

    // The sale records the member, 80 × 2 = 160, and 160 points at 100 per 100.
    QCOMPARE(f.database().scalar("select UserID||'|'||PriceAll||'|'||JiFenAll from S_Sale"),
             QString::number(member) + "|160.0|160.0");
    // One detail row per basket line, not one per piece.
    QCOMPARE(f.database().count("select count(*) from S_SaleDetail"), 1);
    // Posting empties the basket rows of S_Order, leaving the screen blank and the totals back at
    // "0.00".
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
    QVERIFY(sale->ui->Label16->text().isEmpty());
    QCOMPARE(sale->BasketModel->rowCount(), 0);
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("0.00"));
    QCOMPARE(sale->ui->JifenAll->text(), QString("0.00"));
}

void TestSaleForm::anotherCardShowsItsOwnBasket()
{
    ProgramFixture f;
    addMember(f, "A001");
    const int second = addMember(f, "B002");
    TSaleForm *sale = openSale(f);
    settings().JifenSeting = 100;
    acceptCard(sale, "A001");
    addLine(sale, "上衣", "80", "1");

    acceptCard(sale, "B002");

    // The grid and total belong to the member shown, never to the one before.
    QCOMPARE(sale->SaleGridSQL, TSaleForm::basketQuery(second));
    QCOMPARE(sale->BasketModel->rowCount(), 0);
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("0.00"));
    QCOMPARE(sale->ui->JifenAll->text(), QString("0.00"));

    // A001's line stayed in S_Order while B002 was shown, so it comes back with its total.
    acceptCard(sale, "A001");   // lines left on an earlier card come back with it
    QCOMPARE(sale->BasketModel->rowCount(), 1);
    QCOMPARE(sale->BasketModel->text(0, 2), QString("上衣"));
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("80.00"));
    QCOMPARE(sale->ui->JifenAll->text(), QString("80.00"));
}

void TestSaleForm::payingAfterCardChangePostsOnlyThatMember()
{
    ProgramFixture f;
    const int first = addMember(f, "A001");
    const int second = addMember(f, "B002");
    TSaleForm *sale = openSale(f);
    settings().JifenSeting = 100;
    acceptCard(sale, "A001");
    addLine(sale, "上衣", "80", "1");
    acceptCard(sale, "B002");
    ui::MessageScript messages;
    ui::ModalScript modal(payingCash("100"));

    // B002's basket is empty, so the pay button opens no dialog even though A001's line is
    // waiting.
    sale->ui->BitBtn5->click();     // the shown member has nothing in the basket
    QVERIFY(modal.opened().isEmpty());
    addLine(sale, "帽子", "50", "1");
    sale->ui->BitBtn5->click();

    QCOMPARE(modal.opened(), QStringList{"PayType_Frm"});
    // Only B002's 50 is posted.
    QCOMPARE(f.database().scalar("select group_concat(UserID||'|'||PriceAll) from S_Sale"),
             QString::number(second) + "|50.0");
    QCOMPARE(f.database().scalar("select group_concat(ProName) from S_SaleDetail"), QString("帽子"));
    // A001's line is neither paid nor deleted.
    QCOMPARE(f.database().scalar("select group_concat(UserID||'|'||ProName) from S_Order"),
             QString::number(first) + "|上衣");
    // The total spent of a member who was not paid stays at its starting 1000.
    QCOMPARE(f.database().scalar("select User_MoneyAll from User_Info where User_ID = " + QString::number(first)),
             QString("1000"));
}

void TestSaleForm::nextSaleAfterPostingWaitsForADiscount()
{
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    settings().JifenSeting = 100;
    acceptCard(sale, Card);
    addLine(sale, "上衣", "80", "1");
    ui::MessageScript messages;
    ui::ModalScript modal(payingCash("80"));
    sale->ui->BitBtn5->click();
    // Drops the success message of the first payment, so only what follows is compared.
    messages.clear();

    // The posting blanks the discount choice: the next price is not taken at full price
    // silently, and no box interrupts the typing either.
    acceptCard(sale, Card);
    // Real key clicks, so the price goes through the key filter. With no rate chosen, the
    // discounted price stays empty.
    QTest::keyClicks(sale->ui->EditProPrice, "120");
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(sale->ui->EditProSalePrice->text(), QString());
    // Index 0 in brand, category, guide and store lets the list checks pass, while the rate list,
    // ComboBox5, is left blank.
    for (QComboBox *list : {sale->ui->ComboBox1, sale->ui->ComboBox2, sale->ui->ComboBox3, sale->ui->ComboBox4})
        list->setCurrentIndex(0);
    sale->ui->EditProName->setText("裤子");
    // With no rate, the line is refused for its empty discounted price instead of being added at
    // full price.
    sale->ui->BitBtn2->click();
    QCOMPARE(messages.texts(), QStringList{"打折价不能为空！"});
    QCOMPARE(focusedName(sale), QString("EditProSalePrice"));
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);

    chooseDiscount(sale, "0.85");
    // Choosing 0.85 computes it from the price typed earlier: 120 × 0.85 = 102.
    QCOMPARE(sale->ui->EditProSalePrice->text(), QString("102"));
    QCOMPARE(sale->ui->EditProJIfen->text(), QString("102"));
}

void TestSaleForm::historyNeedsMember()
{
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    // A build without the inquiry screen: it is not found under its name.
    if (QWidget *inquiry = f.registry().byName("ViewForm"))
        inquiry->setObjectName("ViewFormMissing");
    ui::MessageScript messages;

    // With no member shown, the history button does nothing, not even show the message.
    sale->ui->BtnView->click();     // no member shown: nothing happens
    QVERIFY(messages.texts().isEmpty());
    acceptCard(sale, Card);
    sale->ui->BtnView->click();

    QCOMPARE(messages.texts(), QStringList{"此功能在本版本中暂不可用！"});
}

void TestSaleForm::resetAfterPosting()
{
    ProgramFixture f;
    const int member = addMember(f, Card);
    TSaleForm *sale = openSale(f);
    acceptCard(sale, Card);
    addLine(sale, "上衣", "80", "1");
    // Text entered but never added, which ResetForm is expected to clear.
    sale->ui->EditProName->setText("未加入");
    f.database().exec("delete from S_Order");    // as the posting does

    // Called directly, outside any payment.
    sale->ResetForm();

    QVERIFY(sale->ui->Label16->text().isEmpty());
    QVERIFY(sale->ui->Label20->text().isEmpty());
    QVERIFY(sale->ui->EditProName->text().isEmpty());
    QCOMPARE(sale->BasketModel->rowCount(), 0);
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("0.00"));
    QCOMPARE(sale->ui->JifenAll->text(), QString("0.00"));
    // ResetForm clears the labels but keeps CurUserID and CurUserCard, unlike giving up, which
    // sets them to 0 and empty.
    QCOMPARE(sale->CurUserID, member);
    QCOMPARE(sale->CurUserCard, Card);
}

void TestSaleForm::closingDeletesBasket()
{
    ProgramFixture f;
    addMember(f, Card);
    const int other = addMember(f, "D004");
    // Another member's basket row, which closing must leave in place.
    f.database().exec("insert into S_Order (UserID, ProName) values (" + QString::number(other) + ", '别人的')");
    TSaleForm *sale = openSale(f);
    acceptCard(sale, Card);
    addLine(sale, "上衣", "80", "1");
    addLine(sale, "裙子", "90", "1");
    // Set so that the check below can show closing clears it.
    sale->ui->lbl_flag->setText("2");
    sale->ui->EditProName->setText("未加入");

    // BitBtn7 closes the screen.
    sale->ui->BitBtn7->click();

    QVERIFY(!sale->isVisible());
    // Closing deletes the shown member's two lines and leaves the other member's row.
    QCOMPARE(f.database().scalar("select group_concat(ProName) from S_Order"), QString("别人的"));
    QVERIFY(sale->ui->lbl_flag->text().isEmpty());
    QCOMPARE(sale->ui->lbl_CardPwdFlag->text(), QString("0"));
    QVERIFY(sale->ui->EditProName->text().isEmpty());
    // Closing leaves the quantity empty. Showing the screen again refills it with "1".
    QVERIFY(sale->ui->EditProShuliang->text().isEmpty());
    QCOMPARE(sale->BasketModel->rowCount(), 0);

    sale->show();   // the next visit starts from an empty basket and no member
    QVERIFY(sale->ui->Label16->text().isEmpty());
    QCOMPARE(sale->ui->EditProShuliang->text(), QString("1"));
}

void TestSaleForm::closeBusinessFormsDeletesBasket()
{
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    acceptCard(sale, Card);
    addLine(sale, "上衣", "80", "1");

    // CloseBusinessForms reports "Good" and, as the count shows, empties the open basket as well.
    QCOMPARE(f.registry().LoginForm->CloseBusinessForms(), QString("Good"));

    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
}

// The counter's main loop with real keys only: card and Enter, a line and Enter, Enter on the
// focused pay button, the payment by keys, then the next customer's card and Enter.
void TestSaleForm::operatorServesCustomersOneAfterAnother()
{
    ProgramFixture f;
    addMember(f, Card);
    // The loop serves Card, then C002, then Card again, so the same card is served again after its
    // own posting.
    addMember(f, "C002");
    TSaleForm *sale = openSale(f);
    bringToFront(sale);
    ui::MessageScript messages;
    // Each payment dialog is answered with keys, 100 in cash.
    ui::ModalScript modal([](QWidget *dialog) { payWithKeys(dialog, "100"); });

    // Focus must be back on the card edit at the start of each round, including the rounds after a
    // payment.
    for (const QString &card : {Card, QString("C002"), Card}) {
        QCOMPARE(focusedName(sale), QString("UserCard"));
        typeInto(sale, card);
        pressEnter(sale);
        QCOMPARE(sale->ui->Label16->text(), card);
        // The payment blanks the lists: each is chosen again with the keys.
        for (QComboBox *list : {sale->ui->ComboBox1, sale->ui->ComboBox2, sale->ui->ComboBox3, sale->ui->ComboBox4,
                                sale->ui->ComboBox5}) {
            list->setFocus();
            // Home picks the first entry of each list, the rate list included.
            QTest::keyClick(list, Qt::Key_Home);
        }
        sale->ui->EditProName->setFocus();
        typeInto(sale, "衬衫");
        sale->ui->EditProPrice->setFocus();
        typeInto(sale, "88.5");
        // The payment blanks the quantity too; it is typed over whatever stands there.
        sale->ui->EditProShuliang->setFocus();
        QTest::keyClick(sale->ui->EditProShuliang, Qt::Key_A, Qt::ControlModifier);
        typeInto(sale, "1");
        // Enter adds the line and moves focus to the pay button. The second Enter presses it.
        pressEnter(sale);
        QCOMPARE(sale->BasketModel->rowCount(), 1);
        QCOMPARE(focusedName(sale), QString("BitBtn5"));
        pressEnter(sale);
        // At least one payment dialog has opened by this round.
        QCOMPARE(modal.opened().size() > 0, true);
        // After the dialog closes, the sale window is brought back before the next card is typed.
        bringToFront(sale);
    }
    // One success message per customer, three in all.
    QCOMPARE(messages.texts(), QStringList(3, "收款结帐成功，请刷卡，操作下一位客户！"));
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 3);
    // Each sale records 88.5 in FCashAll, although 100 was typed into the dialog.
    QCOMPARE(f.database().scalar("select group_concat(FCashAll, '|') from S_Sale"), QString("88.5|88.5|88.5"));
}

void TestSaleForm::computedDiscountedPriceIsNotCut()
{
    ProgramFixture f;
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    settings().FFloatNum = 2;
    acceptCard(sale, Card);
    chooseDiscount(sale, "0.95");
    // 1234567.5 × 0.95 = 1172839.125, shown as 1172839.12 at two places.
    QTest::keyClicks(sale->ui->EditProPrice, "1234567.5");
    QCOMPARE(sale->ui->EditProPrice->text(), QString("1234567.5"));
    QCOMPARE(sale->ui->EditProSalePrice->text(), QString("1172839.12"));
    // The tenth character is refused: the price edit stops at nine characters, while the
    // ten-character computed price is shown whole.
    QTest::keyClicks(sale->ui->EditProPrice, "9");
    QCOMPARE(sale->ui->EditProPrice->text(), QString("1234567.5"));
}

// The totals carry cents: a typed discounted price finer than that would make the sale differ
// from its lines, so the line is refused where it is typed.
void TestSaleForm::typedPriceFinerThanCentsIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    // Three, four and four decimals, each finer than a cent.
    QTest::newRow("half a cent") << "9.995";
    QTest::newRow("four decimals") << "1.2345";
    QTest::newRow("below a cent") << "0.0049";
}

void TestSaleForm::typedPriceFinerThanCentsIsRefused()
{
    QFETCH(QString, typed);
    ProgramFixture f;
    // Set in the table before the screen opens, so the discounted price can be typed over.
    f.database().exec("update DataSeting set JinEModiYesOrNo = 1");
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    ui::MessageScript messages;

    typeLineWithSalePrice(sale, typed, "1");

    // The typed text stays as it was, not rounded to cents.
    QCOMPARE(sale->ui->EditProSalePrice->text(), typed);
    QCOMPARE(messages.texts(), QStringList{"打折价最多只能有2位小数!"});
    QCOMPARE(focusedName(sale), QString("EditProSalePrice"));
    QCOMPARE(f.database().count("select count(*) from S_Order"), 0);
    // Nothing is added, so the total stays at "0.00".
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("0.00"));
}

// A price typed finer than cents is refused as the price, the entry the operator typed, and never
// as the discounted price computed from it: at the full rate 10.555 rounds up to 10.56, above the
// price. The discount road goes on as before for prices in cents.
void TestSaleForm::priceFinerThanCentsIsRefusedAsThePrice_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("computed");     // the discounted price the screen shows
    QTest::addColumn<QString>("typedSalePrice"); // typed over the computed one (销售金额修改 on)
    QTest::addColumn<QString>("message");      // empty: the line is added
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("stored");       // price|discounted price of the added line

    const QString finer = QStringLiteral("价格最多只能有2位小数!");
    const QString above = QStringLiteral("打折价不能大于价格!");
    QTest::newRow("half a cent at the full rate") << "1.00" << "10.555" << "10.56" << "" << finer << "EditProPrice"
                                                  << "";
    // 10.555 × 0.95 = 10.02725, shown as 10.03. It is still refused for the price.
    QTest::newRow("half a cent discounted") << "0.95" << "10.555" << "10.03" << "" << finer << "EditProPrice" << "";
    // 10.5501 computes to 10.55, yet the price itself has four decimals and is refused.
    QTest::newRow("four decimals") << "1.00" << "10.5501" << "10.55" << "" << finer << "EditProPrice" << "";
    QTest::newRow("cents at the full rate") << "1.00" << "10.55" << "10.55" << "" << "" << "BitBtn5"
                                            << "10.55|10.55";
    // 10.550 is cents with a trailing zero, so it is accepted and stored as 10.55.
    QTest::newRow("trailing zero") << "1.00" << "10.550" << "10.55" << "" << "" << "BitBtn5" << "10.55|10.55";
    // 10.55 × 0.95 = 10.0225, shown as 10.02.
    QTest::newRow("cents discounted") << "0.95" << "10.55" << "10.02" << "" << "" << "BitBtn5" << "10.55|10.02";
    // 10.56 typed over the computed 10.55 is above the price, so the discounted price edit takes
    // focus.
    QTest::newRow("discounted typed above the price") << "1.00" << "10.55" << "10.55" << "10.56" << above
                                                      << "EditProSalePrice" << "";
    QTest::newRow("discounted typed below the price") << "1.00" << "10.55" << "10.55" << "9.99" << ""
                                                      << "BitBtn5" << "10.55|9.99";
}

void TestSaleForm::priceFinerThanCentsIsRefusedAsThePrice()
{
    QFETCH(QString, rate);
    QFETCH(QString, price);
    QFETCH(QString, computed);
    QFETCH(QString, typedSalePrice);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, stored);
    ProgramFixture f;
    f.database().exec("update SL_Zhekou set ZhekouSelected = '0'");
    f.database().exec("insert into SL_Zhekou (ZhekouValue, ZhekouSelected) values ('" + rate + "', '1')");
    // Typing over the discounted price is switched on only for the rows that type one. The others
    // keep it read-only.
    f.database().exec(QString("update DataSeting set JinEModiYesOrNo = %1").arg(typedSalePrice.isEmpty() ? 0 : 1));
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    bringToFront(sale);
    ui::MessageScript messages;

    typeInto(sale, Card);
    pressEnter(sale);
    sale->ui->EditProName->setFocus();
    typeInto(sale, "衬衫");
    sale->ui->EditProPrice->setFocus();
    typeInto(sale, price);
    // The computed value is checked before Enter, so a refusal can be told apart from a wrong
    // computation.
    QCOMPARE(sale->ui->EditProSalePrice->text(), computed);
    if (!typedSalePrice.isEmpty()) {
        sale->ui->EditProSalePrice->setFocus();
        QTest::keyClick(sale->ui->EditProSalePrice, Qt::Key_A, Qt::ControlModifier);
        typeInto(sale, typedSalePrice);
    }
    pressEnter(sale);

    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(focusedName(sale), focus);
    // On a price refusal, the whole price is left selected so the next keys replace it, and the
    // discounted price remains read-only.
    if (focus == QLatin1String("EditProPrice")) {
        // Typed over at once, the price as it stood selected.
        QCOMPARE(sale->ui->EditProPrice->selectedText(), price);
        QVERIFY(sale->ui->EditProSalePrice->isReadOnly());
    }
    // An empty stored value means no row was added.
    QCOMPARE(f.database().scalar("select group_concat(ProPrice || '|' || ProSalePrice) from S_Order"), stored);
    QCOMPARE(sale->BasketModel->rowCount(), stored.isEmpty() ? 0 : 1);
}

// A line left in the basket by an earlier version of the program, priced finer than cents, is
// never paid: the sale would be charged its total as shown, in cents.
void TestSaleForm::basketLineFinerThanCentsIsNotPaid()
{
    ProgramFixture f;
    const int member = addMember(f, Card);
    // Written straight into S_Order with a discounted price of 1.2345, past the screen's checks.
    f.database().exec(QString("insert into S_Order (UserID, StoreID, BrandID, ProSortID, DaogouID, AdminID, ProName, "
                              "ProPrice, ProSalePrice, ProShuliang, ProJifen, ProSalePrice2, ProJifen2, OrderOther) "
                              "values (%1, 1, 1, 1, 1, 1, '旧单', 2, 1.2345, 1, 1, 1.2345, 1, '')")
                          .arg(member));
    TSaleForm *sale = openSale(f);
    acceptCard(sale, Card);
    // The shown total rounds it to 1.23.
    QCOMPARE(sale->ui->LabelMoneyAll->text(), QString("1.23"));
    ui::MessageScript messages;
    ui::ModalScript modal(payingCash("2"));

    sale->ui->BitBtn5->click();

    // The pay button refuses the basket with this message before any dialog opens. No sale is
    // written and the member's total spent is unchanged.
    QCOMPARE(messages.texts(), QStringList{"购物清单中有金额超过2位小数的产品，请删除后重新录入！"});
    QVERIFY(modal.opened().isEmpty());
    QCOMPARE(f.database().count("select count(*) from S_Sale"), 0);
    QCOMPARE(f.database().scalar("select User_MoneyAll from User_Info"), QString("1000"));
}

void TestSaleForm::saleInCentsAddsUpThroughItsReturn_data()
{
    // Each case goes through addEngineRows with its values, alongside the engine column that the
    // slot fetches.
    addEngineColumn();
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("total");
    addEngineRows("a typed price in cents", QString("9.99"), QString("1"), QString("9.99"));
    addEngineRows("three pieces at a cent", QString("0.01"), QString("3"), QString("0.03"));
    // A trailing zero on a typed price still adds up to 9.99.
    addEngineRows("trailing zeros", QString("9.990"), QString("1"), QString("9.99"));
}

void TestSaleForm::saleInCentsAddsUpThroughItsReturn()
{
    QFETCH(Engine, engine);
    QFETCH(QString, typed);
    QFETCH(QString, quantity);
    QFETCH(QString, total);
    REQUIRE_ENGINE(engine);
    // The fixture is built on the engine of the row.
    ProgramFixture f(engine);
    f.database().exec("update DataSeting set JinEModiYesOrNo = 1");
    addMember(f, Card);
    TSaleForm *sale = openSale(f);
    ui::MessageScript messages;
    // 10 in cash covers every total in the rows, the largest being 9.99.
    ui::ModalScript modal([](QWidget *dialog) { payWithKeys(dialog, "10"); });

    typeLineWithSalePrice(sale, typed, quantity);
    QCOMPARE(sale->ui->LabelMoneyAll->text(), total);
    sale->ui->BitBtn5->click();

    // Values are compared as doubles, so "9.99" and "9.990" from different engines compare equal.
    const auto number = [&f](const QString &sql) { return f.database().scalar(sql).toDouble(); };
    const double sold = total.toDouble();
    QCOMPARE(messages.texts(), QStringList{"收款结帐成功，请刷卡，操作下一位客户！"});
    // The detail lines, the sale total, cash plus card, and the member's total spent all agree
    // with the shown total in cents.
    QCOMPARE(number("select sum(ProSalePrice * ProShuliang) from S_SaleDetail"), sold);
    QCOMPARE(number("select PriceAll from S_Sale"), sold);
    QCOMPARE(number("select FCashAll + FCardAll from S_Sale"), sold);
    QCOMPARE(number("select User_MoneyAll from User_Info"), 1000 + sold);

    // Returns the only line through the return screen's own controls.
    returnOnlyLine(f);

    QCOMPARE(messages.texts().last(), QString("退货成功!"));
    // After the return, no unreturned detail amount is left, the sale and its payments are 0, and
    // the member is back at 1000.
    QCOMPARE(number("select sum(ProSalePrice * ProShuliang) from S_SaleDetail where FReturnFlag = 0"), 0.0);
    QCOMPARE(number("select PriceAll from S_Sale"), 0.0);
    QCOMPARE(number("select FCashAll + FCardAll from S_Sale"), 0.0);
    QCOMPARE(number("select User_MoneyAll from User_Info"), 1000.0);
}

// QTEST_MAIN builds the QApplication that the widgets need and runs the slots in order.
QTEST_MAIN(TestSaleForm)
#include "tst_saleform.moc"
