#pragma once
// Shared fixtures: a fresh database file in a temporary folder that is the current folder while
// the test runs (the program finds its database there), and a signed-in screen registry.
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

class Registry;
class QWidget;

namespace db {
class DataSet;
}

class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();
    QString folder() const { return m_dir.path(); }
    QString file() const;
    // Runs a statement straight on the file, outside the program's connection.
    void exec(const QString &sql) const;
    // The first column of the first row of a query, as text ("" when there is none).
    QString scalar(const QString &sql) const;
    int count(const QString &sql) const;
    // Inserts a member with the given card and further User_Info columns (values bound, a null
    // text stored as '' like a blank field) and returns its User_ID.
    int addMember(const QString &card, const QVariantMap &columns = {}) const;

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
    QString m_connectionName;
};

// A fresh database and screen registry; signIn() shows the login and signs in.
class ProgramFixture {
public:
    ProgramFixture();
    ~ProgramFixture();
    TempDatabase &database() { return *m_database; }
    Registry &registry() { return *m_registry; }
    // Shows the login window (connects, loads settings) and signs in with the given operator.
    void signIn(const QString &name = QStringLiteral("qorvu"),
                const QString &password = QStringLiteral("qorvu"));
    // Shows the login window only: the connection and the settings load.
    void showLogin();

private:
    std::unique_ptr<TempDatabase> m_database;
    std::unique_ptr<Registry> m_registry;
};

// The name of the widget that holds the focus inside the screen.
QString focusedName(const QWidget *screen);
