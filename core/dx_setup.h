#pragma once
// The shared SMS settings (the row of dxtishidata) and gDxSetup.
#include <QString>
#include <QStringList>

// Loads the row through gCnWork into g().gDxSetup, corrects the make-up days
// and the holiday range in memory, shows the channel and lowers this
// station's flag 2 (master or online slave). 1, -2 network fault, -1 other
// error; on failure gDxSetup and the flag stay as they were.
int GetDxSetupFromMdb();
// Saves everything but the channel columns through gCnWork. 1 / -2 / -1.
int EditDxSetupToMdb();
// Saves the four channel columns through gCnLocal (only a master calls it);
// on success copies them into gDxSetup and shows the channel, on failure shows
// the error list and returns false.
bool EditDxUserToMdb(const QString& flag, const QString& user, const QString& ports, const QString& types);

// One of the card lists of the channel (models, device types), joined by
// single blanks: the item of each of the `cards` devices, a blank model at
// either end keeping its place. Items past the last device go, missing ones
// are empty.
QStringList SplitCardList(const QString& list, int cards);

// The signature of every SMS part: "【" + the tail trimmed of blanks (full-
// width ones too) + "】", nothing for a tail of blanks.
QString DxSignature(const QString& dxTail);

// The account label's text: the trimmed channel when it holds no blank, else
// its first item followed by " ...".
QString DxUserLabelText(const QString& user);
// The holiday range of template slot 19 as kept in memory: the text itself
// when both halves are valid solar date texts, else "".
QString CheckHolidayRange(const QString& range);
