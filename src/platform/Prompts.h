#pragma once
// One seam for everything that waits on the user or on the clock: message
// boxes, file dialogs, modal runs of dialogs and deliberate waits. Tests put a
// scripted fake in its place so that nothing ever blocks.

#include <QString>
#include <QStringList>

class QDialog;

enum class TMsgIcon { None, Information, Warning, Error, Question };
enum class TMsgButtons { Ok, YesNo };
enum class TMsgAnswer { Ok, Yes, No };

inline const QString kApplicationTitle = QStringLiteral("小石子启蒙学习软件");
inline const QString kPromptTitle = QStringLiteral("提示");

class IPrompts
{
public:
    virtual ~IPrompts() = default;

    virtual TMsgAnswer MessageBox(const QString& Title, const QString& Text, TMsgIcon Icon,
                                  TMsgButtons Buttons) = 0;
    // Empty list when cancelled. Filter uses Qt's "Name (*.ext)" form.
    virtual QStringList OpenFileNames(const QString& Title, const QString& Folder,
                                      const QString& Filter, bool Multiple) = 0;
    // Empty text when cancelled.
    virtual QString SaveFileName(const QString& Title, const QString& Folder,
                                 const QString& Filter) = 0;
    // Runs the dialog modally and returns its result code.
    virtual int ExecDialog(QDialog& Dialog) = 0;
    // Blocks the caller for the given time while queued sound, painting and
    // timers go on; what the user does meanwhile is dropped.
    virtual void Wait(int Milliseconds) = 0;
};

// The prompts in force: the real ones unless a test installed its own.
IPrompts& Prompts();
// Installs Replacement (null: the real prompts again) and returns the replacement
// it took over from (null when the real prompts were in force).
IPrompts* SetPrompts(IPrompts* Replacement);

// The stored texts break lines the old way ("\n\r", "\r\n" or a lone "\r");
// a Qt message box wants plain "\n".
QString MessageDisplayText(const QString& Text);

// A message box titled "提示".
TMsgAnswer ShowPrompt(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons = TMsgButtons::Ok);
