// Cost of posting a retail bill through its payment dialog on a database of realistic size, beside
// the cost of writing the same rows in one plain SQLite transaction on the same file (same
// pragmas), bill by bill in turn; and the time to take a new bill number and to look a barcode up.
// Run: bench_retail [--members N] [--items N] [--sale-lines N] [--kept-lines N] [--bills N] [--lookups N]
#include "app/Registry.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/BillBench.h"
#include "sales/FrmPayType.h"
#include "sales/FrmRetailInputBill.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    const bench::BillSizes sizes = bench::parseBillSizes(app);
    const bench::BenchDatabase database;
    bench::addBillRows(database, sizes);
    Registry registry;
    bench::signIn(registry);
    bench::runBillBench(database, sizes, {"retail payment dialog", registry.FrmRetailInputBill, registry.FrmPayType, true});
    return 0;
}
