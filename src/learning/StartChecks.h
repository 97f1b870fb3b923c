#pragma once
// What the start buttons of the two start dialogs refuse, and with which
// text. The counts come from the list's columns as text.

#include <QString>

// The message for a start click on the learning/review dialog, or the empty
// text when the choice may start. PlayMode 0 checks the strange count, 1 the
// memorised count; a count is only read when its check applies.
// Throws TKLOError when a count that is read is not a whole number.
QString PlayerSettingsRefusal(bool HasSelection, int PlayMode, const QString& StrangeCount,
                              const QString& ConversantCount);

// The same for the quiz dialog, which checks only the memorised count.
QString TestSettingsRefusal(bool HasSelection, const QString& ConversantCount);

// A list column's count; throws TKLOError when the text is not a whole number.
int CountFromText(const QString& Text);
