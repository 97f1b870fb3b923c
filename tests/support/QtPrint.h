#pragma once
// Qt texts in GoogleTest failure output, readable instead of as code units.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
