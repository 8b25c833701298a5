#pragma once
// A note-SMS occurrence as the notes hand it to the note SMS: note `id` on
// `day` at `time` ("HH:MM"), to one contact of category 客户.
#include "core/records.h"

inline JsTxOccRec NoteOccurrence(int32_t id, const QDate& day, const QString& time, const QString& name,
                                 const QString& srId, const QString& tel, const QString& content)
{
    JsTxOccRec o;
    o.Id = id;
    o.OccDate = day;
    o.strTime = time;
    o.strOpt = QStringLiteral("是");
    o.strCaption = name;
    o.strSrId = srId;
    o.strType = QStringLiteral("客户");
    o.strTel = tel;
    o.strContent = content;
    return o;
}
