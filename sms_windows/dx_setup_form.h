#pragma once
// What the SMS settings window shows and checks, without widgets: the values
// of its controls, the checks of its OK command, the copy into gDxSetup, the
// holiday span, the card list rows and the placeholder rule.
#include "core/records.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The controls' values as the window holds them.
struct DxSetupForm {
    std::array<bool, 26> flags{};              // chkDxTxFlags
    std::array<QString, 26> content;           // txtDxTxContent
    std::array<int, 22> days{};                // cboDxTxTqDays
    bool chkDxTq = false;
    QString txtHjzy;
    QString txtStart, txtEnd;
    QString txtDxTail;
    int cboDxBf = 0;
    QString txtSjDayLim;
    int cboDxTxRetryNums = 0;
    QString cboDxSendTime;
    int cboSjStackKeep = 1;
};

// A failed check: its message and the box that takes the focus (`index` the
// element of a control array, else -1).
struct FormCheck {
    QString message;
    QString control;
    int index = -1;
};

// The load's reload of the SMS settings and the growth list from gCnWork.
// A failure leaves the values held in memory to be shown; the warning of a
// damaged page that either read met is returned for the status bar, or that
// of the one that kept the category tabs (the templates' tabs) from being
// read, else the empty text.
QString ReloadDxSettings();

// The shown values of the settings. Corrects a make-up value above 7 to 0 in
// `d` itself. The holiday boxes keep `shown`'s texts when the range is empty.
DxSetupForm FormFromDxSetup(DxSetupRec& d, const DxSetupForm& shown);
// The OK command's checks in their order; nothing when all pass.
// `tabCaptions[1..8]` are the category tabs' captions.
std::optional<FormCheck> CheckDxSetupForm(const DxSetupForm& f, const DxSetupRec& d,
                                          const std::array<QString, 9>& tabCaptions);
// The daily limit per card: 1 to 29999 in one to five digits (leading zeros
// allowed below five digits, five digits starting with 1 or 2). A limit whose
// value is 0 is refused like "0".
bool DayLimitValue(const QString& text, int& value);
// Empty, or "0"/"1" followed by ten digits (blanks around allowed).
bool CallForwardOk(const QString& text);
// The form's values into gDxSetup, in the order the OK command copies them.
void CopyFormToDxSetup(const DxSetupForm& f, DxSetupRec& d);

// Line breaks removed, as the template boxes keep their texts.
QString NoLineBreaks(const QString& text);

// The holiday span stored for the two boxes.
QString HolidaySpan(const QString& start, const QString& end);
// Days from one solar date text ("公历2024年 05月03日") to another.
int HolidayDays(const QString& from, const QString& to);
// A date chosen for the start (`startBox`) or end box. False with the message
// "假期最多只能持续14天" when the span would pass 14 days; else the boxes
// take the date (the other box too when it would lie on the wrong side).
bool TakeHolidayDate(bool startBox, const QString& chosen, QString& start, QString& end, QString& message);

// The card list's rows from the channel fields.
QStringList CardListRows(const QString& models, const QString& ports, const QString& types);
QString DeviceTypeText(const QString& type);

// Inserts `code` into `text` at the selection (start, length) unless the
// caret lies inside braces or the text holds the code already. The caret
// ends after the code. False when nothing was inserted.
bool InsertPlaceholder(QString& text, int& selStart, int selLength, const QString& code);

// The three channel states and which channel controls each enables.
enum class Channel { None, Gateway, Modems };
Channel ChannelOf(const DxSetupRec& d);
struct ChannelControls {
    bool gateway = true;  // optDxZh(0) chosen, else optDxZh(1)
    bool optDxZh = false, txtUser = false, txtPwd = false, cmdZhuCe = false;
    bool cmdZhuXiao = false, cmdBalance = false, cmdPrice = false;
    bool cmdSjAutoSense = false, cmdSjZhuXiao = false;
};
ChannelControls ChannelControlsFor(Channel c, bool master);
// The controls after an option is clicked in the no-channel state.
ChannelControls OptionControls(bool gatewayOption, bool master);
