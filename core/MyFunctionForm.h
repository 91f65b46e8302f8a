#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <QWidget>

// Doubles every apostrophe, so a typed text can stand between the quotes of a statement
// unchanged (halves of broken character pairs are dropped); used where the stored text must
// keep its apostrophes.
QString escapeSql(const QString &text);

// Never shown; carries the shared SQL helpers every screen uses.
class TMyFunctionForm : public QWidget {
    Q_OBJECT
public:
    explicit TMyFunctionForm(QWidget *parent = nullptr);

    // Every "'" becomes "’" and halves of broken character pairs are dropped, so the text can be
    // spliced between quotes; stored data keeps "’".
    static QString SafeSql(const QString &text);

    // Key of the first row whose name equals name exactly; 0 when empty or not found.
    int BrandIdByName(const QString &name);
    int DanweiIdByName(const QString &name);
    int ProSortIdByName(const QString &name);

    db::DataSet ADODataSet1;

private:
    int idByName(const QString &table, const QString &nameColumn, const QString &keyColumn,
                 const QString &name);
};
