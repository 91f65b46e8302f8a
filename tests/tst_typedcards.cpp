// A card typed to look a member up, on every screen that looks members up by card: the blanks
// a Chinese input method types around it (the full-width blank, and the no-break blank) do not
// keep the member from being found, on either engine.
#include "app/Registry.h"
#include "members/ViewForm.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"
#include "ui_ViewForm.h"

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
    void cardStoredWithBlanksStaysAsStored_data();
    void cardStoredWithBlanksStaysAsStored();
};

void TestTypedCards::lookupsFindTheCardTypedBetweenBlanks_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");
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
    const std::pair<const char *, QString> typings[] = {
        {"full-width blanks", u"\u3000T1004\u3000"_s},
        {"a full-width blank after", u"T1004\u3000"_s},
        {"no-break and ASCII blanks", u"\u00A0 T1004\u00A0"_s},
    };
    for (const Lookup &lookup : lookups)
        for (const auto &[typing, typed] : typings)
            addEngineRows(QString::fromUtf8(lookup.row) + ", " + typing, QString::fromUtf8(lookup.screen),
                          QString::fromUtf8(lookup.entry), QString::fromUtf8(lookup.shown), typed);
}

void TestTypedCards::lookupsFindTheCardTypedBetweenBlanks()
{
    QFETCH(Engine, engine);
    QFETCH(QString, screen);
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    addMember(f, "T1003", "钱七");
    addMember(f, "T1004", "赵六");
    f.signIn();
    QWidget *lookup = showActive(f, screen);
    ui::MessageScript messages;

    typeCard(lookup, entry, typed);

    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(shownText(lookup, shown), QString("T1004"));
}

void TestTypedCards::cardStoredWithBlanksStaysAsStored_data()
{
    addEngineColumn();
    addEngineRows("stored between full-width blanks");
}

// Cards stored with such blanks before are left as they are: the member is found by name and
// shows the card as stored, and another member's card typed between blanks is not that card.
void TestTypedCards::cardStoredWithBlanksStaysAsStored()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    const QString stored = u"\u3000T1004\u3000"_s;
    addMember(f, stored, "赵六");
    addMember(f, "T1004", "钱七");
    f.signIn();
    auto *inquiry = static_cast<TViewForm *>(showActive(f, "ViewForm"));
    ui::MessageScript messages;

    commitWithInputMethod(inquiry->ui->Edit2, u"赵六"_s);
    inquiry->ui->BitBtn4->click();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(inquiry->ui->LUserCard->text(), stored);

    typeCard(inquiry, "Edit1", stored);
    QCOMPARE(inquiry->ui->LUserName->text(), QString("钱七"));
    QCOMPARE(f.database().scalar("select User_Name from User_Info where User_Card = '" + stored + "'"),
             QString("赵六"));
}

QTEST_MAIN(TestTypedCards)
#include "tst_typedcards.moc"
