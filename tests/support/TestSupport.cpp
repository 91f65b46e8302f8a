#include "tests/support/TestSupport.h"

#include "app/LoginForm.h"
#include "app/Registry.h"
#include "platform/db/Db.h"
#include "ui_LoginForm.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <utility>

namespace {

// A defaulted text argument means a blank field, as a screen stores it, not NULL.
QVariant storedValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

} // namespace

TempDatabase::TempDatabase()
    : m_previousFolder(QDir::currentPath()),
      m_connectionName(QUuid::createUuid().toString())
{
    db::createDatabaseFile(file());
    QDir::setCurrent(m_dir.path());
    QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    side.setDatabaseName(file());
    if (!side.open())
        qFatal("cannot open the test database");
}

TempDatabase::~TempDatabase()
{
    QSqlDatabase::database(m_connectionName).close();
    QSqlDatabase::removeDatabase(m_connectionName);
    QDir::setCurrent(m_previousFolder);
}

QString TempDatabase::file() const { return m_dir.filePath(QStringLiteral("RGU_Wycfdm.byd")); }

void TempDatabase::exec(const QString &sql) const
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

QString TempDatabase::scalar(const QString &sql) const
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.next() ? query.value(0).toString() : QString();
}

int TempDatabase::count(const QString &sql) const { return scalar(sql).toInt(); }

int TempDatabase::addMember(const QString &card, const QVariantMap &columns) const
{
    QVariantMap row = columns;
    row.insert(QStringLiteral("User_Card"), card);
    const QStringList placeholders(row.size(), QStringLiteral("?"));
    const QString sql = "insert into User_Info (" + row.keys().join(", ") + ") values ("
                        + placeholders.join(", ") + ")";
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.prepare(sql);
    for (const QVariant &value : std::as_const(row))
        query.addBindValue(storedValue(value));
    if (!query.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.lastInsertId().toInt();
}

ProgramFixture::ProgramFixture()
    : m_database(std::make_unique<TempDatabase>()), m_registry(std::make_unique<Registry>())
{
}

ProgramFixture::~ProgramFixture()
{
    m_registry.reset();
    m_database.reset();
}

void ProgramFixture::showLogin() { m_registry->LoginForm->show(); }

void ProgramFixture::signIn(const QString &name, const QString &password)
{
    showLogin();
    TLoginForm *login = m_registry->LoginForm;
    login->ui->edtUserName->setText(name);
    login->ui->edtUserPWD->setText(password);
    login->ui->BitBtn1->click();
}

QString focusedName(const QWidget *screen)
{
    const QWidget *focus = screen->focusWidget();
    return focus ? focus->objectName() : QString();
}
