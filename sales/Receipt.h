#pragma once
// The sale receipt ("小票") printed after a member sale is posted, on 58 mm or 80 mm paper.
// Column widths count bytes of the receipt printer's code page 936, where a Chinese character
// takes two.
#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
class DataSet;
}
namespace print {
class Surface;
}

namespace receipt {

// Bytes the text takes in code page 936: two for every character above U+007F, one otherwise.
int textWidth(const QString &text);
// The number's decimal text with leading zeros up to width (at most 20 characters).
QString add0(int width, int number);
// The text with leading blanks: (width - 2 x its width) of them, width capped at 100.
QString addKongge(int width, const QString &text);

enum class Paper { Mm58, Mm80 };

// What differs between the dialogs that print and between the two paper widths.
struct Style {
    bool basket = true;         // title, tender lines and footer lines are printed
    int pointsWidth = 49;
    int memberPointsWidth = 45;
    QString literalIndent;      // before the fixed texts of the header, rules, total and time
    QString pointsIndent;       // before "积分" and "总积分"
    QString credit;

    static Style basketPayment(Paper paper);
    static Style cataloguePayment(Paper paper);
};

struct Tender {
    QString cash;
    QString card;
    QString change;
};

struct Input {
    int saleId = 0;
    QString title;
    QString cardNo;
    int cashier = 0;
    QString total;
    Tender tender;
    QStringList footers;
};

// Prints one copy. The queries run on `query`, bound to `connection` before each; an error of
// the surface or of a query ends the copy and is raised to the caller.
void printCopy(print::Surface &surface, db::DataSet &query, db::Connection &connection,
               const Style &style, const Input &input);

// The copies a posted sale gets: the configured count, each on the configured paper while
// printing is on. A copy that fails says so, and the next one follows; the sale stays posted.
void printCopies(db::DataSet &query, db::Connection &connection, const std::function<void(Paper)> &printOne);

} // namespace receipt
