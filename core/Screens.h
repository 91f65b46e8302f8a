#pragma once
// The long-lived screens, created once in their fixed order by the registry of app/; every
// screen reaches the others through the current one, as it would through global instances.

class Tkestrom;
class TMain;
class TLoginForm;
class TCreateCard;
class TSale3Form;
class TMemberForm;
class TModiMemberInfo;
class TViewForm;
class TOptionForm;
class TMyFunctionForm;
class TSaleForm;
class TAddMoney_Frm;
class TPayType_Frm;
class TFrmGoodsQuery;
class TFrmRetailInputBill;
class TFrmPayType;
class TFrmThirdModel;
class TFrmThirdModelPayType;
class TFrmBackupDatabase;
class TFrmSaleReturn;
class TCashForm;
class TFrmExcelOption;
class TFrmServiceInfo;
class TFrmAddCardCount;
class TFrmQueryUserInfo;
class TFrmCountCardSale;
class TFrmQueryService;
class TFrmReturnDialog;
class TFrmServiceInfoQuery;
class TFrmCardCountStatics;
class TFrmCardPwd;
class TFrmModiServiceInfo;
class TFrmCardCountReturn;
class TJiciForm;
class QWidget;

#include <QHash>
#include <QList>
#include <QString>

class Screens {
public:
    ~Screens();
    Screens(const Screens &) = delete;
    Screens &operator=(const Screens &) = delete;

    // A screen that this build does not have yet stays null; entries that open it are disabled.
    Tkestrom *kestrom = nullptr;
    TMain *Main = nullptr;
    TLoginForm *LoginForm = nullptr;
    TCreateCard *CreateCard = nullptr;
    TSale3Form *Sale3Form = nullptr;
    TMemberForm *MemberForm = nullptr;
    TModiMemberInfo *ModiMemberInfo = nullptr;
    TViewForm *ViewForm = nullptr;
    TOptionForm *OptionForm = nullptr;
    TMyFunctionForm *MyFunctionForm = nullptr;
    TSaleForm *SaleForm = nullptr;
    TAddMoney_Frm *AddMoney_Frm = nullptr;
    TPayType_Frm *PayType_Frm = nullptr;
    TFrmGoodsQuery *FrmGoodsQuery = nullptr;
    TFrmRetailInputBill *FrmRetailInputBill = nullptr;
    TFrmPayType *FrmPayType = nullptr;
    TFrmThirdModel *FrmThirdModel = nullptr;
    TFrmThirdModelPayType *FrmThirdModelPayType = nullptr;
    TFrmBackupDatabase *FrmBackupDatabase = nullptr;
    TFrmSaleReturn *FrmSaleReturn = nullptr;
    TCashForm *CashForm = nullptr;
    TFrmExcelOption *FrmExcelOption = nullptr;
    TFrmServiceInfo *FrmServiceInfo = nullptr;
    TFrmAddCardCount *FrmAddCardCount = nullptr;
    TFrmQueryUserInfo *FrmQueryUserInfo = nullptr;
    TFrmCountCardSale *FrmCountCardSale = nullptr;
    TFrmQueryService *FrmQueryService = nullptr;
    TFrmReturnDialog *FrmReturnDialog = nullptr;
    TFrmServiceInfoQuery *FrmServiceInfoQuery = nullptr;
    TFrmCardCountStatics *FrmCardCountStatics = nullptr;
    TFrmCardPwd *FrmCardPwd = nullptr;
    TFrmModiServiceInfo *FrmModiServiceInfo = nullptr;
    TFrmCardCountReturn *FrmCardCountReturn = nullptr;
    TJiciForm *JiciForm = nullptr;

    // The screen created under that instance name, or null.
    QWidget *byName(const QString &instance) const;
    // The same, but a screen this build does not have yet is refused with a plain notice.
    QWidget *builtScreen(const QString &instance) const;
    // Takes a screen made elsewhere (a test's stand-in for a screen not built yet) into the
    // registry: found by byName under its object name and deleted with the registry.
    void adopt(QWidget *screen);

protected:
    // The newest one becomes current.
    Screens();

private:
    QList<QWidget *> m_created;
    // The screens by the name they were taken in under: a posting asks for its callers by name
    // several times, and walking every screen's name each time cost more than its statements.
    QHash<QString, QWidget *> m_named;
};

// The screens of the running program (or of the test case that built a registry).
Screens &screens();
