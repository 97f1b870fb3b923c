/*
 * Builds the user-facing error type and the texts around it: an exception in flight is turned into
 * display text, and Chinese sentence endings are checked or added.
 */
#include "KLOError.h"

#include <cstring>
#include <exception>

TKLOError::TKLOError(const QString& Message)
    : std::runtime_error(Message.toStdString()), FMessage(Message)
{
}

QString CurrentExceptionMessage()
{
    try {
        // Rethrowing the exception in flight lets the catch clauses sort it by type. Outside a
        // catch block this calls std::terminate.
        throw;
    } catch (const TKLOError& E) {
        return E.Message();
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    } catch (...) {
        return QStringLiteral("发生了未知错误");
    }
}

bool EndsChineseSentence(const QString& Text)
{
    if (Text.isEmpty())
        return false;
    const QChar Last = Text.back();
    return Last == QChar(0x3002) || Last == QChar(0xFF01) || Last == QChar(0xFF1F) || Last == QChar(0x2026);
}

QString ChineseSentence(const QString& Text)
{
    return EndsChineseSentence(Text) ? Text : Text + QChar(0x3002);
}

QString SystemErrorText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}
