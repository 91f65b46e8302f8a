// The input rules on the real screens: every entry the operator types into holds no more than
// its column, long pastes and input-method commits are taken at once, a name character beyond
// the basic plane finds its member, and the settings' list cells take no more than their lists.
#include "app/Main.h"
#include "app/Registry.h"
#include "core/AboutUS.h"
#include "core/ModiPwdForm.h"
#include "core/OptionForm.h"
#include "countcards/ServiceInfoQuery.h"
#include "platform/ui/InputRules.h"
#include "platform/ui/Ui.h"
#include "sales/FPro2.h"
#include "sales/PayTypeForm.h"
#include "sales/Tongji.h"
#include "tests/support/CountCardSteps.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmServiceInfoQuery.h"
#include "ui_Main.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A name character beyond the basic plane, as some Chinese names need.
const QString Rare = u"\U00020000"_s;

bool explicitlyHidden(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden);
}

bool hasLimit(const QWidget *entry)
{
    if (ui::typingLimit(entry) > 0)
        return true;
    // An editable combo box holds the limit of its edit.
    return qobject_cast<const QComboBox *>(entry->parentWidget()) && ui::typingLimit(entry->parentWidget()) > 0;
}

// "TScreen.entry" for each entry of the screen that takes typing and has no limit. Hidden
// hand-off edits take no typing; a date edit's own edit is bound by its format.
QStringList entriesWithoutLimit(const QWidget *screen)
{
    QStringList found;
    const auto note = [&](const QWidget *entry) {
        if (!hasLimit(entry))
            found << QString(screen->metaObject()->className()) + "." + entry->objectName();
    };
    for (const QLineEdit *edit : screen->findChildren<QLineEdit *>()) {
        if (!edit->isReadOnly() && !explicitlyHidden(edit) && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            note(edit);
    }
    for (const QPlainTextEdit *memo : screen->findChildren<QPlainTextEdit *>()) {
        if (!memo->isReadOnly())
            note(memo);
    }
    return found;
}

QLineEdit *entryOf(Registry &registry, const QString &screen, const QString &entry)
{
    QWidget *shown = registry.byName(screen);
    return shown ? shown->findChild<QLineEdit *>(entry) : nullptr;
}

// An input method's commit without a composition before it, as many commit a chosen word.
void commit(QWidget *entry, const QString &text)
{
    entry->setFocus();
    QInputMethodEvent committed;
    committed.setCommitString(text);
    QApplication::sendEvent(entry, &committed);
}

// The text arriving by the road over the edit's selection: "keys" one key a character (a
// character beyond the basic plane as one key of two halves), "paste" with Ctrl+V, "commit" from
// an input method.
void enter(QLineEdit *edit, const QString &road, const QString &text)
{
    edit->setFocus();
    if (road == "paste") {
        pasteWithKeys(edit, text, edit->hasSelectedText());
    } else if (road == "commit") {
        commit(edit, text);
    } else {
        for (qsizetype at = 0; at < text.size(); ++at) {
            const qsizetype length = text.at(at).isHighSurrogate() ? 2 : 1;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text.mid(at, length));
            QApplication::sendEvent(edit, &press);
            at += length - 1;
        }
    }
}

// The entry of a screen opened as the operator reaches it: the top-up's amount once a card is
// found, the payment's amounts for a sale of one line to a member with stored value.
QLineEdit *openedEntry(ProgramFixture &f, const QString &screen, const QString &entry)
{
    f.database().addMember("C001", {{"User_Name", "王芳"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0},
                                    {"User_ChuZhi", 100}});
    if (screen == "PayType_Frm") {
        TSaleForm *sale = openSale(f);
        acceptCard(sale, "C001");
        addLine(sale, "衬衫", "88.5");
        return openPayment(sale)->findChild<QLineEdit *>(entry);
    }
    f.signIn();
    QLineEdit *edit = entryOf(f.registry(), screen, entry);
    if (screen == "AddMoney_Frm") {
        auto *card = edit->window()->findChild<QLineEdit *>("edt_CardNo");
        edit->window()->show();
        enter(card, "keys", "C001");
        QTest::keyClick(card, Qt::Key_Return);
    }
    return edit;
}

TOptionForm *openOptions(ProgramFixture &f)
{
    f.signIn();
    ui::ModalScript modals;
    f.registry().Main->ui->BtnSetting->click();
    return f.registry().OptionForm;
}

} // namespace

class TestInputRules : public QObject {
    Q_OBJECT

private slots:
    void everyEntryHasATypingLimit();
    void longTextsAreTakenAtOnce_data();
    void longTextsAreTakenAtOnce();
    void numbersTakeOnlyDigits_data();
    void numbersTakeOnlyDigits();
    void rareNameCharacterFindsTheMember_data();
    void rareNameCharacterFindsTheMember();
    void listCellsTakeNoMoreThanTheListHolds_data();
    void listCellsTakeNoMoreThanTheListHolds();
};

void TestInputRules::everyEntryHasATypingLimit()
{
    ProgramFixture f;
    // The screens made each time they are asked for, beside the long-lived ones.
    TFPro2 goods;
    TFTongji statistics;
    TModiPwdForm password;
    TAboutUS about;
    QStringList unlimited;
    for (const QWidget *screen : QApplication::topLevelWidgets())
        unlimited << entriesWithoutLimit(screen);
    unlimited.sort();
    QCOMPARE(unlimited, QStringList());
}

void TestInputRules::longTextsAreTakenAtOnce_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("after");
    const QString names(10000, u'王');
    const QString digits(10000, u'7');
    for (const QString road : {"paste", "commit"}) {
        const auto row = [&road](const char *name) { return &QTest::newRow(qPrintable(name + (" (" + road + ")"))); };
        *row("count-card member query, name") << "FrmServiceInfoQuery" << "edt_UserName" << road << names
                                              << names.left(20);
        *row("count-card member query, card") << "FrmServiceInfoQuery" << "edt_UserCard" << road << digits
                                              << digits.left(18);
        *row("count top-up, points") << "FrmAddCardCount" << "edtScore" << road << digits << digits.left(11);
        *row("count top-up, card") << "FrmAddCardCount" << "edtUserCard" << road << digits << digits.left(20);
        *row("member picker, name") << "FrmQueryUserInfo" << "edtUserName" << road << names << names.left(20);
        *row("member picker, card") << "FrmQueryUserInfo" << "edtUserCard" << road << digits << digits.left(18);
        *row("goods picker, name") << "FrmGoodsQuery" << "edt_ProCard" << road << names << names.left(100);
        *row("service item change, name") << "FrmModiServiceInfo" << "edt_ServiceName" << road << names
                                          << names.left(20);
        *row("retail bill, barcode") << "FrmRetailInputBill" << "edt_ProdTiao" << road << digits << digits.left(50);
        *row("retail bill, discounted price") << "FrmRetailInputBill" << "edt_DisCountPrice" << road << digits
                                              << digits.left(9);
    }
}

// A paste or commit far longer than the entry's column is cut to the column at once and heard
// by the screen as one change.
void TestInputRules::longTextsAreTakenAtOnce()
{
    QFETCH(QString, screen);
    QFETCH(QString, entry);
    QFETCH(QString, road);
    QFETCH(QString, arriving);
    QFETCH(QString, after);
    ProgramFixture f;
    f.signIn();
    QLineEdit *edit = entryOf(f.registry(), screen, entry);
    QVERIFY(edit);
    edit->window()->show();
    edit->clear();
    int changes = 0;
    connect(edit, &QLineEdit::textChanged, edit, [&changes] { ++changes; });
    ui::MessageScript messages;
    enter(edit, road, arriving);
    QCOMPARE(edit->text(), after);
    QCOMPARE(changes, 1);
    QCOMPARE(messages.texts(), QStringList());
}

void TestInputRules::numbersTakeOnlyDigits_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<bool>("refused");
    const QList<std::pair<const char *, const char *>> entries = {
        {"FrmAddCardCount", "edtScore"},       {"FrmAddCardCount", "edtAddCount"},
        {"FrmAddCardCount", "edtPayMoney"},    {"FrmCountCardSale", "edtSaleCount"},
        {"FrmRetailInputBill", "edt_DisCountPrice"}, {"AddMoney_Frm", "edt_AddMoney"},
        {"PayType_Frm", "edt_Cash"},           {"PayType_Frm", "edt_Card"},
    };
    for (const auto &[screen, entry] : entries) {
        const QString name = QString(screen) + "." + entry;
        for (const QString road : {"keys", "paste", "commit"}) {
            const bool refused = road != "keys";
            QTest::newRow(qPrintable(name + ", invisible marks (" + road + ")"))
                << screen << entry << road << u"5\u200B\u2060\uFEFF7\u00AD"_s << refused;
            QTest::newRow(qPrintable(name + ", a rare character (" + road + ")"))
                << screen << entry << road << "5" + Rare + "7" << refused;
        }
    }
}

// Counts and amounts take digits only, by every road: an invisible mark or a character beyond
// the basic plane is dropped as a letter is, and a pasted or committed text holding one is
// refused whole, so no booking meets a number it cannot read.
void TestInputRules::numbersTakeOnlyDigits()
{
    QFETCH(QString, screen);
    QFETCH(QString, entry);
    QFETCH(QString, road);
    QFETCH(QString, arriving);
    QFETCH(bool, refused);
    ProgramFixture f;
    QLineEdit *edit = openedEntry(f, screen, entry);
    QVERIFY(edit);
    QVERIFY(edit->isEnabled());
    const QString before = edit->text();
    edit->setFocus();
    edit->selectAll();
    ui::MessageScript messages;
    enter(edit, road, arriving);
    QCOMPARE(edit->text(), refused ? before : QString("57"));
    QCOMPARE(messages.texts(), QStringList());
}

void TestInputRules::rareNameCharacterFindsTheMember_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("keys") << "keys";
    QTest::newRow("paste") << "paste";
    QTest::newRow("commit") << "commit";
}

// A member whose name needs a character beyond the basic plane is found by that character,
// however it reaches the count-card member query.
void TestInputRules::rareNameCharacterFindsTheMember()
{
    QFETCH(QString, road);
    ProgramFixture f;
    f.database().addMember("A1", {{"User_Name", "王小明"}});
    f.database().addMember("R7", {{"User_Name", Rare + "明"}});
    f.signIn();
    TFrmServiceInfoQuery *query = f.registry().FrmServiceInfoQuery;
    query->show();
    ui::MessageScript messages;
    enter(query->ui->edt_UserName, road, Rare);
    QCOMPARE(query->ui->edt_UserName->text(), Rare);
    QTest::keyClick(query->ui->edt_UserName, Qt::Key_Return);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(countcardsteps::gridColumn(query->ui->DBGrid1, "卡号"), QString("R7"));
}

void TestInputRules::listCellsTakeNoMoreThanTheListHolds_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("holds");
    for (const QString road : {"keys", "paste", "commit"}) {
        const auto row = [&road](const char *name) { return &QTest::newRow(qPrintable(name + (" (" + road + ")"))); };
        *row("operator name") << 1 << 1 << road << 20;
        *row("operator password") << 1 << 2 << road << 20;
        *row("sales guide") << 2 << 1 << road << 50;
        *row("store") << 3 << 1 << road << 50;
        *row("brand") << 4 << 1 << road << 50;
        *row("category") << 5 << 1 << road << 50;
        *row("discount rate") << 6 << 1 << road << 50;
    }
}

// A cell of the settings' lists takes by key, paste or commit no more than its list holds, as
// every entry does: the row's check never sees a longer name.
void TestInputRules::listCellsTakeNoMoreThanTheListHolds()
{
    QFETCH(int, list);
    QFETCH(int, column);
    QFETCH(QString, road);
    QFETCH(int, holds);
    ProgramFixture f;
    TOptionForm *form = openOptions(f);
    auto *grid = form->findChild<QTableView *>(QString("DBGrid%1").arg(list));
    QVERIFY(grid);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, column));
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    QVERIFY(editor);
    editor->clear();
    const QString typed(holds + 10, u'8');
    enter(editor, road, typed);
    QCOMPARE(editor->text(), typed.left(holds));
}

QTEST_MAIN(TestInputRules)
#include "tst_inputrules.moc"
