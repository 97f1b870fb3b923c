#pragma once
// The main menu: a fixed 800 x 600 picture screen with the four feature
// buttons and the buy, help and exit buttons. The only window that lives for
// the whole run; closing it ends the program.

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class TImgLabel;

class TKLOMainForm : public QWidget
{
    Q_OBJECT
public:
    explicit TKLOMainForm(QWidget* Parent = nullptr);
    ~TKLOMainForm() override;

    QLabel* Image2 = nullptr;       // background picture
    TImgLabel* ImgLabel1 = nullptr; // 学习
    TImgLabel* ImgLabel3 = nullptr; // 复习
    TImgLabel* ImgLabel2 = nullptr; // 考一考
    TImgLabel* ImgLabel4 = nullptr; // 资源管理
    TImgLabel* ImgLabel8 = nullptr; // 购买
    TImgLabel* ImgLabel6 = nullptr; // 帮助
    TImgLabel* ImgLabel7 = nullptr; // 退出
    QLabel* Label1 = nullptr;       // legal notice, first line
    QLabel* Label2 = nullptr;       // legal notice, second line
    QTimer* GuangGaoTimer = nullptr;

    // What the feature buttons run: the module caller's functions.
    struct TFeatureCalls
    {
        std::function<void(int)> ResourcePlayer;
        std::function<void()> ResourceTesting;
        std::function<void()> ResourcesManager;
    } FeatureCalls;

    void FormCreate();
    void ImgLabel1Click();
    void ImgLabel3Click();
    void ImgLabel2Click();
    void ImgLabel4Click();
    void ImgLabel6Click();
    void ImgLabel8Click();
    void ImgLabel7Click();
    void GuangGaoTimerTimer();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    bool FCentred = false;
};

// The texts and addresses of the main menu.
QString MainFormCaption();
QString BuyMessageText();
QUrl MarketplaceSearchAddress();
QUrl ReadmeAddress();
