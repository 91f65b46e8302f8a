// A card typed to look a member up, on every screen that looks members up by card: whatever form
// an input method or a paste gave it (blanks around it, full-width letters and digits, marks that
// show nothing, an apostrophe), it finds the member holding it, on either engine; and a card that
// an earlier version stored in another form never leads to another member.
#include "app/Registry.h"
#include "members/ViewForm.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"
#include "ui_ViewForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void addMember(ProgramFixture &f, const QString &card, const QString &name)
{
    f.database().addMember(card, {{"User_Name", name}, {"User_Sex", "女"}, {"User_Brithday", "1988-1-1"},
                                  {"User_Date", "2999-01-01"}, {"User_Stop", 0}, {"User_ChuZhi", 100},
                                  {"User_Num", 5000}, {"User_MoneyAll", 1000}});
}

// The screen shown and active, as the operator has it in front of them.
QWidget *showActive(ProgramFixture &f, const QString &screenName)
{
    QWidget *screen = f.registry().byName(screenName);
    screen->show();
    screen->activateWindow();
    if (!QTest::qWaitForWindowActive(screen))
        qWarning("the screen did not become active");
    return screen;
}

// The card handed over by the input method into the card entry, then Enter.
void typeCard(QWidget *screen, const QString &entry, const QString &typed)
{
    auto *edit = screen->findChild<QLineEdit *>(entry);
    QVERIFY2(edit, qPrintable(entry));
    edit->clear();
    commitWithInputMethod(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
}

QString shownText(const QWidget *screen, const QString &name)
{
    const QObject *shown = screen->findChild<QObject *>(name);
    return shown ? shown->property("text").toString() : u"no "_s + name;
}

} // namespace

class TestTypedCards : public QObject {
    Q_OBJECT

private slots:
    void lookupsFindTheCardTypedBetweenBlanks_data();
    void lookupsFindTheCardTypedBetweenBlanks();
    void cardStoredInAnotherFormAlone_data();
    void cardStoredInAnotherFormAlone();
    void cardSharedInTheOneFormIsRefused_data();
    void cardSharedInTheOneFormIsRefused();
};

void TestTypedCards::lookupsFindTheCardTypedBetweenBlanks_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    struct Lookup {
        const char *row;
        const char *screen;
        const char *entry;
        const char *shown;
    };
    const Lookup lookups[] = {
        {"top-up", "AddMoney_Frm", "edt_CardNo", "edt_Card"},
        {"points redemption", "CashForm", "Edit1", "UserCard"},
        {"sale", "SaleForm", "UserCard", "Label16"},
        {"sale by goods list", "Sale3Form", "UserCard", "Label16"},
        {"retail bill", "FrmRetailInputBill", "edt_CardNo", "lbl_CardNo"},
        {"sale return", "FrmSaleReturn", "edt_CardNo", "lbl_CardNo"},
        {"count-card use", "FrmCountCardSale", "edtUserCard", "lbl_CardNo"},
        {"count-card return", "FrmCardCountReturn", "edtUserInfo", "lbl_CardNo"},
        {"member inquiry", "ViewForm", "Edit1", "LUserCard"},
    };
    struct Typing {
        const char *row;
        QString stored;
        QString typed;
    };
    const Typing typings[] = {
        {"full-width blanks", "T1004", u"\u3000T1004\u3000"_s},
        {"a full-width blank after", "T1004", u"T1004\u3000"_s},
        {"no-break and ASCII blanks", "T1004", u"\u00A0 T1004\u00A0"_s},
        {"full-width letters and digits", "T1004", u"\uFF34\uFF11\uFF10\uFF10\uFF14"_s},
        {"full-width small letter", "T1004", u"\uFF54\uFF11\uFF10\uFF10\uFF14"_s},
        {"marks that show nothing", "T1004", u"\uFEFFT10\u200D04\u200B\u00AD"_s},
        {"apostrophe", u"O\u20197"_s, "O'7"},
        {"full-width apostrophe", u"O\u20197"_s, u"O\uFF077"_s},
    };
    for (const Lookup &lookup : lookups)
        for (const Typing &typing : typings)
            addEngineRows(QString::fromUtf8(lookup.row) + ", " + typing.row, QString::fromUtf8(lookup.screen),
                          QString::fromUtf8(lookup.entry), QString::fromUtf8(lookup.shown), typing.stored,
                          typing.typed);
}

void TestTypedCards::lookupsFindTheCardTypedBetweenBlanks()
{
    QFETCH(Engine, engine);
    QFETCH(QString, screen);
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "T1003", "钱七");
    addMember(f, stored, "赵六");
    f.signIn();
    QWidget *lookup = showActive(f, screen);
    ui::MessageScript messages;

    typeCard(lookup, entry, typed);

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(shownText(lookup, shown), stored);
}

void TestTypedCards::cardStoredInAnotherFormAlone_data()
{
    addEngineColumn();
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("stored");
    addEngineRows("full-width blank before, brought to the one form at sign-in", true, u"\u3000C9"_s);
    addEngineRows("full-width digits, brought to the one form at sign-in", true, u"\uFF23\uFF19"_s);
    addEngineRows("full-width blank before, found as stored", false, u"\u3000C9"_s);
    addEngineRows("mark that shows nothing, found as stored", false, u"C9\u200B"_s);
}

// A card that only one member holds in the one form finds that member, whatever form an earlier
// version stored it in; signing in stores it in the one form.
void TestTypedCards::cardStoredInAnotherFormAlone()
{
    QFETCH(Engine, engine);
    QFETCH(bool, signedIn);
    QFETCH(QString, stored);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, stored, "旧甲");
    addMember(f, "C10", "新乙");
    if (signedIn)
        f.signIn();
    else
        f.showLogin();
    auto *inquiry = static_cast<TViewForm *>(showActive(f, "ViewForm"));
    ui::MessageScript messages;

    typeCard(inquiry, "Edit1", "C9");

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(inquiry->ui->LUserName->text(), QString("旧甲"));
    QCOMPARE(f.database().scalar("select User_Card from User_Info where User_Name = '旧甲'"),
             signedIn ? QString("C9") : stored);
}

void TestTypedCards::cardSharedInTheOneFormIsRefused_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    const std::pair<const char *, const char *> lookups[] = {
        {"FrmAddCardCount", "edtUserCard"},  {"FrmCountCardSale", "edtUserCard"}, {"ViewForm", "Edit1"},
        {"AddMoney_Frm", "edt_CardNo"},      {"FrmSaleReturn", "edt_CardNo"},     {"SaleForm", "UserCard"},
        {"FrmRetailInputBill", "edt_CardNo"}, {"CashForm", "Edit1"}, {"FrmServiceInfoQuery", "edt_UserCard"},
    };
    for (const auto &[screen, entry] : lookups) {
        // As typed, and as the member picker hands the stored card over.
        addEngineRows(QString::fromUtf8(screen) + ", typed", QString::fromUtf8(screen), QString::fromUtf8(entry),
                      u"C9"_s);
        addEngineRows(QString::fromUtf8(screen) + ", picked", QString::fromUtf8(screen), QString::fromUtf8(entry),
                      u"\u3000C9"_s);
    }
}

// Two members whose cards come to one card: every lookup refuses, names both and reaches
// neither, so that one of them can be mended in the member list.
void TestTypedCards::cardSharedInTheOneFormIsRefused()
{
    QFETCH(Engine, engine);
    QFETCH(QString, screen);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, u"\u3000C9"_s, "旧甲");
    addMember(f, "C9", "新乙");
    f.signIn();
    QWidget *lookup = showActive(f, screen);
    ui::MessageScript messages;

    auto *edit = lookup->findChild<QLineEdit *>(entry);
    QVERIFY(edit);
    edit->setText(typed);
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts().first().contains("旧甲") && messages.texts().first().contains("新乙"),
             qPrintable(messages.texts().first()));
    QVERIFY(!lookup->findChildren<QLabel *>().isEmpty());
    for (const QLabel *label : lookup->findChildren<QLabel *>())
        QVERIFY2(!label->text().contains("旧甲") && !label->text().contains("新乙"), qPrintable(label->objectName()));
    QCOMPARE(f.database().scalar("select User_Card from User_Info where User_Name = '旧甲'"), u"\u3000C9"_s);
}

QTEST_MAIN(TestTypedCards)
#include "tst_typedcards.moc"
