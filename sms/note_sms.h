#pragma once
// Note SMS: every due occurrence of a note that notifies contacts (the notes'
// note-SMS list, gJsTxDx), one SMS per recipient, sent by the route rule;
// JsTxFlag keeps each from going twice.

// isMaster true on the master (sends), false on an online slave (hands over).
void SendJsDx(bool isMaster);
