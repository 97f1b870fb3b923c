#pragma once
// The program's error type and the text of an exception being handled; needs
// only QtCore, so every library can throw and report errors in the user's words.

#include <QString>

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

// The text of the exception being handled (call inside a catch block).
QString CurrentExceptionMessage();

// Whether Text ends as a Chinese sentence does (。！？…).
bool EndsChineseSentence(const QString& Text);
// Text ended as a sentence: "。" appended unless it ends one already.
QString ChineseSentence(const QString& Text);
// The system's text for an errno value.
QString SystemErrorText(int Error);
