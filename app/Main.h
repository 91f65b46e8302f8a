#pragma once
#include "platform/db/Db.h"

#include <QMainWindow>
#include <functional>
#include <memory>

namespace Ui {
class TMain;
}

// The shell shown after sign-in: toolbar, menu and status bar that open every other screen.
class TMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TMain(QWidget *parent = nullptr);
    ~TMain() override;

    void FormCreate();
    void MainOnShow();
    void MainClose();

    void BtnCreateMemCardClick();
    void BtnConsumeClick();
    void btnSaleReturnClick();
    void v1Click();
    void BtnQueryClick();
    void BtnAddMoneyClick();
    void BtnAddClick();
    void N1Click();
    void BtnDuiFenClick();
    void ProOnClick();
    void BtnStatisticsClick();
    void BtnSettingClick();
    void btnBackupClick();
    void BtnModiPwdClick();
    void N5Click();
    void N2Click();
    void N3Click();
    void ExitOnClick();
    void BtnLockedClick();
    void N7Click();
    void N8Click();
    void N9Click();
    void N11Click();
    void N12Click();
    void N14Click();

    std::unique_ptr<Ui::TMain> ui;
    db::DataSet ADOQuery1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void openWebPage(const QString &address);
    struct Entry {
        QStringList controls;
        void (TMain::*handler)();
        QString screen;     // the kept screen it opens; empty when it needs none
    };
    static const QList<Entry> &entries();
    void connectEntries();
    void enableBuiltEntries();
    void placeToolButtons();
    void setControlEnabled(const QString &control, bool enabled);
    static void showKept(const QString &instance);
    static void showKeptModal(const QString &instance);
    // Shows a screen made for this one display and released when it closes.
    template <class Screen>
    static void showNewModal();
};
