#pragma once
// The rules every text entry of the program follows, in one application-wide filter:
// - a typing limit (the screens' MaxLength) limits what is typed and pasted only; a text that
//   the program sets is never cut;
// - a paste (shortcut, context menu, middle button, drag and drop) or an input method's commit
//   is cut to the room the limit leaves and must be a text keys could have typed (no control
//   character; a memo takes line breaks and tabs) that the edit's key handlers would have let
//   through key by key, otherwise nothing of it is taken; it is then taken in one insertion;
// - a focused button takes Enter and is pressed.
class QWidget;

namespace ui {

// Dynamic property holding a widget's typing limit; layouts set it instead of maxLength.
inline constexpr char TypingLimitProperty[] = "typingLimit";

// Installs the filter on the application once; every screen's constructor asks for it.
void installInputRules();

void setTypingLimit(QWidget *entry, int limit);
// 0 when the entry has no limit.
int typingLimit(const QWidget *entry);

} // namespace ui
