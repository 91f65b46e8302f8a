// Two counters signing in at the same moment on one database that an earlier version filled with
// cards in other forms: each brings what it can to the one form, neither fails or stores a card
// twice, and a card that another member holds in the one form stays as it was, on both engines.
#include "app/Registry.h"
#include "platform/ui/Ui.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

constexpr char CounterVariable[] = "MOQUANZHOU_SIGNIN_COUNTER";
constexpr int Members = 300;

QString oldCard(int member) { return u"\u3000\uFF23"_s + QString::number(member); }

// The counter process: signs in on the database the test made and prints what it was shown.
void runCounter(const QStringList &job)
{
    attachToDatabase(job.at(0) == QLatin1String("server") ? Engine::Server : Engine::File, job.at(1));
    Registry registry;
    ui::MessageScript messages;
    signIn(registry);
    QTextStream(stdout) << "\nmessages=" << messages.texts().join(u'/') << "\n";
}

} // namespace

class TestTwoCounterSignIn : public QObject {
    Q_OBJECT

private slots:
    void bothBringStoredCardsToTheOneForm_data();
    void bothBringStoredCardsToTheOneForm();
};

void TestTwoCounterSignIn::bothBringStoredCardsToTheOneForm_data()
{
    addEngineColumn();
    addEngineRows("cards stored with a full-width blank and letter");
}

void TestTwoCounterSignIn::bothBringStoredCardsToTheOneForm()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    for (int member = 1; member <= Members; ++member)
        f.database().addMember(oldCard(member), {{"User_Name", u"会员"_s + QString::number(member)}});
    f.database().addMember("C1", {{"User_Name", u"新乙"_s}});

    QList<QProcess *> counters;
    for (int counter = 0; counter < 2; ++counter)
        counters << startCounterProcess(CounterVariable,
                                        (engine == Engine::File ? u"file|"_s : u"server|"_s) + placeOf(f.database()));
    for (QProcess *counter : counters)
        QVERIFY2(counterOutput(counter, 3 * 60).contains("\nmessages=\n"), "a counter was shown a box");

    // Every card but the one another member holds in the one form is stored in it, once.
    QCOMPARE(f.database().count("select count(*) from User_Info"), Members + 1);
    QCOMPARE(f.database().count("select count(distinct User_Card) from User_Info"), Members + 1);
    QCOMPARE(f.database().count("select count(*) from User_Info where User_Card like 'C%'"), Members);
    QCOMPARE(f.database().scalar("select User_Card from User_Info where User_Name = '会员1'"), oldCard(1));
    QCOMPARE(f.database().scalar("select User_Name from User_Info where User_Card = 'C2'"), u"会员2"_s);
}

class SignInCounter : public QObject {
    Q_OBJECT

private slots:
    void work() { runCounter(qEnvironmentVariable(CounterVariable).split(u'|')); }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestTwoCounterSignIn test;
    SignInCounter counter;
    return execTestOrCounter(argc, argv, CounterVariable, test, counter);
}

#include "tst_twocountersignin.moc"
