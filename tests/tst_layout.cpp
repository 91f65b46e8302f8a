// Every screen as the operator sees it: no label's text runs into another label or control,
// with the longest texts the member fields can hold.
#include "app/Registry.h"
#include "members/CreateCard.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/SaleForm.h"
#include "ui_FrmRetailInputBill.h"
#include "tests/support/SaleSteps.h"
#include "tests/support/TestSupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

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

const QString LongNote = QStringLiteral("老顾客，喜欢深色系的外套和长裤，每季新款到店请电话通知，生日当月有双倍积分");

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void noTextRunsIntoAnother_data();
    void noTextRunsIntoAnother();
};

void TestLayout::noTextRunsIntoAnother_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *name : {"kestrom", "LoginForm", "Main", "CreateCard", "MemberForm", "ModiMemberInfo",
                             "OptionForm", "SaleForm", "PayType_Frm", "FrmBackupDatabase", "FrmQueryUserInfo",
                             "FrmCardPwd", "FrmServiceInfo", "FrmModiServiceInfo", "FrmAddCardCount",
                             "FrmCountCardSale", "FrmQueryService", "FrmServiceInfoQuery", "ViewForm",
                             "AddMoney_Frm", "CashForm", "FrmExcelOption", "Sale3Form", "FrmGoodsQuery",
                             "FrmCardCountReturn", "FrmCardCountStatics", "JiciForm", "FrmRetailInputBill", "FrmPayType",
                             "FrmThirdModel", "FrmThirdModelPayType", "FrmSaleReturn", "FrmReturnDialog"})
        QTest::newRow(name) << name;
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
    TSaleForm *sale = openSale(f);
    acceptCard(sale, "C00000000000000001");
    QWidget *shown = f.registry().byName(screen);
    QVERIFY(shown);
    shown->show();
    if (auto *bill = qobject_cast<TFrmRetailInputBill *>(shown)) {
        bill->ui->edt_CardNo->setText("C00000000000000001");
        bill->ui->btnok->click();
    }
    lookUpCard(shown, "C00000000000000001");
    const QStringList found = overlaps(shown);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(", ")));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
