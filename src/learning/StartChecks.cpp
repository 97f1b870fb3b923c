/*
 * Decides whether a start dialog may go on: it returns the refusal text, or an empty string. A
 * count's text is parsed only when the mode's check needs it.
 */
#include "StartChecks.h"

#include "platform/ErrorReport.h"

namespace {

const QString kNoSelection = QStringLiteral("请选择一个类别！");

} // namespace

int CountFromText(const QString& Text)
{
    bool Ok = false;
    // The text is trimmed and read in base 10, so " 3 " gives 3, while "" or "3a" throws.
    const int Count = Text.trimmed().toInt(&Ok, 10);
    if (!Ok)
        throw TKLOError(QStringLiteral("“%1”不是有效的整数").arg(Text));
    return Count;
}

QString PlayerSettingsRefusal(bool HasSelection, int PlayMode, const QString& StrangeCount,
                              const QString& ConversantCount)
{
    if (!HasSelection)
        return kNoSelection;
    if (PlayMode == 0 && CountFromText(StrangeCount) == 0)
        return QStringLiteral("您选择的类别下没有可学习的资源！\n\r\n\r"
                              "请进入“资源管理”，把资源标记为“陌生资源”并设置为“学习”状态后重试。");
    // A PlayMode other than 0 or 1 reads no count and is never refused for one.
    if (PlayMode == 1 && CountFromText(ConversantCount) == 0)
        return QStringLiteral("您选择的类别下没有可复习的资源！\n\r\n\r"
                              "请进入“资源管理”，把资源标记为“熟记资源”并设置为“学习”状态后重试。");
    return {};
}

QString TestSettingsRefusal(bool HasSelection, const QString& ConversantCount)
{
    if (!HasSelection)
        return kNoSelection;
    if (CountFromText(ConversantCount) == 0)
        return QStringLiteral("您选择的类别下没有可参与考一考的“熟记”资源！\n\r\n\r"
                              "请重新选择类别，或是进入“资源管理”功能把资源标记为“熟记”状态后重试。");
    return {};
}
