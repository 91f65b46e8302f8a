#pragma once
#include "members/MemberCommon.h"
#include "platform/db/Db.h"
#include "platform/ui/Form.h"

#include <QDate>
#include <memory>

namespace Ui {
class TCreateCard;
}

// Issues a new member card: one row of User_Info from the typed profile. Stays open after a
// card is made, ready for the next one.
class TCreateCard : public ui::Form {
    Q_OBJECT
public:
    explicit TCreateCard(QWidget *parent = nullptr);
    ~TCreateCard() override;

    void FormShow();
    void BtnOkClick();
    void BtnCancelClick();

    std::unique_ptr<Ui::TCreateCard> ui;
    db::DataSet ADOTableSex;
    db::DataSet ADOTableYear;
    db::DataSet ADOTableMonth;
    db::DataSet ADOTableDay;
    db::DataSet ADOTableInput;

private:
    struct Entries {
        QString card, name, sex, wenhua, work, year, month, day, likeColor, size, yaowei, tel, mobi,
            address, other;
        QString firstPwd, confirmPwd;
        QString birthday;   // year-month-day as chosen, or empty
    };

    void enablePasswords();
    void fillPickLists();
    Entries collectEntries() const;
    bool entriesAccepted(Entries &entries);
    bool passwordsPresent(const Entries &entries);
    bool birthdayAccepted(Entries &entries);
    bool cardIsNew(const QString &card);
    void refuseTakenCard();
    bool insertMember(const Entries &entries);
    void appendMember(const Entries &entries);
    void clearAfterCreation();

    ui::ShownReading m_pickLists;
};
