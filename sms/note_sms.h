#pragma once
// Note SMS: every due occurrence of a note that notifies contacts (the notes'
// note-SMS list, gJsTxDx), one SMS per recipient, sent by the route rule;
// JsTxFlag keeps each from going twice. One whose time passed with no pass
// to hand it over goes the day after too; older, it is told in the history
// and on panel 3 instead, never sent.

// isMaster true on the master (sends), false on an online slave (hands over).
void SendJsDx(bool isMaster);
