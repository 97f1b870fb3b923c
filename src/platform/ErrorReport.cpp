#include "ErrorReport.h"

#include "Prompts.h"

TKLOError::TKLOError(const QString& Message)
    : std::runtime_error(Message.toStdString()), FMessage(Message)
{
}

QString ErrorReportText(const QString& Message)
{
    if (!Message.isEmpty() && Message.back() > QLatin1Char('.'))
        return Message + QLatin1Char('.');
    return Message;
}

void ShowErrorReport(const QString& Message)
{
    Prompts().MessageBox(kApplicationTitle, ErrorReportText(Message), TMsgIcon::Error,
                         TMsgButtons::Ok);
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

void HandleCurrentException()
{
    ShowErrorReport(CurrentExceptionMessage());
}

TKLOApplication::TKLOApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(kApplicationTitle);
    // No display name: Qt would append it to every window's title on X11.
}

bool TKLOApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}
