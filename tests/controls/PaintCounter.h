#pragma once
#include <QEvent>
#include <QObject>

// Counts the paint events of the widgets it is installed on.
struct TPaintCounter : QObject
{
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};
