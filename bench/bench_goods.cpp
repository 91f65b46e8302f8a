// The goods screens on a shop of realistic size, as an operator meets them: opening the goods
// picker on simple goods and on barcode items, its filter per keystroke, opening the goods list,
// and a code lookup on the coded-goods sale screen.
// Run: bench_goods [--goods N] [--items N] [--lookups N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FPro2.h"
#include "sales/FrmGoodsQuery.h"
#include "sales/Sale3Form.h"
#include "ui_FPro2.h"
#include "ui_FrmGoodsQuery.h"
#include "ui_Sale3Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double ListGoalMs = 300;
constexpr double KeystrokeGoalMs = 300;
constexpr double LookupGoalMs = 1;

struct Sizes {
    int goods = 100000;
    int items = 100000;
    int lookups = 1000;
};

Sizes parseSizes(const QApplication &app)
{
    Sizes sizes;
    bench::readSizes(app, {{"goods", &sizes.goods}, {"items", &sizes.items}, {"lookups", &sizes.lookups}});
    return sizes;
}

QString codeOf(int product) { return QStringLiteral("G%1").arg(product, 7, 10, QChar(u'0')); }

// Simple goods spread over the seeded categories and brands (every tenth one not on sale), and
// barcode items of one style and article per ten barcodes.
void generate(const bench::BenchDatabase &database, const Sizes &sizes)
{
    database.side().transaction();
    database.exec(bench::series(sizes.goods)
                  + "insert into Pro2 (Pro2Card, Pro2Name, Pro2PinYing, Pro2ShouJia, Pro2TejiaYes, Pro2Show, "
                    "Pro2SortID, Pro2BrandID, Pro2DanweiID) select 'G' || substr('0000000' || i, -7), "
                    "(case i % 3 when 0 then '衬衫' when 1 then '长裤' else '外套' end) || i, 'cs' || i, "
                    "cast(50 + i % 200 as text), cast(i % 7 = 0 as text), cast(i % 10 <> 0 as text), "
                    "i % 5 + 1, i % 2 + 1, 1 from n");
    const int articles = (sizes.items + 9) / 10;
    database.exec(bench::series(articles)
                  + "insert into Pro_Huo (Pro_HuoCard, Pro_HuoName, Pro_SordID, Pro_BrankID) select 'H' || i, "
                    "(case i % 3 when 0 then '羽绒服' when 1 then '牛仔裤' else '衬衫' end) || i, i % 5 + 1, "
                    "i % 2 + 1 from n");
    database.exec(bench::series(articles)
                  + "insert into Pro_Kuan (Pro_HuoID, Pro_KuanCard, Pro_KuanXing) select i, 'K' || i, '常规' from n");
    database.exec("insert into SL_Color (ColorName) values ('红'), ('蓝'), ('黑')");
    database.exec("insert into SL_Size (SizeName) values ('S'), ('M'), ('L'), ('XL')");
    database.exec(bench::series(sizes.items)
                  + "insert into Pro_Tiao (Pro_KuanID, Pro_TiaoTiaoMa, Pro_TiaoColorID, Pro_TiaoSizeID) "
                    "select (i - 1) / 10 + 1, 'T' || substr('0000000' || i, -7), i % 3 + 1, i % 4 + 1 from n");
    database.exec("update DataSeting set SaoMaYes = '1'");
    if (!database.side().commit())
        qFatal("generating the rows failed");
}

// The picker shown for the stored goods model, as the operator opens it.
double openPicker(const bench::BenchDatabase &database, TFrmGoodsQuery *picker, const QString &model)
{
    database.exec("update DataSeting set SaoMaYes = '" + model + "'");
    picker->close();
    const double ms = bench::timedMs([picker] { picker->show(); });
    if (picker->GoodsModel->rowCount() == 0)
        qFatal("model %s lists no goods", qPrintable(model));
    return ms;
}

// The slowest keystroke while a name filter is typed and then taken back key by key.
double slowestKeystroke(TFrmGoodsQuery *picker, const QString &typed)
{
    QWidget *edit = picker->ui->edt_ProCard;
    double slowest = 0;
    for (const QChar key : typed)
        slowest = std::max(slowest, bench::timedMs([&] { ui::typeKey(edit, key); }));
    for (int i = 0; i < typed.size(); ++i)
        slowest = std::max(slowest, bench::timedMs([&] { ui::typeKey(edit, QChar(8)); }));
    return slowest;
}

// The goods list opened, then one product of it opened by a click on its row.
void openGoodsList()
{
    TFPro2 goods;
    bench::report("goods list opens", bench::timedMs([&goods] { goods.show(); }), "ms", ListGoalMs);
    goods.ui->DBGrid1->setCurrentIndex(goods.GoodsModel->index(0, 0));
    bench::note("goods list, a product opened by a click on its row",
                bench::timedMs([&goods] { goods.DBGrid1CellClick(); }), "ms");
    goods.close();
}

// Codes of goods on sale, looked up as scanned; the median of the lookups.
double lookUpCodes(TSale3Form *sale, const Sizes &sizes)
{
    ui::MessageScript messages;
    QVector<double> ms;
    for (int i = 0; i < sizes.lookups; ++i) {
        const int product = QRandomGenerator::global()->bounded(sizes.goods / 10) * 10 + 1;
        sale->ui->Edit1->setText(codeOf(product));
        QElapsedTimer timer;
        timer.start();
        sale->BitBtn8Click();
        ms << bench::elapsedMs(timer.nsecsElapsed());
        if (sale->ui->EditProName->text().isEmpty())
            qFatal("code %s not found: %s", qPrintable(codeOf(product)), qPrintable(messages.last()));
    }
    return bench::median(ms);
}

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const Sizes sizes = parseSizes(app);
    bench::BenchDatabase database;
    const double seconds = bench::secondsOf([&] { generate(database, sizes); });
    std::printf("generated %d simple goods and %d barcode items in %.1f s\n", sizes.goods, sizes.items, seconds);

    Registry registry;
    bench::signIn(registry);
    TFrmGoodsQuery *picker = registry.FrmGoodsQuery;
    bench::report("goods picker opens on simple goods", openPicker(database, picker, "1"), "ms", ListGoalMs);
    bench::report("goods picker, slowest keystroke (simple goods)", slowestKeystroke(picker, QStringLiteral("衬衫1")),
                  "ms", KeystrokeGoalMs);
    bench::report("goods picker opens on barcode items", openPicker(database, picker, "2"), "ms", ListGoalMs);
    bench::report("goods picker, slowest keystroke (barcode items)",
                  slowestKeystroke(picker, QStringLiteral("羽绒服1")), "ms", KeystrokeGoalMs);
    picker->close();
    database.exec("update DataSeting set SaoMaYes = '1'");
    openGoodsList();
    TSale3Form *sale = registry.Sale3Form;
    sale->show();
    bench::report("code lookup on the coded-goods sale (median)", lookUpCodes(sale, sizes), "ms", LookupGoalMs);
    sale->close();
    return 0;
}
