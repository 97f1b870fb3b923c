#pragma once
// Opening a document or a web address with whatever the desktop associates
// with it. Tests replace the opener to see what would have been opened.

#include <QUrl>

#include <functional>

using TShellOpener = std::function<void(const QUrl&)>;

void ShellOpen(const QUrl& Address);
// Installs Opener (empty: the desktop's again) and returns the one it replaced.
TShellOpener SetShellOpener(TShellOpener Opener);
