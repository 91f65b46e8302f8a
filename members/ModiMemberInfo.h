#pragma once
#include "members/MemberCommon.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QDate>
#include <memory>

namespace Ui {
class TModiMemberInfo;
}

// The member editor: loads the member named by the login window's MyUserID, checks the
// changes and rewrites the member row with one UPDATE.
class TModiMemberInfo : public ui::Form {
    Q_OBJECT
public:
    explicit TModiMemberInfo(QWidget *parent = nullptr);
    ~TModiMemberInfo() override;

    void ModiMemberInfoOnShow();
    void BtnOkClick();
    void BtnCancelClick();

    std::unique_ptr<Ui::TModiMemberInfo> ui;
    db::DataSet ADODataSet1;
    db::DataSet ADODataSet2;
    db::DataSet ADOQuery1;

private:
    struct Entries {
        QString card, name, work, wenhua, likeColor, size, yaowei, tel, mobi, sex, year, month, day,
            address, other;
        QDate birthday;
        QString newPwd;
    };

    void loadMember(int key);
    QString memberText(const QString &column) const;
    // As stored, untrimmed; empty when the member is gone.
    QString storedText(const QString &column) const;
    void showMember();
    QDate memberExpiry() const;
    void showPasswords();
    void fillSexList();
    void fillBirthdayLists(const QDate &birthday);
    Entries collectEntries() const;
    bool entriesAccepted(Entries &entries);
    bool requiredPresent(const Entries &entries);
    bool passwordsAccepted(Entries &entries);
    bool cardIsFree(Entries &entries, int key);
    void refuseTakenCard();
    bool saveMember(Entries &entries);
    QString updateStatement(const Entries &entries, int key) const;

    QString m_storedCard;           // the card as the member's row held it when shown
    int m_key = 0;                  // the member read when the editor opened; 0 while none is
    ui::ShownReading m_member;
};
