/*
 * Runs the backup dialog. Each showing resets the folder to the current working directory and the
 * file name to a timestamp, and Browse replaces the folder. OK checks both fields, then copies the
 * shared connection's database by the configured DatabaseKind, 1 a file copy and 2 a server dump,
 * through attempt. attempt turns a DbError into a false result and keeps its message for the
 * failure notice.
 */
#include "core/FrmBackupDatabase.h"

#include "core/LoginForm.h"
#include "core/Settings.h"
#include "platform/db/Db.h"
#include "platform/rtl/Rtl.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "ui_FrmBackupDatabase.h"

#include <QDateTime>
#include <QDir>

namespace {

// Year, month and day without leading zeros, then the time as two-digit hours, minutes, seconds.
QString proposedName()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    // Nothing separates the parts: month 3, day 5 at 14:07:09 gives the year followed by 35140709.
    return QString::number(day.year()) + QString::number(day.month()) + QString::number(day.day())
           + now.time().toString(QStringLiteral("hhmmss"));
}

} // namespace

TFrmBackupDatabase::TFrmBackupDatabase(QWidget *parent)
    : ui::Form(parent), ui(std::make_unique<Ui::TFrmBackupDatabase>())
{
    ui->setupUi(this);
    setDialogFrame();
    setOnShow([this] { FormShow(); });
    handle(ui->BtnBrowse, &QPushButton::clicked, [this] { btnBrowseClick(); });
    handle(ui->btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
    handle(ui->btnClose, &QPushButton::clicked, [this] { btnCloseClick(); });
}

TFrmBackupDatabase::~TFrmBackupDatabase() = default;

void TFrmBackupDatabase::FormShow() { ResetDefaults(); }

void TFrmBackupDatabase::ResetDefaults()
{
    // The working directory is shown with the platform's own separators, e.g. backslashes on
    // Windows.
    ui->edt_BackupPath->setText(QDir::toNativeSeparators(QDir::currentPath()));
    ui->edt_BackupDBName->setText(proposedName());
    ui->BtnBrowse->setFocus();
}

void TFrmBackupDatabase::btnBrowseClick()
{
    // The chooser opens at the folder the field shows: 选择 at once keeps it.
    if (const auto folder = shell::chooseFolder(QStringLiteral("请指定备份文件要存到的文件夹:"),
                                                rtl::trim(ui->edt_BackupPath->text())))
        ui->edt_BackupPath->setText(*folder);
}

void TFrmBackupDatabase::btnOkClick()
{
    const QString folder = rtl::trim(ui->edt_BackupPath->text());
    const QString name = rtl::trim(ui->edt_BackupDBName->text());
    if (folder.isEmpty()) {
        ui::showMessage(QStringLiteral("请指定备份路径!"));
        return;
    }
    if (name.isEmpty()) {
        ui::showMessage(QStringLiteral("请指定备份的文件名"));
        ui->edt_BackupDBName->selectAll();
        ui->edt_BackupDBName->setFocus();
        return;
    }
    // QDir::separator is the native separator, the same kind the folder field shows.
    const QString target = folder + QDir::separator() + name;
    const Settings &values = settings();
    bool copied = false;
    // Kind 1 is the file copy and kind 2 the server dump; any other value leaves with no message
    // and without resetting the fields.
    if (values.DatabaseKind == 1)
        copied = CopyDatabaseFile(target);
    else if (values.DatabaseKind == 2)
        copied = BackupServerDatabase(values.DatabaseCatalog, target);
    else
        return;
    // A failure adds the DbError text kept by attempt; the fields are reset either way, so the
    // next backup gets a fresh timestamped name.
    ui::showMessage(copied ? QStringLiteral("备份成功!") : QStringLiteral("备份失败!\n") + m_failure);
    ResetDefaults();
}

void TFrmBackupDatabase::btnCloseClick() { close(); }

template <class Copy>
bool TFrmBackupDatabase::attempt(Copy copy)
{
    // Cleared so no earlier reason outlives this attempt; only DbError is caught, and any other
    // exception passes to the caller.
    m_failure.clear();
    try {
        copy();
        return true;
    } catch (const db::DbError &error) {
        m_failure = error.message();
        return false;
    }
}

// The copy is of the file the program's connection has open, wherever the program was started.
bool TFrmBackupDatabase::CopyDatabaseFile(const QString &target)
{
    return attempt([&target] { db::backupDatabaseFile(*sharedConnection(), target); });
}

// The archive is written by this program on this machine, beside the chosen name with ".bak".
bool TFrmBackupDatabase::BackupServerDatabase(const QString &catalog, const QString &target)
{
    return attempt([&] { db::dumpServerDatabase(*sharedConnection(), catalog, target + QStringLiteral(".bak")); });
}
