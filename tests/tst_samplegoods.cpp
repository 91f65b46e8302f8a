// The sample goods shipped for trying sale modes 2 and 3: they load into a fresh database on
// either engine (and loading again adds nothing), and each mode's sale screen finds and sells one.
#include "app/Registry.h"
#include "platform/db/Db.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/FrmThirdModel.h"
#include "tests/support/TestSupport.h"
#include "ui_FrmRetailInputBill.h"

#include <QTest>

namespace {

// Counts the rows in the five sample tables in this fixed order and joins the counts with '|'. A
// fresh database reads "0|0|0|0|0" and one load reads "2|2|3|2|3", so the expected strings in the
// tests depend on this list order.
QString sampleCounts(const TestDatabase &database)
{
    QStringList counts;
    for (const char *table : {"Pro_Huo", "Pro_Kuan", "Pro_Tiao", "PType_CateGory", "PType"})
        counts << QString::number(database.count(QStringLiteral("select count(*) from ") + table));
    return counts.join(u'|');
}

// Only the mode string "3" picks the FrmThirdModel screen; "2" and any other value fall through to
// FrmRetailInputBill. Both are handled as TFrmRetailInputBill, so the tests drive the same ui
// fields on either screen.
TFrmRetailInputBill *saleScreenOfMode(const QString &mode)
{
    if (mode == QLatin1String("3"))
        return screens().FrmThirdModel;
    return screens().FrmRetailInputBill;
}

// The sample goods loaded, the member "王芳" with the card, and the sale screen of the mode open.
TFrmRetailInputBill *openSaleOfMode(ProgramFixture &f, const QString &mode, const QString &card)
{
    loadSampleGoods(f.database());
    // The member is active (User_Stop 0) and carries a far-off User_Date. The name is what
    // scannedCodeAndLongCardArriveWhole expects in lbl_Name once the card is found.
    f.database().addMember(card, {{"User_Name", "王芳"}, {"User_Date", "2999-01-01"}, {"User_Stop", 0}});
    // The update has no WHERE clause, so SaoMaYes is set on every DataSeting row. The schema tests
    // show that a fresh database holds exactly one such row. The goods, the member and the mode
    // are all written before signIn and show.
    f.database().exec(QStringLiteral("update DataSeting set SaoMaYes = '%1'").arg(mode));
    f.signIn();
    TFrmRetailInputBill *sale = saleScreenOfMode(mode);
    sale->show();
    return sale;
}

} // namespace

// Each test slot with a _data twin gets its rows from addEngineColumn and addEngineRows. Each test
// calls REQUIRE_ENGINE on the fetched engine before it builds a database or fixture.
class TestSampleGoods : public QObject {
    Q_OBJECT

private slots:
    void samplesLoadOnceIntoAFreshDatabase_data();
    void samplesLoadOnceIntoAFreshDatabase();
    void saleModeFindsASampleGood_data();
    void saleModeFindsASampleGood();
    void scannedCodeAndLongCardArriveWhole_data();
    void scannedCodeAndLongCardArriveWhole();
    void missingFileIsNotCreated();
};

void TestSampleGoods::samplesLoadOnceIntoAFreshDatabase_data()
{
    addEngineColumn();
    addEngineRows("fresh database");
}

void TestSampleGoods::samplesLoadOnceIntoAFreshDatabase()
{
    QFETCH(Engine, engine);
    REQUIRE_ENGINE(engine);
    const std::unique_ptr<TestDatabase> database = makeTestDatabase(engine);
    // The database starts empty, so the first load accounts for every counted row.
    QCOMPARE(sampleCounts(*database), QStringLiteral("0|0|0|0|0"));
    loadSampleGoods(*database);
    QCOMPARE(sampleCounts(*database), QStringLiteral("2|2|3|2|3"));
    // Loading a second time must leave every count unchanged, so loading the samples adds no
    // duplicates.
    loadSampleGoods(*database);
    QCOMPARE(sampleCounts(*database), QStringLiteral("2|2|3|2|3"));
}

void TestSampleGoods::saleModeFindsASampleGood_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("brand");
    // Each row pairs a sale mode with a sample barcode and the name, price and brand that the
    // screen must fill in for it. The price is compared as the edit's text, so "168" must match
    // exactly.
    addEngineRows("barcode goods, mode 2", QStringLiteral("2"), QStringLiteral("6920000000028"),
                  QStringLiteral("样品纯棉衬衫"), QStringLiteral("168"), QStringLiteral("墨泉舟"));
    addEngineRows("catalogue goods, mode 3", QStringLiteral("3"), QStringLiteral("6930000000024"),
                  QStringLiteral("样品真丝连衣裙"), QStringLiteral("528"), QStringLiteral("样品女装"));
}

void TestSampleGoods::saleModeFindsASampleGood()
{
    QFETCH(Engine, engine);
    QFETCH(QString, mode);
    QFETCH(QString, barcode);
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, brand);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // The card C001 given here is the one the member is created with, so entering it later finds
    // that member.
    TFrmRetailInputBill *sale = openSaleOfMode(f, mode, QStringLiteral("C001"));
    // messages.texts() is compared with an empty list after the item is added, so any message read
    // through this script fails the test.
    ui::MessageScript messages;
    sale->ui->edt_CardNo->setText(QStringLiteral("C001"));
    // QChar(13) is a carriage return, which acts as Enter and submits the card before the barcode
    // is entered.
    ui::typeKey(sale->ui->edt_CardNo, QChar(13));
    sale->ui->edt_ProdTiao->setText(barcode);
    ui::typeKey(sale->ui->edt_ProdTiao, QChar(13));
    QCOMPARE(sale->ui->edt_ProdName->text(), name);
    QCOMPARE(sale->ui->edt_Price->text(), price);
    QCOMPARE(sale->ui->edt_Brand->text(), brand);
    // Adding the item must write a basket line to S_Order. The query takes the first row's
    // ProName, which is the only line in this fresh database.
    sale->ui->btnJoinIn->click();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(f.database().scalar(QStringLiteral("select ProName from S_Order")), name);
}

// A scanner types a whole 13-digit code and Enter; a card may have as many characters as card
// creation takes. Both arrive whole and are found.
void TestSampleGoods::scannedCodeAndLongCardArriveWhole_data()
{
    addEngineColumn();
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("name");
    addEngineRows("retail bill, mode 2", QStringLiteral("2"), QStringLiteral("6920000000011"),
                  QStringLiteral("样品纯棉衬衫"));
    addEngineRows("catalogue bill, mode 3", QStringLiteral("3"), QStringLiteral("6930000000017"),
                  QStringLiteral("样品羊毛夹克"));
}

void TestSampleGoods::scannedCodeAndLongCardArriveWhole()
{
    QFETCH(Engine, engine);
    QFETCH(QString, mode);
    QFETCH(QString, barcode);
    QFETCH(QString, name);
    REQUIRE_ENGINE(engine);
    ProgramFixture f(engine);
    // The card is much longer than C001, so a length cap on the card edit would show up as a
    // shortened text.
    const QString card = QStringLiteral("C00000000000000018");
    TFrmRetailInputBill *sale = openSaleOfMode(f, mode, card);
    ui::MessageScript messages;
    // keyClicks sends one key event per character, unlike setText in the other test, so the text
    // check after it shows that no typed character was dropped or cut off.
    QTest::keyClicks(sale->ui->edt_CardNo, card);
    QCOMPARE(sale->ui->edt_CardNo->text(), card);
    QTest::keyClick(sale->ui->edt_CardNo, Qt::Key_Return);
    // The member's name appears in lbl_Name only after the card typed above has been looked up.
    QCOMPARE(sale->ui->lbl_Name->text(), QStringLiteral("王芳"));
    // The barcode is entered the same way, one key at a time followed by Return, as a scanner
    // would send it.
    QTest::keyClicks(sale->ui->edt_ProdTiao, barcode);
    QCOMPARE(sale->ui->edt_ProdTiao->text(), barcode);
    QTest::keyClick(sale->ui->edt_ProdTiao, Qt::Key_Return);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(sale->ui->edt_ProdName->text(), name);
}

void TestSampleGoods::missingFileIsNotCreated()
{
    // The temporary folder is deleted when the test ends, and the file inside it is never created
    // beforehand.
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("missing.byd"));
    // Adding samples to a path that does not exist must throw DbError. The next check confirms
    // that the failed call did not create the file.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::addSampleGoods(file));
    QVERIFY(!QFileInfo::exists(file));
}

// QTEST_MAIN sets up a full application object, which the sale screens' widgets need.
QTEST_MAIN(TestSampleGoods)
#include "tst_samplegoods.moc"
