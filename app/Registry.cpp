/*
 * Builds each long-lived screen once, in the constructor's fixed order, storing it in the matching
 * Screens member and handing it to adopt. Resources and settings are set up before the first
 * screen exists.
 */
#include "app/Registry.h"

#include "app/Main.h"
#include "app/Splash.h"
#include "core/FrmBackupDatabase.h"
#include "core/FrmExcelOption.h"
#include "core/LoginForm.h"
#include "core/MyFunctionForm.h"
#include "core/OptionForm.h"
#include "core/Settings.h"
#include "countcards/AddCardCount.h"
#include "countcards/CardCountReturn.h"
#include "countcards/CardCountStatics.h"
#include "countcards/CountCardSale.h"
#include "countcards/JiciForm.h"
#include "countcards/ServiceInfo.h"
#include "countcards/ServiceInfoQuery.h"
#include "members/AddMoneyForm.h"
#include "members/CashForm.h"
#include "members/CreateCard.h"
#include "members/FrmCardPwd.h"
#include "members/FrmQueryUserInfo.h"
#include "members/MemberForm.h"
#include "members/ModiMemberInfo.h"
#include "members/ViewForm.h"
#include "platform/Resources.h"
#include "sales/FrmGoodsQuery.h"
#include "sales/FrmPayType.h"
#include "sales/FrmRetailInputBill.h"
#include "sales/FrmThirdModel.h"
#include "sales/FrmThirdModelPayType.h"
#include "sales/PayTypeForm.h"
#include "sales/Sale3Form.h"
#include "sales/SaleForm.h"
#include "sales/SaleReturn.h"

template <class T>
T *Registry::create(T *&slot)
{
    // Fills the caller's member, so screens() reaches the screen through it; adopt then takes it
    // on, to be deleted with the registry as the header states.
    slot = new T;
    adopt(slot);
    return slot;
}

Registry::Registry()
{
    // Both run before any screen constructor, so every screen starts from loaded resources and
    // reset settings.
    initResources();
    resetSettings();
    // The order is fixed: the splash comes first and so is the program's first window.
    create(kestrom);
    // Main comes directly after the splash and before the login and every other screen.
    create(Main);
    create(LoginForm);
    create(CreateCard);
    create(Sale3Form);
    create(MemberForm);
    create(ModiMemberInfo);
    create(ViewForm);
    create(OptionForm);
    create(MyFunctionForm);
    create(SaleForm);
    create(AddMoney_Frm);
    create(PayType_Frm);
    create(FrmGoodsQuery);
    create(FrmRetailInputBill);
    create(FrmPayType);
    create(FrmThirdModel);
    create(FrmThirdModelPayType);
    create(FrmBackupDatabase);
    create(FrmSaleReturn);
    create(CashForm);
    create(FrmExcelOption);
    create(FrmServiceInfo);
    create(FrmAddCardCount);
    create(FrmQueryUserInfo);
    create(FrmCountCardSale);
    create(FrmQueryService);
    create(FrmReturnDialog);
    create(FrmServiceInfoQuery);
    create(FrmCardCountStatics);
    create(FrmCardPwd);
    create(FrmModiServiceInfo);
    create(FrmCardCountReturn);
    create(JiciForm);
}
