/*
 * Builds the start-up page window and runs it once: a brown-framed dialog holding a fixed-size web
 * view over a white button strip, which loads the local start page on creation. ShowGuangGaoForm
 * creates the window unless one exists, runs it modally through the prompt seam and destroys what
 * it created. Meanwhile TheGuangGaoF lets GuangGaoF() report the window during the run.
 */
#include "GuangGaoForm.h"

#include "SkinButtons.h"
#include "controls/ImgLabel.h"
#include "data/KLODirs.h"
#include "platform/ErrorGuard.h"
#include "platform/Fonts.h"
#include "platform/Prompts.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <memory>

namespace {
// A guarded pointer, so it turns null by itself if the window is destroyed elsewhere.
QPointer<TGuangGaoF> TheGuangGaoF;
}

QUrl StartPageAddress()
{
    return QUrl::fromLocalFile(GetAppDir() + QStringLiteral("StartPage.html"));
}

TGuangGaoF::TGuangGaoF(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("GuangGaoF"));
    setWindowTitle(QStringLiteral("开始"));
    setFont(InterfaceFont(14));
    setAutoFillBackground(true);
    QPalette Frame = palette();
    Frame.setColor(QPalette::Window, QColor(129, 97, 87));
    setPalette(Frame);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 4, 4, 4); // the brown margin round the page
    Layout->setSpacing(0);

    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setFixedSize(587, 380);
    Layout->addWidget(WebBrowser1);

    Panel1 = new QWidget(this);
    Panel1->setFixedSize(587, 48);
    Panel1->setAutoFillBackground(true);
    QPalette White = Panel1->palette();
    White.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(White);
    Layout->addWidget(Panel1);

    ImgLabel7 = new TImgLabel(Panel1);
    ImgLabel7->setGeometry(483, 9, 96, 34);
    ApplySmallButtonStyle(ImgLabel7);
    LoadButtonPictures(ImgLabel7, QStringLiteral("Close"));
    connect(ImgLabel7, &TImgLabel::Click, this, Guarded([this] { ImgLabel7Click(); }));

    // The 380-pixel page plus the 48-pixel strip gives 428 pixels of height, and the two 4-pixel
    // margins add 8 pixels each way.
    setFixedSize(587 + 8, 428 + 8);
    CentreOnScreen(this);
    FormCreate();
}

TGuangGaoF::~TGuangGaoF() = default;

void TGuangGaoF::FormCreate()
{
    WebBrowser1->setUrl(StartPageAddress());
}

void TGuangGaoF::ImgLabel7Click()
{
    close();
}

void ShowGuangGaoForm()
{
    // Owns only a window created by this call; a window that already existed is run but not
    // destroyed here.
    std::unique_ptr<TGuangGaoF> Created;
    if (!TheGuangGaoF) {
        Created = std::make_unique<TGuangGaoF>();
        TheGuangGaoF = Created.get();
    }
    Prompts().ExecDialog(*TheGuangGaoF);
    // The window is destroyed after its run, whichever way it was closed.
    Created.reset();
    TheGuangGaoF = nullptr;
}

TGuangGaoF* GuangGaoF()
{
    return TheGuangGaoF.data();
}
