/*
 * Tests the main menu window (TKLOMainForm) and the start page (TGuangGaoF). The fixture makes a
 * temporary program folder with a plain 800×600 background, points the application folder at it,
 * and replaces the shell opener with one that logs into Log; TearDown restores both. Most tests
 * stop GuangGaoTimer right after building the form, so the start page cannot open mid-test. A
 * TFakePrompts records each message and replaces each dialog's modal run. One test reads the
 * window titles back from the X server through xprop.
 */
#include "KLOArtwork.h"
#include "controls/ImgLabel.h"
#include "data/KLODirs.h"
#include "shell/GuangGaoForm.h"
#include "shell/KLOMainForm.h"
#include "shell/KLOModuleCaller.h"
#include "platform/ShellOpen.h"
#include "support/FakePrompts.h"
#include "support/QtPrint.h"
#include "support/TempLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

namespace {

// A text property of an X window as the X server holds it ("" when unset).
QString XWindowProperty(WId Window, const char* Name)
{
    // Runs xprop for one property of one window and waits at most 10 seconds. A timeout or a
    // nonzero exit counts as a test failure and gives an empty string.
    QProcess Xprop;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // titles printed as UTF-8
    Xprop.setProcessEnvironment(Env);
    Xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(Window),
                                          QStringLiteral("-notype"), QString::fromLatin1(Name)});
    if (!Xprop.waitForFinished(10000) || Xprop.exitCode() != 0) {
        ADD_FAILURE() << "xprop failed: " << Xprop.readAllStandardError().toStdString();
        return QString();
    }
    // NAME = "text"
    const QString Out = QString::fromUtf8(Xprop.readAllStandardOutput()).trimmed();
    const qsizetype First = Out.indexOf(QLatin1Char('"'));
    const qsizetype Last = Out.lastIndexOf(QLatin1Char('"'));
    // Taking the text between the first and the last quote keeps any quotes inside the title.
    // Output without a quoted value yields an empty string.
    return First >= 0 && Last > First ? Out.mid(First + 1, Last - First - 1) : QString();
}

// A program folder with a background picture of one plain colour.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitArtworkResources();
        ASSERT_TRUE(Dir.isValid());
        QDir(Dir.path()).mkpath(QStringLiteral("Background"));
        // The size matches the form's fixed client size and the pixmap size the tests expect.
        QImage Background(800, 600, QImage::Format_RGB32);
        Background.fill(QColor(10, 200, 30));
        ASSERT_TRUE(Background.save(Dir.filePath(QStringLiteral("Background/Bkgnd_Main.bmp")), "BMP"));
        // The form looks for Background/Bkgnd_Main.bmp under this folder. One test deletes the
        // file to provoke the error report.
        SetAppDirOverride(Dir.path());
        // The hook captures this, so TearDown must restore the previous opener before the fixture
        // is destroyed.
        PreviousOpener = SetShellOpener([this](const QUrl& U) {
            Log.append(QStringLiteral("open ") + QString::fromLatin1(U.toEncoded()));
        });
    }
    void TearDown() override
    {
        SetShellOpener(PreviousOpener);
        SetAppDirOverride(QString());
    }

    QTemporaryDir Dir;
    QStringList Log;
    TShellOpener PreviousOpener;
};

} // namespace

TEST_F(ShellTest, MainFormHasFixedFrameCaptionAndButtonsInPlace)
{
    TFakePrompts Fake;
    TKLOMainForm Form;
    Form.GuangGaoTimer->stop();
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("小石子启蒙学习软件 - 打造聪明宝宝"));
    EXPECT_EQ(Form.size(), QSize(800, 600));
    Form.resize(1000, 700);
    // The form keeps its fixed size and ignores the resize.
    EXPECT_EQ(Form.size(), QSize(800, 600));
    const Qt::WindowFlags Flags = Form.windowFlags();
    EXPECT_TRUE(Flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(Flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(Flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Form.font().pixelSize(), 14);
    EXPECT_TRUE(Fake.Messages.isEmpty());

    Form.grab(); // paints, and the small buttons size themselves to their pictures
    const struct { TImgLabel* Button; QRect Place; } Cases[] = {
        {Form.ImgLabel1, {333, 150, 154, 154}}, {Form.ImgLabel3, {488, 150, 154, 154}},
        {Form.ImgLabel2, {333, 311, 309, 79}},  {Form.ImgLabel4, {333, 397, 309, 79}},
        {Form.ImgLabel8, {395, 529, 96, 34}},   {Form.ImgLabel6, {587, 529, 96, 34}},
        {Form.ImgLabel7, {683, 529, 96, 34}},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(C.Button->geometry(), C.Place);
        EXPECT_FALSE(C.Button->PictureMouseIn()->IsEmpty());
        // Hovering must visibly change each button, so its two pictures differ.
        EXPECT_NE(C.Button->PictureMouseIn()->Image(), C.Button->PictureMouseOut()->Image());
        EXPECT_EQ(C.Button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(Form.ImgLabel1->BorderShape(), TImgLabel::bsRectangle);
    EXPECT_EQ(Form.ImgLabel1->HotBorderColor(), QColor(129, 97, 87));
    EXPECT_FALSE(Form.ImgLabel8->DrawBorder());
    EXPECT_TRUE(Form.ImgLabel8->AutoSize());

    // The background lies under everything, one pixel left of the client area.
    EXPECT_EQ(Form.Image2->pos(), QPoint(-1, 0));
    EXPECT_EQ(Form.Image2->pixmap().size(), QSize(800, 600));
    EXPECT_EQ(Form.Label1->pos(), QPoint(20, 523));
    EXPECT_EQ(Form.Label2->pos(), QPoint(20, 541));
}

TEST_F(ShellTest, FeatureButtonsCallTheModuleCaller)
{
    TFakePrompts Fake;
    TKLOMainForm Form;
    Form.GuangGaoTimer->stop();
    // The defaults are the module caller's own functions.
    EXPECT_EQ(*Form.FeatureCalls.ResourcePlayer.target<void (*)(int)>(), &CallResourcePlayer);
    EXPECT_EQ(*Form.FeatureCalls.ResourceTesting.target<void (*)()>(), &CallResourceTesting);
    EXPECT_EQ(*Form.FeatureCalls.ResourcesManager.target<void (*)()>(), &CallResourcesManager);

    QStringList Calls;
    Form.FeatureCalls.ResourcePlayer = [&](int Mode) { Calls.append(QStringLiteral("player %1").arg(Mode)); };
    Form.FeatureCalls.ResourceTesting = [&] { Calls.append(QStringLiteral("testing")); };
    Form.FeatureCalls.ResourcesManager = [&] { Calls.append(QStringLiteral("manager")); };
    Form.show();
    // Each click lands at (20, 20), inside every button. The resulting order maps ImgLabel1 to
    // player mode 0, ImgLabel3 to mode 1, ImgLabel2 to testing and ImgLabel4 to the manager.
    for (TImgLabel* B : {Form.ImgLabel1, Form.ImgLabel3, Form.ImgLabel2, Form.ImgLabel4})
        QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(Calls, (QStringList{QStringLiteral("player 0"), QStringLiteral("player 1"),
                                  QStringLiteral("testing"), QStringLiteral("manager")}));
}

TEST_F(ShellTest, HelpOpensReadmeAndBuyOpensSearchAfterTheMessage)
{
    TFakePrompts Fake;
    TKLOMainForm Form;
    Form.GuangGaoTimer->stop();
    Form.show();

    // The help button opens Readme.doc from the program folder as a file URL and shows no message.
    QTest::mouseClick(Form.ImgLabel6, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(Log.size(), 1);
    EXPECT_EQ(Log[0], QStringLiteral("open ") + QString::fromLatin1(
                          QUrl::fromLocalFile(Dir.filePath(QStringLiteral("Readme.doc"))).toEncoded()));
    EXPECT_TRUE(Fake.Messages.isEmpty());

    Log.clear();
    QTest::mouseClick(Form.ImgLabel8, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(Fake.Messages.size(), 1);
    EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("提示"));
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Information);
    EXPECT_TRUE(Fake.Messages[0].Text.startsWith(QStringLiteral("“小石子”不支持直销模式")));
    // The old "\n\r" line breaks stay in the stored text, and the prompts turn them into breaks
    // when the message is shown.
    EXPECT_TRUE(Fake.Messages[0].Text.contains(QStringLiteral("\n\r\n\r1)、")));
    ASSERT_EQ(Log.size(), 1);
    const QUrl Search = MarketplaceSearchAddress();
    EXPECT_EQ(Search.path(), QStringLiteral("/search"));
    // The log holds the encoded URL, so the query is matched as percent-encoded bytes.
    EXPECT_TRUE(Log[0].contains(QStringLiteral("q=%D0%A1%CA%AF%D7%D3")));
    EXPECT_TRUE(Log[0].contains(QStringLiteral("initiative_id=zuverava_20121105")));
}

TEST_F(ShellTest, BuyMessageComesBeforeTheSearchPage)
{
    // The opener must not run while the message box is up.
    struct TOrderPrompts : TFakePrompts
    {
        QStringList* Log = nullptr;
        // The message and the shell opener write into the same Log, so its order is the order of
        // the two events.
        TMsgAnswer MessageBox(const QString& T, const QString& X, TMsgIcon I, TMsgButtons B) override
        {
            Log->append(QStringLiteral("message"));
            return TFakePrompts::MessageBox(T, X, I, B);
        }
    } Fake;
    Fake.Log = &Log;
    TKLOMainForm Form;
    Form.GuangGaoTimer->stop();
    // Calls the click handler directly, so the form need not be shown.
    Form.ImgLabel8Click();
    ASSERT_EQ(Log.size(), 2);
    EXPECT_EQ(Log[0], QStringLiteral("message"));
    EXPECT_TRUE(Log[1].startsWith(QStringLiteral("open https://")));
}

TEST_F(ShellTest, ExitClosesTheMainWindow)
{
    TFakePrompts Fake;
    TKLOMainForm Form;
    Form.GuangGaoTimer->stop();
    Form.show();
    ASSERT_TRUE(Form.isVisible());
    QTest::mouseClick(Form.ImgLabel7, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(Form.isVisible());
}

TEST_F(ShellTest, MissingBackgroundIsReportedAndTheMenuOpensWithoutIt)
{
    // The file is removed before the form is built, because the background is loaded during
    // construction.
    QFile::remove(Dir.filePath(QStringLiteral("Background/Bkgnd_Main.bmp")));
    TFakePrompts Fake;
    TKLOMainForm Form;
    Form.GuangGaoTimer->stop();
    ASSERT_EQ(Fake.Messages.size(), 1);
    EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("小石子启蒙学习软件"));
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Error);
    // The report names the missing file and ends with a stop, as ErrorReportText does.
    EXPECT_TRUE(Fake.Messages[0].Text.contains(QStringLiteral("Bkgnd_Main.bmp")));
    EXPECT_TRUE(Fake.Messages[0].Text.endsWith(QLatin1Char('.')));
    EXPECT_TRUE(Form.Image2->pixmap().isNull());
    // The form still gets built, and its buttons keep their pictures.
    EXPECT_FALSE(Form.ImgLabel1->PictureMouseIn()->IsEmpty());
}

TEST_F(ShellTest, StartPageOpensOnceHalfASecondAfterStart)
{
    TFakePrompts Fake;
    QStringList SeenWhileOpen;
    // Runs in place of the page's modal run. It checks the page while it is open, then returns
    // Rejected to end the run.
    Fake.OnDialog = [&](QDialog& D) {
        auto& Page = static_cast<TGuangGaoF&>(D);
        SeenWhileOpen.append(Page.windowTitle());
        // While the run lasts, GuangGaoF() points at the open page.
        EXPECT_EQ(GuangGaoF(), &Page);
        EXPECT_TRUE(Page.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(Page.WebBrowser1->url(), StartPageAddress());
        EXPECT_EQ(Page.WebBrowser1->size(), QSize(587, 380));
        EXPECT_EQ(Page.Panel1->height(), 48);
        EXPECT_EQ(Page.ImgLabel7->pos(), QPoint(483, 9));
        return int(QDialog::Rejected);
    };
    TKLOMainForm Form;
    Form.show();
    // Running from the start, due half a second later.
    ASSERT_TRUE(Form.GuangGaoTimer->isActive());
    EXPECT_EQ(Form.GuangGaoTimer->interval(), 500);
    // One pass of the event loop must not open the page before its 500 ms are up.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Fake.DialogClasses.isEmpty()) << "opened before its time";

    // Fired now instead of waited for.
    QTimerEvent Due(Form.GuangGaoTimer->timerId());
    QCoreApplication::sendEvent(Form.GuangGaoTimer, &Due);
    ASSERT_EQ(Fake.DialogClasses.size(), 1);
    EXPECT_EQ(Fake.DialogClasses[0], QStringLiteral("TGuangGaoF"));
    EXPECT_EQ(SeenWhileOpen, QStringList{QStringLiteral("开始")});
    EXPECT_EQ(GuangGaoF(), nullptr); // destroyed after its run
    // The timer is no longer active after the first firing, so the page opens only once.
    EXPECT_FALSE(Form.GuangGaoTimer->isActive()) << "once per run";
    EXPECT_EQ(StartPageAddress(), QUrl::fromLocalFile(Dir.filePath(QStringLiteral("StartPage.html"))));
}

TEST_F(ShellTest, TitleBarsShowTheirCaptionExactly)
{
    // What the window manager is handed, read back from the X server: Qt
    // would append an application display name to every title.
    TFakePrompts Fake;
    TKLOMainForm Form;
    Form.GuangGaoTimer->stop();
    TGuangGaoF Page;
    const struct {
        QWidget* Window;
        QString Caption;
    } Cases[] = {
        {&Form, QStringLiteral("小石子启蒙学习软件 - 打造聪明宝宝")},
        {&Page, QStringLiteral("开始")},
    };
    for (const auto& C : Cases) {
        C.Window->show();
        // The window must be mapped before the X server holds its name properties.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(C.Window));
        for (const char* Property : {"_NET_WM_NAME", "WM_NAME"})
            EXPECT_EQ(XWindowProperty(C.Window->winId(), Property), C.Caption) << Property;
    }
}

TEST_F(ShellTest, StartPageCloseButtonAndCloseBoxEndTheRunAlike)
{
    // Real modal runs, ended from inside by the close button and by the window's close box.
    for (int Way = 0; Way < 2; ++Way) {
        // A fresh fake for each way, so the dialog count starts at zero each time.
        TFakePrompts Fake;
        Fake.OnDialog = [Way](QDialog& D) {
            auto& Page = static_cast<TGuangGaoF&>(D);
            // The delay of 50 ms lets exec start first. With the page as context, the call is
            // dropped if the page is destroyed before it runs.
            QTimer::singleShot(50, &Page, [&Page, Way] {
                if (Way == 0)
                    QTest::mouseClick(Page.ImgLabel7, Qt::LeftButton, {}, QPoint(10, 10));
                else
                    Page.close();
            });
            // A real modal run, which only the queued click or close can end.
            return Page.exec();
        };
        ShowGuangGaoForm();
        EXPECT_EQ(Fake.DialogClasses.size(), 1);
        // After each run the page is destroyed and the global pointer is cleared.
        EXPECT_EQ(GuangGaoF(), nullptr);
        // A later call creates a fresh window.
        ShowGuangGaoForm();
        EXPECT_EQ(Fake.DialogClasses.size(), 2);
    }
}

// Uses the real settings dialogs, so a temporary library is needed, and the background goes into
// its background folder instead of the fixture's.
TEST_F(ShellTest, LearningButtonsOpenTheStartDialogsOfTheirMode)
{
    TTempLibrary Lib;
    QImage Background(800, 600, QImage::Format_RGB32);
    Background.fill(QColor(10, 200, 30));
    ASSERT_TRUE(Background.save(GetBackgroundDir() + QStringLiteral("Bkgnd_Main.bmp"), "BMP"));
    TFakePrompts Fake;
    QStringList Opened;
    Fake.OnDialog = [&](QDialog& D) {
        // Records the class name and the title, so each button must open the right dialog in the
        // right mode.
        Opened.append(QString::fromLatin1(D.metaObject()->className()) + QLatin1Char(' ') + D.windowTitle());
        return int(QDialog::Rejected);
    };
    TKLOMainForm Form;
    Form.GuangGaoTimer->stop();
    Form.show();
    for (TImgLabel* B : {Form.ImgLabel1, Form.ImgLabel3, Form.ImgLabel2})
        QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(Opened, (QStringList{QStringLiteral("TKLOResourcePlayerSettingsF 开始学习"),
                                   QStringLiteral("TKLOResourcePlayerSettingsF 开始复习"),
                                   QStringLiteral("TKLOResourceTestSettingsF 开始考一考")}));
}
