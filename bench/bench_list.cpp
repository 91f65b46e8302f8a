// The member list and the member picker on a database of many members, as an operator meets them:
// opening the list (first and tenth time), re-sorting it, opening the picker right after the list
// closes, typing into the picker's card and name filters, and the memory an open list takes.
// Run: bench_list [--members N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "members/FrmQueryUserInfo.h"
#include "members/MemberForm.h"
#include "platform/ui/DataSetModel.h"
#include "ui_FrmQueryUserInfo.h"
#include "ui_MemberForm.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int OpeningCount = 10;
constexpr double OpenGoalMs = 100;
constexpr double SortGoalMs = 150;
constexpr double KeystrokeGoalMs = 50;
constexpr double MemoryGrowthGoalMiB = 1;

int memberCount(const QApplication &app)
{
    int members = 100000;
    bench::readSizes(app, {{"members", &members}});
    return members;
}

struct Openings {
    QVector<double> ms;
    double peakAfterFirstMiB = 0;
    double peakAfterLastMiB = 0;
};

// Opens and closes the list, scrolling to the end of what it shows each time, as a reader would.
Openings openListRepeatedly(TMemberForm *list)
{
    Openings openings;
    for (int i = 0; i < OpeningCount; ++i) {
        openings.ms << bench::timedMs([list] { list->show(); });
        list->ui->DBGrid1->scrollToBottom();
        QApplication::processEvents();
        list->close();
        QApplication::processEvents();
        (i == 0 ? openings.peakAfterFirstMiB : openings.peakAfterLastMiB) = bench::peakResidentMiB();
    }
    return openings;
}

QVector<double> typeInto(QLineEdit *edit, const QString &text)
{
    QVector<double> ms;
    edit->clear();
    for (int length = 1; length <= text.size(); ++length)
        ms << bench::timedMs([edit, &text, length] { edit->setText(text.left(length)); });
    return ms;
}

// Keystrokes for several members spread over the table, so both broad and narrow filters count.
QVector<double> pickerKeystrokes(QLineEdit *edit, int members, const std::function<QString(int)> &typed)
{
    QVector<double> ms;
    for (const int member : {members, members / 2 + 1, members / 7 + 3})
        ms << typeInto(edit, typed(member));
    edit->clear();
    return ms;
}

double worst(const QVector<double> &values) { return *std::max_element(values.cbegin(), values.cend()); }

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const int members = memberCount(app);

    const bench::BenchDatabase database;
    database.addMembers(members);
    std::printf("member list and picker on %d members\n", members);

    Registry registry;
    bench::signIn(registry);
    TMemberForm *list = registry.MemberForm;
    const Openings openings = openListRepeatedly(list);
    bench::report("member list, first opening", openings.ms.first(), "ms", OpenGoalMs);
    bench::report("member list, tenth opening", openings.ms.last(), "ms", OpenGoalMs);

    list->show();
    QApplication::processEvents();
    bench::report("member list, re-sort by spending",
                  bench::timedMs([list] { list->ui->CheckBox1->setChecked(true); }), "ms", SortGoalMs);
    bench::report("member list, re-sort newest first",
                  bench::timedMs([list] { list->ui->CheckBox1->setChecked(false); }), "ms", SortGoalMs);
    bench::note("member list, moving to the last member (reads every row)",
                bench::timedMs([list] { list->ui->NavLast->click(); }), "ms");
    list->close();

    TFrmQueryUserInfo *picker = registry.FrmQueryUserInfo;
    list->show();
    QApplication::processEvents();
    list->close();
    bench::report("member picker opened right after closing the member list", bench::timedMs([picker] { picker->show(); }),
                  "ms", OpenGoalMs);
    QApplication::processEvents();
    const QVector<double> cardMs = pickerKeystrokes(picker->ui->edtUserCard, members, bench::cardOf);
    const QVector<double> nameMs = pickerKeystrokes(picker->ui->edtUserName, members, [](int member) { return QStringLiteral("会员%1").arg(member); });
    picker->close();
    bench::report("member picker, slowest keystroke of a card number", worst(cardMs), "ms", KeystrokeGoalMs);
    bench::report("member picker, slowest keystroke of a name", worst(nameMs), "ms", KeystrokeGoalMs);
    bench::note("member picker, median keystroke", bench::median(cardMs + nameMs), "ms");

    bench::note("peak memory after the first opening of the list", openings.peakAfterFirstMiB, "MiB");
    bench::report("peak memory growth from the first to the tenth opening",
                  openings.peakAfterLastMiB - openings.peakAfterFirstMiB, "MiB", MemoryGrowthGoalMiB);
    bench::note("peak memory of the whole run", bench::peakResidentMiB(), "MiB");
    return 0;
}
