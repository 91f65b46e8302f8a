/*
 * Fills the about box: construction puts the maker's line and three contact lines into Label3 to
 * Label6, and each showing writes the program's title into Label1, hiding the contact lines, but
 * not the maker's line, when the welcome text is empty.
 */
#include "core/AboutUS.h"

#include "core/Constants.h"
#include "ui_AboutUS.h"

namespace {

const QString MakerLine = QStringLiteral("墨泉舟软件工作室 出品");
const QString MakerMobile = QStringLiteral("联系手机：13900001111");
const QString MakerMessaging = QStringLiteral("QQ：800012345");

} // namespace

TAboutUS::TAboutUS(QWidget *parent) : ui::Form(parent), ui(std::make_unique<Ui::TAboutUS>())
{
    ui->setupUi(this);
    setDialogFrame();
    ui->Label3->setText(MakerLine);
    ui->Label4->setText(MakerTelephone);
    ui->Label5->setText(MakerMobile);
    ui->Label6->setText(MakerMessaging);
    setOnShow([this] { FormShow(); });
}

TAboutUS::~TAboutUS() = default;

void TAboutUS::FormShow()
{
    ui->Label1->setText(AppTitle);
    if (WelcomeText.isEmpty()) {
        ui->Label4->hide();
        ui->Label5->hide();
        ui->Label6->hide();
    }
}
