#pragma once
// The general error report: an error that no handler caught is shown in a
// message box titled with the application title, and the program goes on.

#include <QApplication>
#include <QString>

#include <exception>
#include <stdexcept>

// An error whose text is meant for the user.
class TKLOError : public std::runtime_error
{
public:
    explicit TKLOError(const QString& Message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// The text the report shows: a full stop is appended when the last character
// sorts above the full stop.
QString ErrorReportText(const QString& Message);

// Shows the report for one error text.
void ShowErrorReport(const QString& Message);

// The text of the exception being handled (call inside a catch block).
QString CurrentExceptionMessage();

// Shows the report for the exception being handled (call inside a catch block).
void HandleCurrentException();

// The application object: every exception that escapes an event handler ends
// in the general error report instead of ending the program.
class TKLOApplication : public QApplication
{
public:
    TKLOApplication(int& argc, char** argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
