#pragma once
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TFrmBackupDatabase;
}

// Copies the whole database into a folder the operator chooses, under a name made from the
// current date and time: the database file through SQLite's backup, the server database as a
// pg_dump archive.
class TFrmBackupDatabase : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmBackupDatabase(QWidget *parent = nullptr);
    ~TFrmBackupDatabase() override;

    void FormShow();
    void ResetDefaults();
    void btnBrowseClick();
    void btnOkClick();
    void btnCloseClick();

    // Each returns whether the copy was made; the reason of a failure is kept for the message.
    bool CopyDatabaseFile(const QString &target);
    bool BackupServerDatabase(const QString &catalog, const QString &target);

    std::unique_ptr<Ui::TFrmBackupDatabase> ui;

private:
    template <class Copy>
    bool attempt(Copy copy);
    QString m_failure;
};
