/*
 * Builds the fixed-size main menu window: a full-window background picture with picture buttons
 * over it, two notice lines, and a timer that opens the start-up page once. Each button is
 * connected through the error guard to a handler. The handler calls a feature through
 * FeatureCalls, opens a document or web page with the desktop, shows the buy message, or closes
 * the window. FormCreate loads the background and runs guarded from the constructor.
 */
#include "KLOMainForm.h"

#include "GuangGaoForm.h"
#include "KLOModuleCaller.h"
#include "SkinButtons.h"
#include "controls/ImgLabel.h"
#include "data/KLODirs.h"
#include "platform/ErrorGuard.h"
#include "platform/Fonts.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {

TImgLabel* MakeButton(QWidget* Parent, const QString& Pictures, QRect Place, bool Small)
{
    auto* Button = new TImgLabel(Parent);
    Button->setGeometry(Place);
    // Small selects the style for the bottom row of 96×34 buttons; the large menu buttons take the
    // feature style.
    if (Small)
        ApplySmallButtonStyle(Button);
    else
        ApplyFeatureButtonStyle(Button);
    LoadButtonPictures(Button, Pictures);
    return Button;
}

QLabel* MakeNoticeLine(QWidget* Parent, const QString& Text, int Top)
{
    auto* Line = new QLabel(Text, Parent);
    Line->setFont(InterfaceFont(12));
    Line->setStyleSheet(QStringLiteral("color: rgb(74, 74, 74); background: transparent;"));
    Line->move(20, Top);
    Line->adjustSize();
    return Line;
}

} // namespace

QString MainFormCaption()
{
    return QStringLiteral("小石子启蒙学习软件 - 打造聪明宝宝");
}

QString BuyMessageText()
{
    return QStringLiteral(
        "“小石子”不支持直销模式，其销售全由淘宝经销商负责，请照以下方式购买：\n\r\n\r"
        "1)、请与您的淘宝商家联系购买及付款事宜；\n\r"
        "2)、如果您还没有淘宝商家，请在淘宝中检索“小石子”，并选择合适的商家；\n\r\n\r"
        "感谢您的支持！");
}

QUrl MarketplaceSearchAddress()
{
    // q carries 小石子 percent-encoded in GBK, as the marketplace expects.
    return QUrl::fromEncoded(QByteArrayLiteral(
        "https://s.taobao.com/search?q=%D0%A1%CA%AF%D7%D3&initiative_id=zuverava_20121105"));
}

QUrl ReadmeAddress()
{
    return QUrl::fromLocalFile(GetAppDir() + QStringLiteral("Readme.doc"));
}

TKLOMainForm::TKLOMainForm(QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("KLOMainForm"));
    // These are set before any click can arrive, because the click handlers call the features only
    // through these pointers.
    FeatureCalls.ResourcePlayer = &CallResourcePlayer;
    FeatureCalls.ResourceTesting = &CallResourceTesting;
    FeatureCalls.ResourcesManager = &CallResourcesManager;
    setWindowTitle(MainFormCaption());
    setFont(InterfaceFont(14));
    // The background is drawn round the buttons, so the size never changes.
    setFixedSize(800, 600);

    Image2 = new QLabel(this);
    // Placed one pixel left of the window edge and sized to the window until FormCreate resizes it
    // to the picture.
    Image2->move(-1, 0);
    Image2->resize(800, 600);

    ImgLabel1 = MakeButton(this, QStringLiteral("Learn"), QRect(333, 150, 154, 154), false);
    ImgLabel3 = MakeButton(this, QStringLiteral("Review"), QRect(488, 150, 154, 154), false);
    ImgLabel2 = MakeButton(this, QStringLiteral("Quiz"), QRect(333, 311, 309, 79), false);
    ImgLabel4 = MakeButton(this, QStringLiteral("Manage"), QRect(333, 397, 309, 79), false);
    ImgLabel8 = MakeButton(this, QStringLiteral("Buy"), QRect(395, 529, 96, 34), true);
    ImgLabel6 = MakeButton(this, QStringLiteral("Help"), QRect(587, 529, 96, 34), true);
    ImgLabel7 = MakeButton(this, QStringLiteral("Exit"), QRect(683, 529, 96, 34), true);

    Label1 = MakeNoticeLine(this, QStringLiteral("版权所有 © 2026 小石子启蒙学习软件开发组"), 523);
    Label2 = MakeNoticeLine(this, QStringLiteral("本软件供家庭学习使用，未经许可不得复制、出售或传播。"), 541);

    // A feature that fails shows its error; the menu stays.
    const auto OnClick = [this](TImgLabel* Button, void (TKLOMainForm::*Handler)()) {
        connect(Button, &TImgLabel::Click, this, Guarded([this, Handler] { (this->*Handler)(); }));
    };
    OnClick(ImgLabel1, &TKLOMainForm::ImgLabel1Click);
    OnClick(ImgLabel3, &TKLOMainForm::ImgLabel3Click);
    OnClick(ImgLabel2, &TKLOMainForm::ImgLabel2Click);
    OnClick(ImgLabel4, &TKLOMainForm::ImgLabel4Click);
    OnClick(ImgLabel6, &TKLOMainForm::ImgLabel6Click);
    OnClick(ImgLabel8, &TKLOMainForm::ImgLabel8Click);
    OnClick(ImgLabel7, &TKLOMainForm::ImgLabel7Click);

    GuangGaoTimer = new QTimer(this);
    // The first timeout comes 500 ms after this start, and only once the event loop is running.
    GuangGaoTimer->setInterval(500);
    connect(GuangGaoTimer, &QTimer::timeout, this, Guarded([this] { GuangGaoTimerTimer(); }));
    GuangGaoTimer->start();

    // Guarded so that a missing background is reported while the window is still built, showing no
    // picture.
    RunGuarded([this] { FormCreate(); });
}

TKLOMainForm::~TKLOMainForm() = default;

void TKLOMainForm::FormCreate()
{
    const QString FileName = GetBackgroundDir() + QStringLiteral("Bkgnd_Main.bmp");
    QImage Background;
    if (!Background.load(FileName))
        throw TKLOError(QStringLiteral("无法加载背景图片“%1”：文件不存在或不是有效的图片").arg(FileName));
    Image2->setPixmap(QPixmap::fromImage(Background));
    Image2->resize(Background.size());
}

void TKLOMainForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // The window is centred only on the first show; later show events leave its position as it is.
    if (FCentred)
        return;
    FCentred = true;
    CentreOnScreen(this);
}

void TKLOMainForm::ImgLabel1Click() { FeatureCalls.ResourcePlayer(0); }
void TKLOMainForm::ImgLabel3Click() { FeatureCalls.ResourcePlayer(1); }
void TKLOMainForm::ImgLabel2Click() { FeatureCalls.ResourceTesting(); }
void TKLOMainForm::ImgLabel4Click() { FeatureCalls.ResourcesManager(); }

void TKLOMainForm::ImgLabel6Click()
{
    ShellOpen(ReadmeAddress());
}

void TKLOMainForm::ImgLabel8Click()
{
    // The message box blocks until it is dismissed, so the search page opens only after the user
    // has read the message.
    Prompts().MessageBox(kPromptTitle, BuyMessageText(), TMsgIcon::Information, TMsgButtons::Ok);
    ShellOpen(MarketplaceSearchAddress());
}

void TKLOMainForm::ImgLabel7Click()
{
    close();
}

void TKLOMainForm::GuangGaoTimerTimer()
{
    GuangGaoTimer->stop(); // once per run
    // Runs modally inside this timer slot. The timer is already stopped, so no second window
    // starts during the run.
    ShowGuangGaoForm();
}
