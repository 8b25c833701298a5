#pragma once
// What the contact windows and writers keep for the whole run: the hand-over
// record of the editors, the card rules in memory, the commission SMS list of
// the card save in progress, and the answers of the duplicate confirmation.
#include "birth_edit.h"

#include <QString>
#include <QStringList>
#include <cstdint>

struct ContactState {
    BirthEditRec gBirthEdit;

    // Mirrors of JfRule, set when the card editor opens.
    int16_t gJfGz = 0;  // yuan per point
    QString gJfLw;      // gift list
    int16_t gJfTc = 0;  // commission percent

    // Hand-over of the amount dialogs: in, the balance; out, the points or
    // yuan, the amount spent or the gift, and whether the user confirmed.
    int32_t gJfAmount = 0;
    QString gJfXf;
    bool gJfDlgOK = false;
    bool gJfTopUp = false;  // the stored-value dialog: top-up, else reduction

    // One entry per credited introducer with a mobile number: category, name,
    // mobile, nickname, salutation, card number, commission, new total.
    QStringList gTcDx;

    bool gConfirmOK = false;
    QString gConfirmType;
    QList<QStringList> gConfirmExist;  // rows of 15 texts
    QList<QStringList> gConfirmBatch;
};

ContactState& cs();
// A fresh state (tests).
void ResetContactState();

// Reads JfRule into the mirrors; they keep their values on failure.
// 1 / -2 / -1.
int LoadJfRules();
