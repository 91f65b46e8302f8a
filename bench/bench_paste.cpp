// Long texts pasted and committed by an input method into entries with key handlers: the
// count-card member query's name entry and the count top-up's points, in the real screens, and a
// bare edit with an Enter handler and no typing limit, whose every key is tried on the text.
// Run: bench_paste [--characters N] [--repeats N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "countcards/AddCardCount.h"
#include "countcards/ServiceInfoQuery.h"
#include "platform/ui/KeyFilter.h"
#include "ui_FrmAddCardCount.h"
#include "ui_FrmServiceInfoQuery.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr double PasteGoalMs = 100;

struct Sizes {
    int characters = 10000;
    int repeats = 5;
};

// An input method's commit of the text, without the composition before it (the text shown while
// composing costs the input method's time, not the entry's).
void commit(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QInputMethodEvent committed;
    committed.setCommitString(text);
    QCoreApplication::sendEvent(edit, &committed);
}

// The median time of pasting the text with Ctrl+V, and of committing it, into the empty edit.
void reportEntry(const char *entry, QLineEdit *edit, const QString &text, const Sizes &sizes)
{
    const auto clear = [edit] { edit->clear(); };
    const QByteArray pasted = QByteArray(entry) + ": paste of " + QByteArray::number(sizes.characters)
                              + " characters";
    bench::report(pasted.constData(),
                  bench::medianMs(sizes.repeats, [&] { pasteWithKeys(edit, text, false); }, clear), "ms",
                  PasteGoalMs);
    const QByteArray committed = QByteArray(entry) + ": input-method commit of " + QByteArray::number(sizes.characters)
                                 + " characters";
    bench::report(committed.constData(),
                  bench::medianMs(sizes.repeats, [&] { commit(edit, text); }, clear), "ms",
                  PasteGoalMs);
}

// Without a typing limit the whole text is tried key by key; the figure shows what a limit spares.
void noteUnlimitedEdit(const QString &text, const Sizes &sizes)
{
    QLineEdit edit;
    QPushButton button;
    ui::onKeyPress(&edit, [&button](QChar &key) { ui::clickOnEnter(key, &button); });
    edit.show();
    const QByteArray figure = "edit with an Enter handler and no typing limit: paste of "
                              + QByteArray::number(sizes.characters) + " characters";
    bench::note(figure.constData(),
                bench::medianMs(sizes.repeats, [&] { pasteWithKeys(&edit, text, false); }, [&] { edit.clear(); }),
                "ms");
}

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    Sizes sizes;
    bench::readSizes(app, {{"characters", &sizes.characters}, {"repeats", &sizes.repeats}});

    bench::BenchDatabase database;
    Registry registry;
    bench::signIn(registry);
    const QString name = QString(sizes.characters, QChar(u'王'));
    const QString digits = QString(sizes.characters, QChar(u'7'));

    registry.FrmServiceInfoQuery->show();
    reportEntry("count-card member query, name", registry.FrmServiceInfoQuery->ui->edt_UserName, name, sizes);
    registry.FrmServiceInfoQuery->hide();
    registry.FrmAddCardCount->show();
    reportEntry("count top-up, points", registry.FrmAddCardCount->ui->edtScore, digits, sizes);
    registry.FrmAddCardCount->hide();
    noteUnlimitedEdit(name, sizes);
    return 0;
}
