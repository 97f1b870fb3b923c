#include "KLOError.h"

#include <exception>

TKLOError::TKLOError(const QString& Message)
    : std::runtime_error(Message.toStdString()), FMessage(Message)
{
}

QString CurrentExceptionMessage()
{
    try {
        throw;
    } catch (const TKLOError& E) {
        return E.Message();
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    } catch (...) {
        return QStringLiteral("发生了未知错误");
    }
}
