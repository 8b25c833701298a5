#pragma once
// The growth-SMS list of the SMS settings window: its table operations on
// gCnWork, the checks of the dialog frmCzDx and the add, edit and delete
// commands.
#include <QList>
#include <QString>
#include <cstdint>

class DxSetupPort;

// 1 a row with that day exists, 0 none, -1 database error.
int16_t MyCzDxHave(const QString& day);
// 1 a row with another ID lies less than 15 days from the day, 0 none, -1 error.
int16_t MyCzDxLess15Days(int32_t Id, const QString& day);
// The new row's ID, -2 network failure, -1 other error.
int32_t AddCzDxToMdb(const QString& day, const QString& text);
// 1 updated, -3 no such row, -2 network failure, -1 other error.
int16_t EditCzDxToMdb(int32_t Id, const QString& day, const QString& text);
// 1 all deleted, -3 fewer deleted, -2 network failure, -1 other error.
int16_t DelCzDxFromMdb(const QList<int32_t>& Ids);

// The hand-over between the commands and the dialog.
struct CzEdit {
    bool OK = false;
    int32_t Id = -1;
    QString Day;
    QString Content;
};
CzEdit& gCzEdit();

// The dialog's OK: empty message when it accepts (and the hand-over then
// holds the boxes' texts); else the message, and the box that takes the
// focus ("txtCzDxDay", "txtCzDxContent"). A database error during the two
// probes is put in `panel` and let through.
struct CzDxVerdict {
    bool accept = false;
    QString message;  // the refusal, or the probe's error note
    QString focus;
};
CzDxVerdict CheckCzDx(const QString& day, const QString& content);

void cmdCzDxAdd_Click(DxSetupPort& w);
void cmdCzEdit_Click(DxSetupPort& w);
void ListView1_DblClick(DxSetupPort& w);
void cmdCzDel_Click(DxSetupPort& w);
