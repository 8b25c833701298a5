#pragma once
// The repeat caption of a note, as the lists show it, and its reading back.
#include <QString>
#include <cstdint>

// "日,一,三" for the bits 0 (Sunday) to 6 (Saturday) of a mask; "" for none.
QString GetWeekStr(int mask);
// The list icon of a repeat style: 1 "单次" (and any unknown style), 2 "按天",
// 3 "按周", 4 "按月".
int JsStyleIconNumber(const QString& strStyle);
// The repeat caption of the recurrence columns; "" for "单次" and any other style.
QString GetJsXhsm(const QString& strStyle, int intNum1, int intNum2);
// The interval and the mask or day a caption states for a style; another
// style leaves both as they are.
void GetJsNumFromXhsm(const QString& strStyle, const QString& caption, int16_t& intNum1, uint8_t& intNum2);
