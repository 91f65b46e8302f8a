#pragma once
// The bill benchmarks' shared road: a database of realistic size for the bill screens (barcode
// goods, earlier sales, kept bill lines and the bills to post), bills posted through a payment
// dialog beside the same rows written in one plain SQLite transaction, new bill numbers and
// barcode lookups, each figure beside its goal.
#include <QString>

class QApplication;
class TFrmPayType;
class TFrmRetailInputBill;

namespace bench {

class BenchDatabase;

struct BillSizes {
    int members = 100000;
    int items = 100000;
    int saleLines = 1000000;
    int keptLines = 1000000;
    int bills = 1000;
    int lookups = 1000;
};

// The sizes given on the command line: --members N --items N --sale-lines N --kept-lines N --bills N --lookups N.
BillSizes parseBillSizes(const QApplication &app);

// The barcode of goods number `item` (1-based), as the generated goods carry it.
QString barcodeOf(int item);

// Generates the members and the rows of the bill database, reporting how long it took.
void addBillRows(const BenchDatabase &database, const BillSizes &sizes);

// What tells the bill screens apart in the benchmark.
struct BillBench {
    const char *dialog;             // the payment dialog's name, as the figures call it
    TFrmRetailInputBill *bill;
    TFrmPayType *pay;
    bool countsStock;               // the posting updates the goods' stock counters
};

// Posts the bills through the dialog and plainly in turn, then times new bill numbers and
// barcode lookups, printing each figure.
void runBillBench(const BenchDatabase &database, const BillSizes &sizes, const BillBench &bench);

} // namespace bench
