#pragma once
// The start-up page window: a small stay-on-top window with the welcome page,
// shown once, half a second after start.

#include <QDialog>
#include <QUrl>

class QWebEngineView;
class QWidget;
class TImgLabel;

class TGuangGaoF : public QDialog
{
    Q_OBJECT
public:
    explicit TGuangGaoF(QWidget* Parent = nullptr);
    ~TGuangGaoF() override;

    QWebEngineView* WebBrowser1 = nullptr;
    QWidget* Panel1 = nullptr;
    TImgLabel* ImgLabel7 = nullptr; // 关闭

    void FormCreate();
    void ImgLabel7Click();
};

// The welcome page shipped in the program folder; it works without a network.
QUrl StartPageAddress();

// Creates the window when none exists, shows it modally, then destroys it.
void ShowGuangGaoForm();
// The window while it is shown, otherwise null.
TGuangGaoF* GuangGaoF();
