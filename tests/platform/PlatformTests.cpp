/*
 * Tests the platform layer: how error texts are finished and shown, how prompts are replaced by a
 * scripted fake, GUID text, the shell-open hook, line-break cleanup, the real message boxes and
 * deliberate waits, guarded slots, and Qt's Chinese texts. Several tests swap process-wide hooks
 * (the active prompts, the shell opener, the application's translators) and put them back before
 * they end, so later tests see the real ones. TFakePrompts does this by installing itself in its
 * constructor and restoring the previous prompts in its destructor.
 */
#include "platform/ErrorGuard.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/core/Guid.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"
#include "support/FakePrompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>

// The cases fix which final characters already end a sentence: ASCII and full-width stops,
// exclamation and question marks, the ellipsis and a hyphen. A full-width colon or a slash still
// gets a stop, and an empty text stays empty.
TEST(ErrorReportText, AppendsFullStopOnlyAfterCharactersAboveIt)
{
    const struct { QString In, Out; } Cases[] = {
        {QStringLiteral("出错了"), QStringLiteral("出错了.")},
        // A Chinese sentence that is already ended gets no second stop.
        {QStringLiteral("出错了。"), QStringLiteral("出错了。")},
        {QStringLiteral("出错了！"), QStringLiteral("出错了！")},
        {QStringLiteral("出错了？"), QStringLiteral("出错了？")},
        {QStringLiteral("出错了…"), QStringLiteral("出错了…")},
        {QStringLiteral("出错了："), QStringLiteral("出错了：.")},
        {QStringLiteral("failed"), QStringLiteral("failed.")},
        {QStringLiteral("failed."), QStringLiteral("failed.")},
        {QStringLiteral("failed!"), QStringLiteral("failed!")},
        {QStringLiteral("abc-"), QStringLiteral("abc-")},
        {QStringLiteral("abc/"), QStringLiteral("abc/.")},
        {QString(), QString()},
    };
    // The input is streamed with each failure so a failing case can be told apart from the others.
    for (const auto& C : Cases)
        EXPECT_EQ(ErrorReportText(C.In), C.Out) << C.In.toStdString();
}

namespace {
// Throws from inside event dispatch. The test below expects the exception to be caught on its way
// out of sendEvent and turned into an error message.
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

// The report uses the application title, the error icon and a single Ok button, and the text gains
// a full stop through the same rule as ErrorReportText.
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
    // The count going to 2 shows that reporting is not a one-time step and the program keeps
    // handling events.
    EXPECT_EQ(Fake.Messages.size(), 2);
}

TEST(Prompts, FakeReplacesRealAndIsRemovedAgain)
{
    // Whatever is in force before the test, real or fake, must be back once every fake in it is
    // destroyed.
    IPrompts* Before = &Prompts();
    {
        TFakePrompts Fake;
        EXPECT_EQ(&Prompts(), &Fake);
        // Without this queued answer the fake would answer Yes to a YesNo question, so the No
        // proves the queue is used.
        Fake.Answers.push_back(TMsgAnswer::No);
        EXPECT_EQ(ShowPrompt(QStringLiteral("删除吗？"), TMsgIcon::Question, TMsgButtons::YesNo),
                  TMsgAnswer::No);
        // A plain prompt carries a different title from an error report.
        EXPECT_EQ(Fake.Messages[0].Title, QStringLiteral("提示"));
        {
            TFakePrompts Inner;
            EXPECT_EQ(&Prompts(), &Inner);
        }
        // Destroying the inner fake restores the outer one, because each fake remembers what it
        // replaced; nested fakes must therefore end in reverse order.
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
    // 38 is 32 hex digits (8+4+4+4+12), plus 4 hyphens and the 2 braces.
    EXPECT_EQ(A.size(), 38);
    EXPECT_TRUE(Form.match(A).hasMatch()) << A.toStdString();
    EXPECT_NE(A, B);
}

TEST(ShellOpen, InstalledOpenerSeesTheAddress)
{
    QList<QUrl> Opened;
    // SetShellOpener returns the hook it replaces, so the test can put it back.
    TShellOpener Previous = SetShellOpener([&](const QUrl& U) { Opened.append(U); });
    ShellOpen(QUrl(QStringLiteral("file:///tmp/Readme.doc")));
    // Restored before the assertions: an ASSERT that fails returns at once, which would leave the
    // hook holding a lambda that refers to the destroyed Opened.
    SetShellOpener(Previous);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0].toLocalFile(), QStringLiteral("/tmp/Readme.doc"));
}

TEST(Prompts, OldLineBreaksShowAsLineBreaks)
{
    // Both "\n\r" and "\r\n" count as one break, and a lone "\r" also counts as one. For example
    // "a\n\r\n\rb" holds two "\n\r" pairs and becomes "a\n\nb".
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
        // Only the second tick, about 20 ms into the 200 ms wait, sends the input, so the wait has
        // plainly started.
        if (++Ticks != 2)
            return;
        QTest::mouseClick(Button, Qt::LeftButton);
        QTest::keyClick(&Window, Qt::Key_Escape);
        // close() returns false here because the close request is refused during the wait.
        EXPECT_FALSE(Window.close());
    });
    Timer.start(10);
    QElapsedTimer Clock;
    Clock.start();
    Prompts().Wait(200);
    EXPECT_GE(Clock.elapsed(), 200);
    // At 10 ms a tick, the wait allows about 20 ticks. The loose bound of 5 only shows that timers
    // kept firing.
    EXPECT_GE(Ticks, 5);
    Timer.stop();
    // Flushes anything still queued, so a click held back during the wait would be counted now.
    QCoreApplication::processEvents();
    EXPECT_EQ(Clicks, 0);
    EXPECT_TRUE(Window.isVisible());

    // Once the wait has ended, the same click gets through.
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_EQ(Clicks, 1);
}

TEST(ErrorGuard, ThrowingSlotIsReportedAndTheSignalsSenderGoesOn)
{
    TFakePrompts Fake;
    // setObjectName emits objectNameChanged, so the timer serves only as a sender.
    QTimer Sender; // any object with a signal
    int After = 0;
    // The exception stays inside the wrapper that Guarded returns. Qt's signal emission never sees
    // it, so the next connected slot still runs.
    QObject::connect(&Sender, &QTimer::objectNameChanged, &Sender, Guarded([](const QString& Name) {
                         throw TKLOError(QStringLiteral("不能改名为") + Name);
                     }));
    QObject::connect(&Sender, &QTimer::objectNameChanged, &Sender, [&After] { ++After; });
    Sender.setObjectName(QStringLiteral("甲"));
    EXPECT_EQ(After, 1) << "the slot connected after the throwing one still runs";
    ASSERT_EQ(Fake.Messages.size(), 1);
    EXPECT_EQ(Fake.Messages[0].Title, kApplicationTitle);
    EXPECT_EQ(Fake.Messages[0].Text, QStringLiteral("不能改名为甲."));
    EXPECT_EQ(Fake.Messages[0].Icon, TMsgIcon::Error);

    bool Ran = false;
    RunGuarded([&Ran] { Ran = true; });
    // RunGuarded also catches a std::exception and reports its what() text, finished with a stop.
    RunGuarded([] { throw std::runtime_error("disk full"); });
    EXPECT_TRUE(Ran);
    ASSERT_EQ(Fake.Messages.size(), 2);
    EXPECT_EQ(Fake.Messages[1].Text, QStringLiteral("disk full."));
}

namespace {

// Answers the next real message box with Answer once it is up, from inside
// its modal run, and records what it showed.
struct TBoxSeen
{
    QString Title, Text;
    QStringList Buttons; // sorted: the order on screen is the style's
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// QTimer::singleShot(0) only queues the lambda. It must be queued before the blocking ShowPrompt
// call, and it runs once the message box's own modal loop processes events, which is when the box
// is the active modal widget. Seen is held by reference and must outlive that run.
void AnswerNextBox(std::function<void(QMessageBox&)> Answer, TBoxSeen& Seen)
{
    QTimer::singleShot(0, [Answer = std::move(Answer), &Seen] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!Box) {
            ADD_FAILURE() << "no message box is up";
            return;
        }
        Seen.Title = Box->windowTitle();
        Seen.Text = Box->text();
        Seen.Icon = Box->icon();
        for (QAbstractButton* B : Box->buttons())
            Seen.Buttons.append(B->text());
        // Sorting makes the comparison independent of the button order the style chooses, so
        // expected lists must be given in sorted order.
        Seen.Buttons.sort();
        Answer(*Box);
    });
}

} // namespace

TEST(Prompts, RealMessageBoxesGiveTheAnswerClicked)
{
    // Installing nullptr and getting nullptr back shows that no fake is active.
    ASSERT_EQ(SetPrompts(nullptr), nullptr) << "the real prompts must be in force";
    const QStringList YesNo = {QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")};
    const auto Click = [](QMessageBox::StandardButton Which) {
        return [Which](QMessageBox& Box) { QTest::mouseClick(Box.button(Which), Qt::LeftButton); };
    };
    const struct {
        const char* Name;
        TMsgButtons Buttons;
        std::function<void(QMessageBox&)> Answer;
        TMsgAnswer Expected;
        QStringList ButtonTexts;
    } Cases[] = {
        {"yes", TMsgButtons::YesNo, Click(QMessageBox::Yes), TMsgAnswer::Yes, YesNo},
        {"no", TMsgButtons::YesNo, Click(QMessageBox::No), TMsgAnswer::No, YesNo},
        // Leaving a question with Esc never lets a destructive step go on.
        {"escape", TMsgButtons::YesNo, [](QMessageBox& Box) { QTest::keyClick(&Box, Qt::Key_Escape); },
         TMsgAnswer::No, YesNo},
        {"ok", TMsgButtons::Ok, Click(QMessageBox::Ok), TMsgAnswer::Ok, QStringList{QStringLiteral("确定")}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBoxSeen Seen;
        AnswerNextBox(C.Answer, Seen);
        // The "\n\r" in the prompt must reach the box as a single "\n".
        const TMsgAnswer Answer = ShowPrompt(QStringLiteral("删除吗？\n\r真的？"), TMsgIcon::Question, C.Buttons);
        EXPECT_EQ(Answer, C.Expected);
        EXPECT_EQ(Seen.Title, kPromptTitle);
        EXPECT_EQ(Seen.Text, QStringLiteral("删除吗？\n真的？"));
        EXPECT_EQ(Seen.Icon, QMessageBox::Question);
        EXPECT_EQ(Seen.Buttons, C.ButtonTexts);
    }
}

TEST(Fonts, QtsOwnTextsComeInChinese)
{
    const QString LookIn = QStringLiteral("Look in:");
    // The translation is checked before installation, so the test starts with Qt's English text.
    ASSERT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), LookIn);
    ASSERT_TRUE(InstallChineseQtTexts()) << "qtbase_zh_CN.qm is not installed";
    const QString Chinese = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_NE(Chinese, LookIn);
    EXPECT_TRUE(Chinese.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << Chinese.toStdString();
    // The other tests see Qt's texts as they were.
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), LookIn);
}
