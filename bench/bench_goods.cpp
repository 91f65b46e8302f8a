// Cost of the goods screens on a shop of realistic size: opening the goods picker (simple goods
// and barcode items) and the goods list, the picker's filter per keystroke, and a code lookup on
// the coded-goods sale screen. Run: bench_goods [--goods N] [--items N] [--lookups N]
#include "app/LoginForm.h"
#include "app/Registry.h"
#include "platform/db/Db.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FPro2.h"
#include "sales/FrmGoodsQuery.h"
#include "sales/Sale3Form.h"
#include "ui_FrmGoodsQuery.h"
#include "ui_LoginForm.h"
#include "ui_Sale3Form.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

const QString SideConnection = QStringLiteral("bench.side");
constexpr double ListTargetMs = 300;
constexpr double LookupTargetMs = 1;

struct Sizes {
    int goods = 100000;
    int items = 100000;
    int lookups = 1000;
};

Sizes parseSizes(const QApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const Sizes defaults;
    const QList<QPair<const char *, int>> options = {
        {"goods", defaults.goods}, {"items", defaults.items}, {"lookups", defaults.lookups}};
    for (const auto &[name, value] : options)
        parser.addOption({QLatin1String(name), QStringLiteral("default %1").arg(value), "N", QString::number(value)});
    parser.process(app);
    Sizes sizes;
    int *targets[] = {&sizes.goods, &sizes.items, &sizes.lookups};
    for (int i = 0; i < options.size(); ++i) {
        bool ok = false;
        *targets[i] = parser.value(QLatin1String(options.at(i).first)).toInt(&ok);
        if (!ok || *targets[i] < 1)
            qFatal("--%s must be a positive whole number", options.at(i).first);
    }
    return sizes;
}

void exec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(SideConnection));
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

QString series(int count)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ").arg(count);
}

QString codeOf(int product) { return QStringLiteral("G%1").arg(product, 7, 10, QChar(u'0')); }

// Simple goods spread over the seeded categories and brands, and barcode items of one style
// and article per ten barcodes.
void generate(const Sizes &sizes)
{
    QSqlDatabase side = QSqlDatabase::database(SideConnection);
    side.transaction();
    exec(series(sizes.goods)
         + "insert into Pro2 (Pro2Card, Pro2Name, Pro2PinYing, Pro2ShouJia, Pro2TejiaYes, Pro2Show, Pro2SortID, "
           "Pro2BrandID, Pro2DanweiID) select 'G' || substr('0000000' || i, -7), "
           "(case i % 3 when 0 then '衬衫' when 1 then '长裤' else '外套' end) || i, 'cs' || i, "
           "cast(50 + i % 200 as text), cast(i % 7 = 0 as text), cast(i % 10 <> 0 as text), "
           "i % 5 + 1, i % 2 + 1, 1 from n");
    const int articles = (sizes.items + 9) / 10;
    exec(series(articles)
         + "insert into Pro_Huo (Pro_HuoCard, Pro_HuoName, Pro_SordID, Pro_BrankID) select 'H' || i, "
           "(case i % 3 when 0 then '羽绒服' when 1 then '牛仔裤' else '衬衫' end) || i, i % 5 + 1, i % 2 + 1 from n");
    exec(series(articles) + "insert into Pro_Kuan (Pro_HuoID, Pro_KuanCard, Pro_KuanXing) "
                            "select i, 'K' || i, '常规' from n");
    exec("insert into SL_Color (ColorName) values ('红'), ('蓝'), ('黑')");
    exec("insert into SL_Size (SizeName) values ('S'), ('M'), ('L'), ('XL')");
    exec(series(sizes.items)
         + "insert into Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa, Pro_TiaoColorID, Pro_TiaoSizeID) "
           "select (i - 1) / 10 + 1, 'T' || substr('0000000' || i, -7), i % 3 + 1, i % 4 + 1 from n");
    exec("update DataSeting set SaoMaYes = '1'");
    if (!side.commit())
        qFatal("generating the rows failed: %s", qPrintable(side.lastError().text()));
}

void signIn(Registry &registry)
{
    registry.LoginForm->show();
    registry.LoginForm->ui->edtUserName->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->edtUserPWD->setText(QStringLiteral("qorvu"));
    registry.LoginForm->ui->BitBtn1->click();
}

double milliseconds(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

// The picker shown for the stored goods model, as the operator opens it.
double openPicker(TFrmGoodsQuery *picker, const QString &model)
{
    exec("update DataSeting set SaoMaYes = '" + model + "'");
    picker->close();
    const double ms = milliseconds([picker] { picker->show(); });
    if (picker->GoodsModel->rowCount() == 0)
        qFatal("model %s lists no goods", qPrintable(model));
    return ms;
}

// The slowest of the keystrokes typing a name filter and then clearing it again.
double slowestKeystroke(TFrmGoodsQuery *picker, const QString &typed)
{
    double slowest = 0;
    QWidget *edit = picker->ui->edt_ProCard;
    for (const QChar key : typed)
        slowest = std::max(slowest, milliseconds([&] { ui::typeKey(edit, key); }));
    for (int i = 0; i < typed.size(); ++i)
        slowest = std::max(slowest, milliseconds([&] { ui::typeKey(edit, QChar(8)); }));
    return slowest;
}

double openGoodsList()
{
    TFPro2 goods;
    const double ms = milliseconds([&goods] { goods.show(); });
    goods.close();
    return ms;
}

double lookUpCodes(TSale3Form *sale, const Sizes &sizes)
{
    ui::MessageScript messages;
    qint64 elapsed = 0;
    for (int i = 0; i < sizes.lookups; ++i) {
        // Goods whose number ends in 0 are not on sale; every other one is found.
        const int product = QRandomGenerator::global()->bounded(sizes.goods / 10) * 10 + 1;
        sale->ui->Edit1->setText(codeOf(product));
        QElapsedTimer timer;
        timer.start();
        sale->BitBtn8Click();
        elapsed += timer.nsecsElapsed();
        if (sale->ui->EditProName->text().isEmpty())
            qFatal("code %s not found: %s", qPrintable(codeOf(product)), qPrintable(messages.last()));
    }
    return elapsed / 1e6 / sizes.lookups;
}

void openSide(const QString &file)
{
    QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SideConnection);
    side.setDatabaseName(file);
    if (!side.open())
        qFatal("cannot open %s", qPrintable(file));
    exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

void report(const char *what, double value, const char *unit, double target)
{
    std::printf("%-52s %9.2f %s  (goal under %.0f %s: %s)\n", what, value, unit, target, unit,
                value < target ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Sizes sizes = parseSizes(app);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("RGU_Wycfdm.byd"));
    db::createDatabaseFile(file);
    QDir::setCurrent(folder.path());
    openSide(file);
    QElapsedTimer generation;
    generation.start();
    generate(sizes);
    std::printf("generated %d simple goods and %d barcode items in %.1f s\n", sizes.goods, sizes.items,
                generation.elapsed() / 1e3);

    {
        Registry registry;
        signIn(registry);
        TFrmGoodsQuery *picker = registry.FrmGoodsQuery;
        const double simpleOpen = openPicker(picker, "1");
        const double simpleKeys = slowestKeystroke(picker, QStringLiteral("衬衫1"));
        const double itemsOpen = openPicker(picker, "2");
        const double itemsKeys = slowestKeystroke(picker, QStringLiteral("羽绒服1"));
        picker->close();
        exec("update DataSeting set SaoMaYes = '1'");
        const double listOpen = openGoodsList();
        TSale3Form *sale = registry.Sale3Form;
        sale->show();
        const double lookupMs = lookUpCodes(sale, sizes);
        sale->close();

        report("goods picker opens on simple goods", simpleOpen, "ms", ListTargetMs);
        report("goods picker filter, slowest keystroke (simple goods)", simpleKeys, "ms", ListTargetMs);
        report("goods picker opens on barcode items", itemsOpen, "ms", ListTargetMs);
        report("goods picker filter, slowest keystroke (barcode items)", itemsKeys, "ms", ListTargetMs);
        report("goods list opens", listOpen, "ms", ListTargetMs);
        report("code lookup on the coded-goods sale", lookupMs, "ms", LookupTargetMs);
    }
    QSqlDatabase::database(SideConnection).close();
    QSqlDatabase::removeDatabase(SideConnection);
    return 0;
}
