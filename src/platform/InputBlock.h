#pragma once
// Drops what the user does (clicks, keys, the wheel, close requests) while it
// lives, to one window and its children or to every window, so that nothing
// done during a blocking step acts then or afterwards.

#include <QObject>

class QEvent;
class QWidget;

class TUserInputBlock final : public QObject
{
public:
    // Null: every window.
    explicit TUserInputBlock(QWidget* Window = nullptr);
    ~TUserInputBlock() override;
    TUserInputBlock(const TUserInputBlock&) = delete;
    TUserInputBlock& operator=(const TUserInputBlock&) = delete;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* FWindow;
};
