/*
 * Builds quoted SQL text from typed names and looks up a key by name on the shared connection.
 * SafeSql turns each apostrophe into a typographic one, so the stored text changes, while
 * escapeSql doubles it, so the database reads the text back unchanged. The three lookups share
 * idByName and its one dataset.
 */
#include "core/MyFunctionForm.h"

#include "core/LoginForm.h"
#include "platform/rtl/Rtl.h"

QString escapeSql(const QString &text)
{
    QString result = rtl::dropUnpairedSurrogates(text);
    // Example: O'Neil becomes O''Neil inside the quotes, which the database reads as O'Neil.
    return result.replace(QLatin1Char('\''), QLatin1String("''"));
}

TMyFunctionForm::TMyFunctionForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MyFunctionForm"));
}

QString TMyFunctionForm::SafeSql(const QString &text)
{
    QString result = rtl::dropUnpairedSurrogates(text);
    // Example: O'Neil becomes O’Neil, so a lookup of that name must use the same form to match.
    return result.replace(QLatin1Char('\''), QChar(0x2019));
}

int TMyFunctionForm::BrandIdByName(const QString &name)
{
    return idByName(QStringLiteral("SL_Brand"), QStringLiteral("BrandName"), QStringLiteral("BrandID"), name);
}

int TMyFunctionForm::DanweiIdByName(const QString &name)
{
    return idByName(QStringLiteral("SL_Danwei"), QStringLiteral("DanweiName"), QStringLiteral("DanweiID"), name);
}

int TMyFunctionForm::ProSortIdByName(const QString &name)
{
    return idByName(QStringLiteral("SL_ProSort"), QStringLiteral("ProSortName"), QStringLiteral("ProSortID"), name);
}

int TMyFunctionForm::idByName(const QString &table, const QString &nameColumn,
                              const QString &keyColumn, const QString &name)
{
    if (name.isEmpty())
        return 0;
    // A name holding an apostrophe still finds its row instead of breaking the statement.
    ADODataSet1.prepare(sharedConnection(), "Select * from " + table + " where " + nameColumn + "='"
                                                + escapeSql(name) + "' ");
    ADODataSet1.open();
    if (ADODataSet1.eof())
        return 0;
    const int key = ADODataSet1.fieldByName(keyColumn).asInteger();
    ADODataSet1.close();
    return key;
}
