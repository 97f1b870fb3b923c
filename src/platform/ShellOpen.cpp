#include "ShellOpen.h"

#include <QDesktopServices>

namespace {
TShellOpener& Installed()
{
    static TShellOpener Opener;
    return Opener;
}
} // namespace

void ShellOpen(const QUrl& Address)
{
    if (Installed())
        Installed()(Address);
    else
        QDesktopServices::openUrl(Address); // the result is not checked: nothing to tell the user
}

TShellOpener SetShellOpener(TShellOpener Opener)
{
    TShellOpener Previous = std::move(Installed());
    Installed() = std::move(Opener);
    return Previous;
}
