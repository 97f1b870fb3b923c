#include "platform/ErrorReport.h"
#include "platform/Guid.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"
#include "support/FakePrompts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>

TEST(ErrorReportText, AppendsFullStopOnlyAfterCharactersAboveIt)
{
    const struct { QString In, Out; } Cases[] = {
        {QStringLiteral("出错了"), QStringLiteral("出错了.")},
        {QStringLiteral("出错了。"), QStringLiteral("出错了。.")},
        {QStringLiteral("failed"), QStringLiteral("failed.")},
        {QStringLiteral("failed."), QStringLiteral("failed.")},
        {QStringLiteral("failed!"), QStringLiteral("failed!")},
        {QStringLiteral("abc-"), QStringLiteral("abc-")},
        {QStringLiteral("abc/"), QStringLiteral("abc/.")},
        {QString(), QString()},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ErrorReportText(C.In), C.Out) << C.In.toStdString();
}

namespace {
class TThrowingObject : public QObject
{
public:
    bool event(QEvent* E) override
    {
        if (E->type() == QEvent::User)
            throw TKLOError(QStringLiteral("无法打开数据库"));
        return QObject::event(E);
    }
};
} // namespace

TEST(ErrorReport, ExceptionFromEventHandlerIsShownAndProgramGoesOn)
{
    TFakePrompts Fake;
    TThrowingObject Target;
    QEvent Event(QEvent::User);
    QCoreApplication::sendEvent(&Target, &Event);
    ASSERT_EQ(Fake.Messages.size(), 1);
    EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("小石子启蒙学习软件"));
    EXPECT_EQ(Fake.Messages[0].Text, QStringLiteral("无法打开数据库."));
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Fake.Messages[0].Buttons, TMsgButtons::Ok);

    // A second one is reported just the same.
    QCoreApplication::sendEvent(&Target, &Event);
    EXPECT_EQ(Fake.Messages.size(), 2);
}

TEST(Prompts, FakeReplacesRealAndIsRemovedAgain)
{
    IPrompts* Before = &Prompts();
    {
        TFakePrompts Fake;
        EXPECT_EQ(&Prompts(), &Fake);
        Fake.Answers.push_back(TMsgAnswer::No);
        EXPECT_EQ(ShowPrompt(QStringLiteral("删除吗？"), TMsgIcon::Question, TMsgButtons::YesNo),
                  TMsgAnswer::No);
        EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("提示"));
        {
            TFakePrompts Inner;
            EXPECT_EQ(&Prompts(), &Inner);
        }
        EXPECT_EQ(&Prompts(), &Fake);
    }
    EXPECT_EQ(&Prompts(), Before);
}

TEST(Guid, NewGuidTextIsBracedUpperCaseAndFresh)
{
    const QString A = NewGuidText();
    const QString B = NewGuidText();
    static const QRegularExpression Form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    EXPECT_EQ(A.size(), 38);
    EXPECT_TRUE(Form.match(A).hasMatch()) << A.toStdString();
    EXPECT_NE(A, B);
}

TEST(ShellOpen, InstalledOpenerSeesTheAddress)
{
    QList<QUrl> Opened;
    TShellOpener Previous = SetShellOpener([&](const QUrl& U) { Opened.append(U); });
    ShellOpen(QUrl(QStringLiteral("file:///tmp/Readme.doc")));
    SetShellOpener(Previous);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0].toLocalFile(), QStringLiteral("/tmp/Readme.doc"));
}

TEST(Prompts, OldLineBreaksShowAsLineBreaks)
{
    const struct { QString In, Out; } Cases[] = {
        {QStringLiteral("a\n\r\n\rb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("不能删除。\r\r请重试。"), QStringLiteral("不能删除。\n\n请重试。")},
        {QStringLiteral("a\r\nb\nc"), QStringLiteral("a\nb\nc")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(MessageDisplayText(C.In), C.Out) << C.In.toStdString();
}

// A deliberate wait lets timers run for its whole time and drops what the
// user does meanwhile (a click, a key, a close request) instead of holding it
// back for later; afterwards input goes through again.
TEST(RealPrompts, WaitRunsTimersAndDropsTheUsersInput)
{
    QDialog Window;
    auto* Button = new QPushButton(QStringLiteral("OK"), &Window);
    Window.show();
    int Clicks = 0, Ticks = 0;
    QObject::connect(Button, &QPushButton::clicked, [&] { ++Clicks; });
    QTimer Timer;
    QObject::connect(&Timer, &QTimer::timeout, [&] {
        if (++Ticks != 2)
            return;
        QTest::mouseClick(Button, Qt::LeftButton);
        QTest::keyClick(&Window, Qt::Key_Escape);
        EXPECT_FALSE(Window.close());
    });
    Timer.start(10);
    QElapsedTimer Clock;
    Clock.start();
    Prompts().Wait(200);
    EXPECT_GE(Clock.elapsed(), 200);
    EXPECT_GE(Ticks, 5);
    Timer.stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(Clicks, 0);
    EXPECT_TRUE(Window.isVisible());

    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_EQ(Clicks, 1);
}
