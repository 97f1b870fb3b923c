#pragma once
// The general error report: an error that no handler caught is shown in a
// message box titled with the application title, and the program goes on.

#include "platform/core/KLOError.h"

#include <QApplication>
#include <QString>

// The text the report shows: a full stop is appended when the last character
// sorts above the full stop, unless the text already ends a Chinese sentence
// (。！？…).
QString ErrorReportText(const QString& Message);

// Shows the report for one error text.
void ShowErrorReport(const QString& Message);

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
