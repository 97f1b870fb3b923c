#include "learning/StartChecks.h"
#include "platform/ErrorReport.h"

#include <gtest/gtest.h>

namespace {

const QString kChoose = QStringLiteral("请选择一个类别！");
const QString kNothingToLearn = QStringLiteral(
    "您选择的类别下没有可学习的资源！\n\r\n\r请进入“资源管理”，把资源标记为“陌生资源”并设置为“学习”状态后重试。");
const QString kNothingToReview = QStringLiteral(
    "您选择的类别下没有可复习的资源！\n\r\n\r请进入“资源管理”，把资源标记为“熟记资源”并设置为“学习”状态后重试。");
const QString kNothingToAsk = QStringLiteral(
    "您选择的类别下没有可参与考一考的“熟记”资源！\n\r\n\r请重新选择类别，或是进入“资源管理”功能把资源标记为“熟记”状态后重试。");

} // namespace

// The checks in their order; a count is read only when its check applies, so
// learning ignores the memorised count and review the strange one.
TEST(StartChecks, PlayerDialogRefusesInOrder)
{
    const struct { bool Selected; int Mode; const char* Strange; const char* Conversant; QString Want; } Cases[] = {
        {false, 0, "0", "0", kChoose},
        {false, 1, "x", "x", kChoose},
        {true, 0, "0", "7", kNothingToLearn},
        {true, 0, "3", "0", QString()},
        {true, 0, "3", "x", QString()},
        {true, 1, "7", "0", kNothingToReview},
        {true, 1, "0", "2", QString()},
        {true, 1, "x", "2", QString()},
        {true, 2, "0", "0", QString()}, // no count check for any other mode
    };
    for (const auto& C : Cases)
        EXPECT_EQ(PlayerSettingsRefusal(C.Selected, C.Mode, QString::fromUtf8(C.Strange),
                                        QString::fromUtf8(C.Conversant)),
                  C.Want)
            << C.Selected << " " << C.Mode << " " << C.Strange << " " << C.Conversant;
}

TEST(StartChecks, QuizDialogChecksOnlyTheMemorisedCount)
{
    EXPECT_EQ(TestSettingsRefusal(false, QStringLiteral("x")), kChoose);
    EXPECT_EQ(TestSettingsRefusal(true, QStringLiteral("0")), kNothingToAsk);
    EXPECT_EQ(TestSettingsRefusal(true, QStringLiteral("12")), QString());
}

// A count that is not a whole number fails with a text that names it.
TEST(StartChecks, CountThatIsNoWholeNumberRaisesAnError)
{
    for (const QString& Bad : {QString(), QStringLiteral("abc"), QStringLiteral("1.5"), QStringLiteral("3 个")}) {
        try {
            TestSettingsRefusal(true, Bad);
            ADD_FAILURE() << "no error for " << Bad.toStdString();
        } catch (const TKLOError& E) {
            EXPECT_EQ(E.Message(), QStringLiteral("“%1”不是有效的整数").arg(Bad));
        }
    }
    EXPECT_THROW(PlayerSettingsRefusal(true, 0, QStringLiteral("一"), QStringLiteral("1")), TKLOError);
    EXPECT_THROW(PlayerSettingsRefusal(true, 1, QStringLiteral("1"), QString()), TKLOError);
    EXPECT_EQ(CountFromText(QStringLiteral("42")), 42);
    EXPECT_EQ(CountFromText(QStringLiteral(" 0 ")), 0);
}
