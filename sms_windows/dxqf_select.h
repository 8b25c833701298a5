#pragma once
// Choosing the recipients of a group send on the main window's lists: the
// filter list of the tab on show, ticking by filter, the child filter, and
// counting what is ticked.
#include "dxqf_host.h"

#include <QString>
#include <QStringList>

// The entries of cboClass, by position; positions from kDxqfClass on are the
// departments/types of the tab.
enum DxqfFilter {
    kDxqfHighlighted = 0,  // "反显生日"
    kDxqfAll,              // "全部" + the tab's caption
    kDxqfCards,            // "全部会员卡"
    kDxqfJfCards,          // "积分卡"
    kDxqfJfAtLeast,        // "积分大于等于:"
    kDxqfCzCards,          // "储值卡"
    kDxqfCzAtLeast,        // "金额大于等于:"
    kDxqfClass,
};

// The seven fixed entries for a tab of that caption.
QStringList DxqfFixedEntries(const QString& tabCaption);
// The seven fixed entries followed by the departments/types of tab 1..8 read
// from its class table. When they cannot be read, the fixed entries only and
// the text that says why; else the empty text.
QString DxqfClassEntries(int tab, QStringList& entries);
// Does the filter at that position take a threshold (txtJfTmp shown)?
bool DxqfNeedsThreshold(int filter);

// A row may be ticked only with a mobile that passes IsTelNo.
bool DxqfTickable(const DxqfHost& host, int list, int row);
// After the user changed a row's tick: an untickable row is unticked again.
void DxqfRowChecked(DxqfHost& host, int list, int row);

// "选择" (tick) or "不选" on list `list` with the filter at position `filter`
// (`entry` its text, `threshold` the text of txtJfTmp). The list is sorted by
// points first. Rows outside the filter keep their ticks. Returns the status
// text of a refused threshold (no row changed), else "".
QString DxqfSelect(DxqfHost& host, int list, int filter, const QString& entry, const QString& threshold, bool tick);
// Unticks every row of the eight lists.
void DxqfUntickAll(DxqfHost& host);

// Is a birth date text of a child who, in solar year `year`, turns at most 12,
// or 13 on or before 1 June?
bool DxqfIsChild(const QString& birth, int year);
// The child filter: every row of the eight lists ticked exactly when tickable
// and a child in `year`; nothing happens after 2100.
void DxqfTickChildren(DxqfHost& host, int year);

// Ticked rows of all eight lists.
int DxqfTickedCount(const DxqfHost& host);
// Recipients whose number begins with `digit`: the ticked rows' mobiles and
// the extra numbers.
int GetSelTelNums(const DxqfHost& host, const QStringList& extra, QChar digit);

// The refusal text of a typed extra number: "临时手机号码重复,请重新输入!"
// for one already in the list, "临时手机号码不正确,请重新输入!" for one that
// fails IsTelNo, "" for one that is accepted.
QString DxqfTmpRefusal(const QStringList& list, const QString& text);
