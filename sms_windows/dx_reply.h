#pragma once
// The reply window's rules: the counter, the name placeholder and the send of
// one reply of kind "群发短信" by the route in force.
#include <QString>

// The length the counter shows: the trimmed text's; the send is on above 0.
int ReplyLength(const QString& text);
// Inserts "{姓名}" at the caret unless the caret is inside braces or the text
// holds it already; the caret moves behind it. False when nothing was inserted.
bool InsertReplyName(QString& text, int& caret);
// Asks, sends the typed text with "{姓名}" filled by the trimmed name and shows
// the result (title "短信回复"). `text` comes back as the box should show it:
// the cleaned text when the user said no or the balance refused, else empty.
void SendDxReply(const QString& type, const QString& name, const QString& tel, QString& text);
