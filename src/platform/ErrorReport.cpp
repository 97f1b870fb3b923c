#include "ErrorReport.h"

#include "Prompts.h"

QString ErrorReportText(const QString& Message)
{
    if (Message.isEmpty())
        return Message;
    if (Message.back() > QLatin1Char('.') && !EndsChineseSentence(Message))
        return Message + QLatin1Char('.');
    return Message;
}

void ShowErrorReport(const QString& Message)
{
    Prompts().MessageBox(kApplicationTitle, ErrorReportText(Message), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

void HandleCurrentException()
{
    ShowErrorReport(CurrentExceptionMessage());
}

TKLOApplication::TKLOApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Only the name: a display name would be appended to every window title
    // on X11, and each window shows its own caption exactly.
    setApplicationName(kApplicationTitle);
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
