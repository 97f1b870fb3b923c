#pragma once
#include <QString>

// A fresh GUID in its 38-character braced, upper-case text form.
QString NewGuidText();
