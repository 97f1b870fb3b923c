/*
 * Implements the prompt seam with real Qt dialogs: one static TQtPrompts serves until a test
 * installs its own IPrompts through SetPrompts, and Prompts() picks whichever is in force on each
 * call. Message boxes are parented to the active window, show plain text with normalised line
 * breaks and carry Chinese button captions. Wait runs a nested event loop under an input block.
 */
#include "Prompts.h"

#include "InputBlock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

class TQtPrompts final : public IPrompts
{
public:
    TMsgAnswer MessageBox(const QString& Title, const QString& Text, TMsgIcon Icon,
                          TMsgButtons Buttons) override
    {
        QMessageBox Box(QApplication::activeWindow());
        Box.setWindowTitle(Title);
        // Plain text format keeps markup-like characters in stored texts from being interpreted.
        Box.setTextFormat(Qt::PlainText);
        Box.setText(MessageDisplayText(Text));
        switch (Icon) {
        case TMsgIcon::None: Box.setIcon(QMessageBox::NoIcon); break;
        case TMsgIcon::Information: Box.setIcon(QMessageBox::Information); break;
        case TMsgIcon::Warning: Box.setIcon(QMessageBox::Warning); break;
        case TMsgIcon::Error: Box.setIcon(QMessageBox::Critical); break;
        case TMsgIcon::Question: Box.setIcon(QMessageBox::Question); break;
        }
        if (Buttons == TMsgButtons::YesNo) {
            Box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            Box.setDefaultButton(QMessageBox::Yes);
            Box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
            Box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
            // Esc and the close box answer No: a destructive step goes on only on Yes.
            Box.setEscapeButton(QMessageBox::No);
            // Any result other than No is taken as Yes.
            return Box.exec() == QMessageBox::No ? TMsgAnswer::No : TMsgAnswer::Yes;
        }
        Box.setStandardButtons(QMessageBox::Ok);
        Box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        Box.exec();
        return TMsgAnswer::Ok;
    }

    QStringList OpenFileNames(const QString& Title, const QString& Folder, const QString& Filter,
                              bool Multiple) override
    {
        if (Multiple)
            return QFileDialog::getOpenFileNames(QApplication::activeWindow(), Title, Folder, Filter);
        const QString Name =
            QFileDialog::getOpenFileName(QApplication::activeWindow(), Title, Folder, Filter);
        // A cancelled single-file dialog returns an empty name. It is turned into an empty list,
        // so both modes report cancellation the same way.
        return Name.isEmpty() ? QStringList() : QStringList{Name};
    }

    QString SaveFileName(const QString& Title, const QString& Folder, const QString& Filter) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), Title, Folder, Filter);
    }

    int ExecDialog(QDialog& Dialog) override { return Dialog.exec(); }

    void Wait(int Milliseconds) override
    {
        // Input is taken in and dropped as it comes: input merely held back
        // would act once the wait is over.
        const TUserInputBlock Block;
        QEventLoop Loop;
        // The single shot quits only this nested loop, and Loop.exec processes queued events,
        // including painting, until then.
        QTimer::singleShot(Milliseconds, Qt::PreciseTimer, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
};

TQtPrompts& RealPrompts()
{
    static TQtPrompts Instance;
    return Instance;
}

// Null means the real prompts are in force; it is set only through SetPrompts and is not owned
// here.
IPrompts* Installed = nullptr;

} // namespace

IPrompts& Prompts()
{
    return Installed ? *Installed : RealPrompts();
}

IPrompts* SetPrompts(IPrompts* Replacement)
{
    IPrompts* Previous = Installed;
    Installed = Replacement;
    return Previous;
}

QString MessageDisplayText(const QString& Text)
{
    QString Shown = Text;
    // Order matters: "\n\r" is replaced before "\r\n", so "\n\r\n\r" becomes two "\n" rather than
    // three. A leftover lone "\r" is turned into "\n" last.
    Shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    Shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Shown;
}

TMsgAnswer ShowPrompt(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons)
{
    return Prompts().MessageBox(kPromptTitle, Text, Icon, Buttons);
}
