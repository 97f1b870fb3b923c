#pragma once
// Expected failure texts of the two stores, written out independently of the
// code under test.

#include "support/QtPrint.h"

#include <QString>

namespace StoreTexts {

inline QString PCat(const QString& Method, const QString& Detail)
{
    return QStringLiteral("调用对象方法[TKLOResCategories.") + Method + QStringLiteral("]出错：") + Detail;
}

inline QString PRes(const QString& Method, const QString& Detail)
{
    return QStringLiteral("调用对象方法[TKLOResource.") + Method + QStringLiteral("]出错：") + Detail;
}

inline QString LRes(const QString& Method, const QString& Detail)
{
    return QStringLiteral("调用对象方法时出错：\n\r单元名：[DBAccessObjects],\n\r类  名：[TKLOResource],\n\r"
                          "方法名：[")
        + Method + QStringLiteral("],\n\r错误信息：[") + Detail + QStringLiteral("]。");
}

inline const QString Incomplete = QStringLiteral("参数不完整！");
inline const QString DestEmpty = QStringLiteral("Dest的值不能为空！");

} // namespace StoreTexts
