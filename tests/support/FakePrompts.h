#pragma once
// A scripted stand-in for the prompts: records every request and answers from
// a queue the test fills. Nothing blocks; an unscripted question answers Yes,
// an unscripted dialog returns Rejected.

#include "platform/Prompts.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

struct TPromptRecord
{
    QString Title;
    QString Text;
    TMsgIcon Icon;
    TMsgButtons Buttons;
};

class TFakePrompts : public IPrompts
{
public:
    TFakePrompts() { FPrevious = SetPrompts(this); }
    ~TFakePrompts() override { SetPrompts(FPrevious); }

    // Scripted answers, taken in order.
    std::deque<TMsgAnswer> Answers;
    std::deque<QStringList> OpenAnswers;
    std::deque<QString> SaveAnswers;
    // Called with each dialog instead of its modal run; gives the result code.
    std::function<int(QDialog&)> OnDialog;

    // What was asked.
    QList<TPromptRecord> Messages;
    QStringList DialogClasses;
    QList<int> Waits;
    int FileDialogs = 0;
    struct TFileDialogRecord
    {
        QString Title;
        QString Folder;
        QString Filter;
        bool Multiple = false; // several files may be picked (open dialogs)
    };
    QList<TFileDialogRecord> OpenRequests; // what each open dialog was asked for
    QList<TFileDialogRecord> SaveRequests; // Folder: the suggested file

    TMsgAnswer MessageBox(const QString& Title, const QString& Text, TMsgIcon Icon,
                          TMsgButtons Buttons) override
    {
        Messages.append({Title, Text, Icon, Buttons});
        if (!Answers.empty()) {
            const TMsgAnswer A = Answers.front();
            Answers.pop_front();
            return A;
        }
        return Buttons == TMsgButtons::YesNo ? TMsgAnswer::Yes : TMsgAnswer::Ok;
    }

    QStringList OpenFileNames(const QString& Title, const QString& Folder, const QString& Filter,
                              bool Multiple) override
    {
        ++FileDialogs;
        OpenRequests.append({Title, Folder, Filter, Multiple});
        if (OpenAnswers.empty())
            return {};
        QStringList A = OpenAnswers.front();
        OpenAnswers.pop_front();
        return A;
    }

    QString SaveFileName(const QString& Title, const QString& Suggested, const QString& Filter) override
    {
        ++FileDialogs;
        SaveRequests.append({Title, Suggested, Filter, false});
        if (SaveAnswers.empty())
            return {};
        QString A = SaveAnswers.front();
        SaveAnswers.pop_front();
        return A;
    }

    int ExecDialog(QDialog& Dialog) override
    {
        DialogClasses.append(QString::fromLatin1(Dialog.metaObject()->className()));
        return OnDialog ? OnDialog(Dialog) : int(QDialog::Rejected);
    }

    // Called after each deliberate wait is recorded, in place of the time passing.
    std::function<void()> OnWait;

    void Wait(int Milliseconds) override
    {
        Waits.append(Milliseconds);
        if (OnWait)
            OnWait();
    }

    QStringList Texts() const
    {
        QStringList L;
        for (const TPromptRecord& R : Messages)
            L.append(R.Text);
        return L;
    }

private:
    IPrompts* FPrevious = nullptr;
};
