#include "countcards/CountCardCommon.h"

#include "core/Constants.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Ui.h"
#include "ui_LoginForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>

namespace countcards {

bool serverDialect() { return settings().DatabaseKind == 2; }

namespace {

QString literal(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return u'\'' + escapeSql(value.toString()) + u'\'';
    if (value.typeId() == QMetaType::Double)
        return rtl::floatToStr(value.toDouble());
    return value.toString();
}

void bind(db::DataSet &dataSet, const Statement &statement, db::Connection *connection = nullptr)
{
    dataSet.prepare(connection ? connection : sharedConnection(), statement.text);
    dataSet.setParameters(statement.values);
}

} // namespace

QString Statement::shown() const
{
    QString result;
    int next = 0;
    bool quoted = false;
    for (const QChar character : text) {
        if (character == u'\'')
            quoted = !quoted;
        if (character == u'?' && !quoted && next < values.size())
            result += literal(values.at(next++));
        else
            result += character;
    }
    return result;
}

void openQuery(db::DataSet &dataSet, const Statement &statement, db::Connection *connection)
{
    bind(dataSet, statement, connection);
    dataSet.open();
}

namespace {

ui::DataSetModel *modelOf(const QTableView *grid) { return qobject_cast<ui::DataSetModel *>(grid->model()); }

int columnOf(const QTableView *grid, const QString &title)
{
    const ui::DataSetModel *model = modelOf(grid);
    return model ? model->titles().indexOf(title) : -1;
}

} // namespace

void showRows(db::DataSet &dataSet, QTableView *grid, const Statement &statement, const QString &hiddenKey,
              db::Connection *connection)
{
    openQuery(dataSet, statement, connection);
    ui::DataSetModel *model = modelOf(grid);
    model->load(dataSet);
    for (int column = 0; column < model->columnCount(); ++column)
        grid->setColumnHidden(column, model->titles().at(column) == hiddenKey);
    if (model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, 0));
}

int memberByCard(db::DataSet &dataSet, const QString &card)
{
    openQuery(dataSet, {QStringLiteral("Select * From User_Info where User_Card = ?"), {rtl::trim(card)}});
    return dataSet.eof() ? 0 : dataSet.fieldByName("User_ID").asInteger();
}

void fillKeyedList(QComboBox *list, db::DataSet &dataSet, const QString &sql, const QString &nameColumn,
                   const QString &keyColumn)
{
    list->clear();
    openQuery(dataSet, sql);
    for (; !dataSet.eof(); dataSet.next())
        list->addItem(rtl::trim(dataSet.fieldByName(nameColumn).asString()),
                      dataSet.fieldByName(keyColumn).asInteger());
}

int selectedKey(const QComboBox *list)
{
    return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

QString shownStoresSql()
{
    const QString store = rtl::trim(screens().LoginForm->ui->MyDianMianID->text());
    QString stores = QStringLiteral("Select * From SL_Store where StoreShow = '1'");
    if (store != QLatin1String("0"))
        stores += " and StoreID = " + QString::number(rtl::strToInt(store));   // a whole number, spliced
    return stores;
}

void refuseList(const QString &message, QComboBox *list)
{
    ui::showMessage(message);
    list->setFocus();
    if (list->lineEdit())
        list->lineEdit()->selectAll();
}

namespace {

[[noreturn]] void notAnInteger(const QString &text)
{
    throw rtl::ConvertError(u'\'' + text + QStringLiteral("' is not a valid integer value"));
}

int convertedInteger(const QString &text, const QRegularExpression &keys)
{
    const QString trimmed = rtl::trim(text);
    if (!keys.match(trimmed).hasMatch())
        notAnInteger(trimmed);
    return rtl::strToInt(trimmed);
}

} // namespace

int wholeNumber(const QString &text)
{
    static const QRegularExpression keys(QStringLiteral(R"(^-?\d+$)"));
    return convertedInteger(text, keys);
}

int unsignedCount(const QString &text)
{
    static const QRegularExpression keys(QStringLiteral(R"(^\d+$)"));
    return convertedInteger(text, keys);
}

double payment(const QString &text)
{
    static const QRegularExpression keys(QStringLiteral(R"(^-?(\d+\.?\d*|\.\d+)$)"));
    const QString trimmed = rtl::trim(text);
    if (!keys.match(trimmed).hasMatch())
        throw rtl::ConvertError(u'\'' + trimmed + QStringLiteral("' is not a valid floating point value"));
    return rtl::strToCurr(trimmed);
}

bool runStep(db::DataSet &dataSet, const Statement &statement, const QString &message, bool withStatement,
             int expectedRows)
{
    try {
        bind(dataSet, statement);
        const int rows = dataSet.execute();
        if (expectedRows < 0 || rows == expectedRows)
            return true;
    } catch (const db::DbError &) {
    }
    ui::showMessage(withStatement ? message + statement.shown() : message);
    return false;
}

void installNumberKeys(QLineEdit *edit, const QString &extra)
{
    ui::onKeyPress(edit, [extra](QChar &key) {
        const bool digit = key.isDigit() && key.unicode() < 128;
        if (!digit && key != QChar(8) && !extra.contains(key))
            key = QChar();
    });
}

void enterClicks(QLineEdit *edit, QAbstractButton *button)
{
    ui::onKeyPress(edit, [button](QChar &key) { ui::clickOnEnter(key, button); });
}

namespace {

// One member label and the User_Info column it shows.
struct MemberLabel {
    const char *label;
    const char *column;
    bool trimmed;
};

const MemberLabel MemberLabels[] = {
    {"lbl_CardNo", "User_Card", false},       {"lbl_Name", "User_Name", false},
    {"lbl_Gender", "User_Sex", false},        {"lbl_JiFen", "User_Num", false},
    {"lbl_SalePrice", "User_MoneyAll", false}, {"lbl_ChuZhiJinE", "User_ChuZhi", false},
    {"lbl_Job", "User_Work", false},          {"lbl_Mobi", "User_Mobi", false},
    {"lbl_Tel", "User_Tel", false},           {"lbl_Address", "User_Address", false},
    {"lbl_Memo", "User_Other", false},        {"lblLikeColorValue", "User_LikeColor", true},
    {"lblYaoWeiValue", "User_YaoWei", true},  {"lblSizeValue", "User_Size", true},
};

QLabel *labelOf(QWidget *screen, const char *name) { return screen->findChild<QLabel *>(QLatin1String(name)); }

} // namespace

void showMemberLabels(QWidget *screen, const db::DataSet &member)
{
    for (const MemberLabel &label : MemberLabels) {
        const QString text = member.fieldByName(label.column).asString();
        labelOf(screen, label.label)->setText(label.trimmed ? rtl::trim(text) : text);
    }
}

void clearMemberLabels(QWidget *screen)
{
    for (const MemberLabel &label : MemberLabels)
        labelOf(screen, label.label)->clear();
}

void setCustomCaptions(QWidget *screen, const QString &suffix)
{
    labelOf(screen, "lblLikeColor")->setText(rtl::trim(CaptionLikeColor) + suffix);
    labelOf(screen, "lblYaoWei")->setText(rtl::trim(CaptionYaowei) + suffix);
    labelOf(screen, "lblSize")->setText(rtl::trim(CaptionSize) + suffix);
}

int operatorId() { return rtl::strToInt(rtl::trim(screens().LoginForm->ui->MyAdminID->text())); }

QString nowText() { return rtl::dateTimeToStr(QDateTime::currentDateTime()); }

void formatGrid(QTableView *grid, const QList<int> &widths)
{
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int column = 0; column < widths.size(); ++column)
        grid->setColumnWidth(column, widths.at(column));
}

QString currentText(const QTableView *grid, const QString &title)
{
    const int column = columnOf(grid, title);
    const QModelIndex current = grid->currentIndex();
    if (column < 0 || !current.isValid())
        return {};
    return rtl::trim(grid->model()->index(current.row(), column).data().toString());
}

} // namespace countcards
