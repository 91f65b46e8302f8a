// The shared screen services: key filters, the handler guard and the scripted message boxes.
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class TestUi : public QObject {
    Q_OBJECT

private slots:
    void moneyKeys_data();
    void moneyKeys();
    void guardShowsErrorAndSkipsTheRest_data();
    void guardShowsErrorAndSkipsTheRest();
    void scriptedAnswers();
    void keyHandlerErrorsShowTheErrorBox();
    void enterMovesToNextField();
};

void TestUi::moneyKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allowMinus");
    QTest::addColumn<QString>("after");

    QTest::newRow("digits") << "" << "12" << false << "12";
    QTest::newRow("one point") << "" << "1.5" << false << "1.5";
    QTest::newRow("second point dropped") << "1.5" << ".2" << false << "1.52";
    QTest::newRow("letters dropped") << "" << "a1b" << false << "1";
    QTest::newRow("full-width digit dropped") << "" << "１2" << false << "2";
    QTest::newRow("minus dropped") << "" << "-3" << false << "3";
    QTest::newRow("minus allowed for top-ups") << "" << "-3" << true << "-3";
    QTest::newRow("blank dropped") << "" << "1 2" << false << "12";
}

void TestUi::moneyKeys()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(bool, allowMinus);
    QFETCH(QString, after);
    QLineEdit edit;
    edit.setText(before);
    ui::installMoneyFilter(&edit, allowMinus);
    for (QChar key : typed)
        ui::typeKey(&edit, key);
    QCOMPARE(edit.text(), after);
}

void TestUi::guardShowsErrorAndSkipsTheRest_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("database") << "db" << "no such table: Nothing";
    QTest::newRow("conversion") << "convert" << "'abc' is not a valid integer value";
}

void TestUi::guardShowsErrorAndSkipsTheRest()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    ui::MessageScript messages;
    bool rest = false;
    ui::guard([&] {
        if (failure == "db")
            throw db::DbError(message, "select * from Nothing");
        rtl::strToInt("abc");
        rest = true;
    });
    QVERIFY(!rest);
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QCOMPARE(messages.last(), message);
}

void TestUi::scriptedAnswers()
{
    ui::MessageScript messages;
    messages.answer(ui::No);
    QCOMPARE(ui::messageBox("删除吗？", "信息", ui::Buttons::YesNo), int(ui::No));
    QCOMPARE(ui::messageBox("删除吗？", "信息", ui::Buttons::YesNo), int(ui::Yes));
    QCOMPARE(messages.shown().at(0).caption, QString("信息"));
    ui::ExitScript exits;
    bool after = false;
    ui::guard([&] {
        ui::exitProcess(0);
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(exits.codes(), QList<int>{0});
}

void TestUi::keyHandlerErrorsShowTheErrorBox()
{
    ui::MessageScript messages;
    QLineEdit edit;
    ui::onKeyPress(&edit, [](QChar &) { rtl::strToFloat("1.2.3"); });
    ui::typeKey(&edit, QChar('5'));
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, QString("error"));
    QCOMPARE(messages.last(), QString("'1.2.3' is not a valid floating point value"));
}

void TestUi::enterMovesToNextField()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    ui::installEnterToNext(first);
    ui::typeKey(first, QChar(13));
    QCOMPARE(window.focusWidget(), second);
}

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
