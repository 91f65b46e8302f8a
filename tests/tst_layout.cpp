// Every screen as the operator sees it: no label's text runs into another label or control,
// with the longest texts the member fields can hold; client areas, frames and backgrounds; the
// colours grids draw their cells on, and text that reads on them; grid columns wide enough for
// their titles and values, message boxes for their caption, and every window on a 1366 x 768
// screen (the size the tests' screen has).
#include "core/Constants.h"
#include "core/LoginForm.h"
#include "app/Registry.h"
#include "members/CreateCard.h"
#include "platform/db/Db.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridColours.h"
#include "platform/ui/Ui.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/SaleForm.h"
#include "ui_FrmRetailInputBill.h"
#include "tests/support/DialogSteps.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QScopeGuard>

namespace {

// The part of the window a label's text really covers: the text's size placed by the label's
// alignment, cut to the label's own box.
QRect paintedText(const QLabel *label)
{
    const QRect box = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QSize size = label->fontMetrics().boundingRect(box, flags, label->text()).size();
    const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, box) & box;
    return QRect(label->mapTo(label->window(), text.topLeft()), text.size());
}

QRect windowRect(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

// "Label29 / Label45" for every pair of shown texts or controls that overlap on the screen.
QStringList overlaps(const QWidget *screen)
{
    QList<const QLabel *> labels;
    for (const QLabel *label : screen->findChildren<QLabel *>()) {
        if (label->isVisibleTo(screen) && !label->text().trimmed().isEmpty() && label->pixmap().isNull())
            labels << label;
    }
    QStringList found;
    for (int i = 0; i < labels.size(); ++i) {
        for (int j = i + 1; j < labels.size(); ++j) {
            // Boxes that overlap put one text over the other as soon as a text is long enough.
            if (paintedText(labels.at(i)).intersects(paintedText(labels.at(j)))
                || windowRect(labels.at(i)).intersects(windowRect(labels.at(j))))
                found << labels.at(i)->objectName() + " / " + labels.at(j)->objectName();
        }
        for (const QWidget *control : screen->findChildren<QWidget *>()) {
            if (isControl(control) && control->isVisibleTo(screen) && control->parentWidget() != labels.at(i)
                && !qobject_cast<const QLineEdit *>(control->parentWidget())
                && paintedText(labels.at(i)).intersects(windowRect(control)))
                found << labels.at(i)->objectName() + " / " + control->objectName();
        }
    }
    return found;
}

const QString LongAddress = QStringLiteral("浙江省杭州市西湖区文三路一百二十八号华星科技大厦十八楼一八零八室"
                                           "转前台收件人王芳女士电话联系");
// Screens that show the member once its card is typed and looked up: the card edit and its button.
const QMap<QString, QPair<QString, QString>> CardLookups = {{"ViewForm", {"Edit1", "BitBtn3"}},
                                                            {"AddMoney_Frm", {"edt_CardNo", "BtnCard"}},
                                                            {"CashForm", {"Edit1", "BtnMember"}},
                                                            {"Sale3Form", {"UserCard", "BtnOk"}},
                                                            {"FrmSaleReturn", {"edt_CardNo", "btnOk"}}};

void lookUpCard(QWidget *screen, const QString &card)
{
    if (!CardLookups.contains(screen->objectName()))
        return;
    const auto &[edit, button] = CardLookups.value(screen->objectName());
    screen->findChild<QLineEdit *>(edit)->setText(card);
    screen->findChild<QPushButton *>(button)->click();
}

// Signs in, accepts the card on the free-entry sale screen, then shows the screen with the card's
// member where the screen looks a card up.
QWidget *showWithCard(ProgramFixture &f, const QString &screen, const QString &card)
{
    TSaleForm *sale = openSale(f);
    acceptCard(sale, card);
    QWidget *shown = f.registry().byName(screen);
    if (!shown)
        return nullptr;
    shown->show();
    if (auto *bill = qobject_cast<TFrmRetailInputBill *>(shown)) {
        bill->ui->edt_CardNo->setText(card);
        bill->ui->btnok->click();
    }
    lookUpCard(shown, card);
    return shown;
}

// How far the pixel that stands out most from the background is from it in brightness: text
// that reads has a large one.
int textContrast(const QImage &cell, const QColor &background)
{
    int contrast = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x)
            contrast = qMax(contrast, qAbs(qGray(cell.pixel(x, y)) - qGray(background.rgb())));
    }
    return contrast;
}

const QString LongNote = QStringLiteral("老顾客，喜欢深色系的外套和长裤，每季新款到店请电话通知，生日当月有双倍积分");

// The names of every window the program has.
const QStringList ProgramWindows = {
    "kestrom", "LoginForm", "Main", "CreateCard", "MemberForm", "ModiMemberInfo", "OptionForm", "SaleForm",
    "PayType_Frm", "FrmBackupDatabase", "FrmQueryUserInfo", "FrmCardPwd", "FrmServiceInfo",
    "FrmModiServiceInfo", "FrmAddCardCount", "FrmCountCardSale", "FrmQueryService", "FrmServiceInfoQuery",
    "ViewForm", "AddMoney_Frm", "CashForm", "FrmExcelOption", "Sale3Form", "FrmGoodsQuery",
    "FrmCardCountReturn", "FrmCardCountStatics", "JiciForm", "FrmRetailInputBill", "FrmPayType",
    "FrmThirdModel", "FrmThirdModelPayType", "FrmSaleReturn", "FrmReturnDialog"};

// The texts a grid cuts: titles wider than their column, and values wider than theirs that are
// no longer than a date and time (longer texts, such as addresses and notes, may be cut).
QStringList cutTexts(const QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    const QFontMetrics cells = grid->fontMetrics();
    const QFontMetrics titles = grid->horizontalHeader()->fontMetrics();
    const int cellMargins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const int titleMargins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
    const int longest = cells.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00"));
    QStringList cut;
    for (int column = 0; column < model->columnCount(); ++column) {
        const int width = grid->columnWidth(column);
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        if (titles.horizontalAdvance(title) + titleMargins > width)
            cut << title;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, column).data().toString();
            const int needed = cells.horizontalAdvance(text);
            if (needed <= longest && needed + cellMargins > width - 1)
                cut << title + ": " + text;
        }
    }
    return cut;
}

using GridsShown = std::function<QList<QTableView *>(Registry &)>;

QList<QTableView *> gridsOf(QWidget *screen) { return screen->findChildren<QTableView *>(); }

// Shows the screen and the grids it holds.
GridsShown screenGrids(const QString &name)
{
    return [name](Registry &registry) {
        QWidget *screen = registry.byName(name);
        screen->show();
        return gridsOf(screen);
    };
}

QList<QTableView *> inquiryOfACard(Registry &registry)
{
    QWidget *inquiry = registry.byName("ViewForm");
    inquiry->show();
    lookUpCard(inquiry, "0001001");
    return gridsOf(inquiry);
}

// The part of its holder a control covers: a label by the text it paints, any other control
// whole.
QRect coveredPart(const QWidget *control)
{
    const auto *label = qobject_cast<const QLabel *>(control);
    if (!label)
        return control->geometry();
    const QRect text = paintedText(label);
    return QRect(control->parentWidget()->mapFrom(control->window(), text.topLeft()), text.size());
}

// "btnOk" for every shown control of the screen's own layout that reaches past the window, the
// group box or the page that holds it, so that its edge or text is not drawn. Pictures are left
// out: they may be cut to the window; so are labels without text.
QStringList cutControls(const QWidget *screen)
{
    QStringList cut;
    for (const QWidget *control : screen->findChildren<QWidget *>()) {
        const QWidget *holder = control->parentWidget();
        const bool laidOut = holder == screen || qobject_cast<const QGroupBox *>(holder)
                             || qobject_cast<const QStackedWidget *>(holder->parentWidget());
        const auto *label = qobject_cast<const QLabel *>(control);
        if (!laidOut || control->objectName().isEmpty() || control->objectName().startsWith("qt_")
            || !control->isVisibleTo(screen) || (label && (label->text().trimmed().isEmpty() || !label->pixmap().isNull())))
            continue;
        if (!holder->rect().contains(coveredPart(control)))
            cut << control->objectName();
    }
    return cut;
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void noTextRunsIntoAnother_data();
    void noTextRunsIntoAnother();
    void cardNumbersShowWhole_data();
    void cardNumbersShowWhole();
    void clientAreasAndFrames_data();
    void clientAreasAndFrames();
    void gridCellColours_data();
    void gridCellColours();
    void gridsShowTheirValuesWhole_data();
    void gridsShowTheirValuesWhole();
    void messageBoxesShowTheirCaption_data();
    void messageBoxesShowTheirCaption();
    void windowsFitTheCounterScreen_data();
    void windowsFitTheCounterScreen();
    void noControlIsCutOff_data();
    void noControlIsCutOff();
    void cardPasswordPromptHoldsItsTexts_data();
    void cardPasswordPromptHoldsItsTexts();
};

void TestLayout::noTextRunsIntoAnother_data()
{
    QTest::addColumn<QString>("screen");
    for (const QString &name : ProgramWindows)
        QTest::newRow(qPrintable(name)) << name;
}

void TestLayout::noTextRunsIntoAnother()
{
    QFETCH(QString, screen);
    ProgramFixture f;
    f.database().addMember("C00000000000000001",
                           {{"User_Name", "欧阳娜娜娜娜娜娜娜娜娜娜"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0},
                            {"User_Sex", "女"}, {"User_Brithday", "1988-12-28"}, {"User_ChuZhi", 123456.78},
                            {"User_Num", 1234567}, {"User_MoneyAll", 12345678.9}, {"User_Work", "服装设计师兼店长"},
                            {"User_LikeColor", "深蓝色和墨绿色"}, {"User_Yaowei", "二尺一寸"}, {"User_Size", "XXL"},
                            {"User_Tel", "0571-88886666-8888"}, {"User_Mobi", "13900001111"},
                            {"User_Address", LongAddress}, {"User_Other", LongNote}});
    QWidget *shown = showWithCard(f, screen, "C00000000000000001");
    QVERIFY(shown);
    const QStringList found = overlaps(shown);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(", ")));
}

void TestLayout::cardNumbersShowWhole_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("label");
    QTest::newRow("retail bill") << "FrmRetailInputBill" << "lbl_CardNo";
    QTest::newRow("catalogue sale") << "FrmThirdModel" << "lbl_CardNo";
    QTest::newRow("sale return") << "FrmSaleReturn" << "lbl_CardNo";
    QTest::newRow("free-entry sale") << "SaleForm" << "Label16";
    QTest::newRow("coded-goods sale") << "Sale3Form" << "Label16";
}

// The member line shows an 18-digit card number whole, its last digit inside its own label.
void TestLayout::cardNumbersShowWhole()
{
    QFETCH(QString, screen);
    QFETCH(QString, label);
    const QString card = QStringLiteral("622848001234567890");
    ProgramFixture f;
    f.database().addMember(card, {{"User_Name", "张三"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0}});
    QWidget *shown = showWithCard(f, screen, card);
    QVERIFY(shown);
    const auto *shownCard = shown->findChild<QLabel *>(label);
    QCOMPARE(shownCard->text(), card);
    const int needed = shownCard->fontMetrics().horizontalAdvance(card);
    QVERIFY2(needed <= shownCard->contentsRect().width(),
             qPrintable(QStringLiteral("%1 px needed, %2 px shown").arg(needed).arg(shownCard->contentsRect().width())));
}

void TestLayout::clientAreasAndFrames_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("bordered");
    QTest::newRow("retail bill") << "FrmRetailInputBill" << QSize(971, 560) << true;
    QTest::newRow("retail payment") << "FrmPayType" << QSize(399, 288) << true;
    QTest::newRow("catalogue sale") << "FrmThirdModel" << QSize(882, 583) << true;
    QTest::newRow("catalogue payment") << "FrmThirdModelPayType" << QSize(402, 295) << false;
}

void TestLayout::clientAreasAndFrames()
{
    QFETCH(QString, screen);
    QFETCH(QSize, client);
    QFETCH(bool, bordered);
    ProgramFixture f;
    f.signIn();
    QWidget *shown = f.registry().byName(screen);
    shown->show();
    QCOMPARE(shown->size(), client);
    QCOMPARE(shown->windowFlags().testFlag(Qt::FramelessWindowHint), !bordered);
    QVERIFY(shown->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QStringList found = overlaps(shown);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(", ")));
}

void TestLayout::gridCellColours_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QList<QColor>>("columns");   // none: the grid's own background
    const QColor blue(0x00, 0x00, 0xFF);
    const QColor cyan(0x00, 0xFF, 0xFF);
    QTest::newRow("retail bill") << "FrmRetailInputBill" << QList<QColor>();
    QTest::newRow("catalogue sale") << "FrmThirdModel" << QList<QColor>{blue, cyan};
    QTest::newRow("goods picker") << "FrmGoodsQuery" << QList<QColor>();
}

void TestLayout::gridCellColours()
{
    QFETCH(QString, screen);
    QFETCH(QList<QColor>, columns);
    ProgramFixture f;
    f.signIn();
    QWidget *shown = f.registry().byName(screen);
    shown->show();
    auto *grid = shown->findChild<QTableView *>("DBGrid1");
    db::DataSet rows;
    rows.prepare(sharedConnection(), "select 'W' as A, 'W' as B, 'W' as C union all select 'W', 'W', 'W'");
    rows.open();
    qobject_cast<ui::DataSetModel *>(grid->model())->load(rows);
    const QImage drawn = grid->viewport()->grab().toImage();
    const QColor lightGreen(0xC0, 0xDC, 0xC0);
    QCOMPARE(ui::MoneyGreen, lightGreen);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 2; ++row) {
            const QRect cell = grid->visualRect(grid->model()->index(row, column)).adjusted(0, 0, -1, -1);
            // The first row is current, as a dataset's cursor is after it opens.
            const QColor expected = row == 0 ? lightGreen
                                    : columns.isEmpty() ? grid->palette().color(QPalette::Base)
                                                        : columns.at(column % columns.size());
            const QString where = QStringLiteral("row %1, column %2").arg(row).arg(column);
            QCOMPARE(QColor(drawn.pixel(cell.topLeft() + QPoint(1, 1))), expected);
            QVERIFY2(textContrast(drawn.copy(cell), expected) > 150, qPrintable(where));
        }
    }
}

// Card numbers, dates, amounts and every column title show whole in the program's font.
void TestLayout::gridsShowTheirValuesWhole_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<GridsShown>("showGrids");
    QTest::newRow("member list") << "0" << screenGrids("MemberForm");
    QTest::newRow("member picker") << "0" << screenGrids("FrmQueryUserInfo");
    QTest::newRow("inquiry of a card") << "0" << GridsShown(inquiryOfACard);
    QTest::newRow("settings lists") << "0" << screenGrids("OptionForm");
    QTest::newRow("goods picker, barcode goods") << "2" << screenGrids("FrmGoodsQuery");
    QTest::newRow("goods picker, catalogue") << "3" << screenGrids("FrmGoodsQuery");
}

void TestLayout::gridsShowTheirValuesWhole()
{
    QFETCH(QString, mode);
    QFETCH(GridsShown, showGrids);
    ProgramFixture f;
    db::addSampleGoods(f.database().file());
    f.database().exec("update DataSeting set SaoMaYes = '" + mode + "'");
    f.database().addMember("0001001", {{"User_Name", "王芳"}, {"User_Sex", "女"}, {"User_Brithday", "1970-01-01"},
                                       {"User_Date", "2999-01-01"}, {"User_Stop", 0}, {"User_ChuZhi", 5000},
                                       {"User_Num", 1234567}, {"User_MoneyAll", 12345678.9},
                                       {"User_Tel", "0571-88886666"}, {"User_Mobi", "13900001111"}});
    f.signIn();
    const QList<QTableView *> grids = showGrids(f.registry());
    QVERIFY(!grids.isEmpty());
    for (const QTableView *grid : grids) {
        const QStringList cut = cutTexts(grid);
        QVERIFY2(cut.isEmpty(), qPrintable(grid->objectName() + ": " + cut.join(", ")));
    }
}

// A box as wide as its caption needs in a title bar's bold font, beside the window's icon and
// buttons (each about as wide as a line is high).
void TestLayout::messageBoxesShowTheirCaption_data()
{
    QTest::addColumn<std::function<void()>>("showBox");
    QTest::newRow("message") << std::function<void()>([] { ui::showMessage("设置成功!"); });
    QTest::newRow("error") << std::function<void()>([] { ui::errorBox("x"); });
    QTest::newRow("question") << std::function<void()>(
        [] { ui::messageBox("真的要删除该用户吗？", "信息", ui::Buttons::YesNo); });
}

void TestLayout::messageBoxesShowTheirCaption()
{
    QFETCH(std::function<void()>, showBox);
    ProgramFixture f;
    f.signIn();
    // The boxes' caption is the program's title, as the program sets it up.
    QApplication::setApplicationName(ApplicationTitle);
    int width = 0;
    int needed = 0;
    QVERIFY(inspectModalDialog(showBox, [&](QDialog *box) {
        QVERIFY(qobject_cast<QMessageBox *>(box));
        QFont titleFont = box->font();
        titleFont.setBold(true);
        const QFontMetrics metrics(titleFont);
        width = box->width();
        needed = metrics.horizontalAdvance(box->windowTitle()) + 4 * metrics.height();
    }));
    QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
}

// Every window, with a title bar of up to 40 pixels above it, stays on a 1366 x 768 screen. The
// main window is as high as the screen less 30 pixels, at its top: its title bar has 30.
void TestLayout::windowsFitTheCounterScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("titleBar");
    for (const QString &name : ProgramWindows)
        QTest::newRow(qPrintable(name)) << name << (name == QLatin1String("Main") ? 30 : 40);
}

void TestLayout::windowsFitTheCounterScreen()
{
    QFETCH(QString, screen);
    QFETCH(int, titleBar);
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(display.size(), QSize(1366, 768));
    ProgramFixture f;
    f.signIn();
    // What a screen says when shown out of its road does not matter here.
    ui::MessageScript messages;
    QWidget *shown = f.registry().byName(screen);
    shown->show();
    const QRect frame = shown->frameGeometry();
    const QRect withTitleBar(frame.topLeft(), QSize(shown->width(), titleBar + shown->height()));
    QVERIFY2(display.contains(withTitleBar),
             qPrintable(QString("%1,%2 %3x%4").arg(withTitleBar.x()).arg(withTitleBar.y())
                            .arg(withTitleBar.width()).arg(withTitleBar.height())));
}

void TestLayout::noControlIsCutOff_data()
{
    QTest::addColumn<QString>("screen");
    for (const QString &name : ProgramWindows)
        QTest::newRow(qPrintable(name)) << name;
}

void TestLayout::noControlIsCutOff()
{
    QFETCH(QString, screen);
    ProgramFixture f;
    f.signIn();
    ui::MessageScript messages;
    QWidget *shown = f.registry().byName(screen);
    shown->show();
    const QStringList cut = cutControls(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
}

// The card password prompt at the program's font keeps its designed client area; at a larger
// desktop font it grows, so that its texts and its buttons show whole and it stays on the screen.
void TestLayout::cardPasswordPromptHoldsItsTexts_data()
{
    QTest::addColumn<int>("points");   // 0: the program's font
    QTest::newRow("program's font") << 0;
    QTest::newRow("12 points") << 12;
    QTest::newRow("16 points") << 16;
}

void TestLayout::cardPasswordPromptHoldsItsTexts()
{
    QFETCH(int, points);
    const QFont programFont = QApplication::font();
    const auto restore = qScopeGuard([&programFont] { QApplication::setFont(programFont); });
    if (points > 0) {
        QFont larger = programFont;
        larger.setPointSize(points);
        QApplication::setFont(larger);
    }
    ProgramFixture f;
    f.signIn();
    QWidget *prompt = f.registry().byName("FrmCardPwd");
    prompt->show();

    if (points == 0)
        QCOMPARE(prompt->size(), QSize(300, 136));
    const QStringList cut = cutControls(prompt);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    for (const char *name : {"Label1", "edtCardPwd", "btnOk", "btnClose"}) {
        const QWidget *control = prompt->findChild<QWidget *>(name);
        QVERIFY2(control->width() >= control->sizeHint().width() && control->height() >= control->sizeHint().height(),
                 qPrintable(QString("%1: %2x%3 shown, %4x%5 needed").arg(name).arg(control->width())
                                .arg(control->height()).arg(control->sizeHint().width())
                                .arg(control->sizeHint().height())));
    }
    const QStringList overlapping = overlaps(prompt);
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(", ")));
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(prompt->frameGeometry()));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
