// Cost of posting a catalogue sale through its payment dialog (printing off) on the retail bill
// benchmark's database with as many catalogue goods as barcode items, beside the cost of writing
// the same rows in one plain SQLite transaction on the same file, bill by bill in turn; and the
// time to take a new bill number and to look a catalogue barcode up through the second connection.
// Run: bench_catalogue [--members N] [--items N] [--sale-lines N] [--kept-lines N] [--bills N] [--lookups N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/BillBench.h"
#include "sales/FrmThirdModel.h"
#include "sales/FrmThirdModelPayType.h"

#include <QApplication>

namespace {

// Catalogue goods carrying the same barcodes as the barcode items, under twenty categories.
void addCatalogue(const bench::BenchDatabase &database, int items)
{
    database.exec(bench::series(20) + "insert into PType_CateGory (Code, Name) select i, '类别' || i from n");
    database.exec(bench::series(items) + "insert into PType (UserCode, FullName, BarCode, Category, RetailPrice, Comment) "
                  "select 'U' || i, '外部商品' || i, '69' || substr('00000000' || i, -8), -(i % 20 + 1), 100, '' from n");
}

} // namespace

int main(int argc, char *argv[])
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const bench::BillSizes sizes = bench::parseBillSizes(app);
    const bench::BenchDatabase database;
    bench::addBillRows(database, sizes);
    addCatalogue(database, sizes.items);
    database.exec("update DataSeting set SaoMaYes = '3', PrintYesOrNo = 0");
    Registry registry;
    bench::signIn(registry);
    bench::runBillBench(database, sizes,
                        {"catalogue payment dialog", registry.FrmThirdModel, registry.FrmThirdModelPayType, false});
    return 0;
}
