#pragma once
// What the core, the calendar and the main window use of the notes and the
// work log: today's note lists and reminders, the note and work-log windows
// and their text files.
//
// Until notes are built this is their stand-in: no note is due, the windows
// do not open and the exports write nothing (and say so).
#include "core/records.h"
#include "core/seam.h"
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;


// Where an export reports its progress and result.
using TextSink = std::function<void(const QString&)>;

class NotesServices {
public:
    virtual ~NotesServices() = default;
    // -1 when at least one occurrence was produced, else 0.
    virtual int GetJsTxDue(const QDate& /*from*/, const QDate& /*to*/, std::vector<JsTxOccRec>& out)
    {
        out.clear();
        return 0;
    }
    virtual void GetJsTxToday() {}
    virtual void GetJsDxList() {}
    virtual void ProcJsNotify() {}
    // Whether the note and work-log windows exist in this build.
    virtual bool available() const { return false; }
    // The notes manager and the work-log manager (modeless).
    virtual void showTxGet() {}
    virtual void showRzGet() {}
    virtual void unloadTxGet() {}
    virtual void unloadRzGet() {}
    // Today's note reminders from the floating ticker (modal).
    virtual void showJsContent(QWidget* /*owner*/) {}
    virtual bool OutJsToTxt(bool /*automatic*/, int /*range*/, const TextSink& sink, const QString& path)
    {
        if (!path.isEmpty() && sink)
            sink(QStringLiteral("记事备份功能尚未提供"));
        return path.isEmpty();
    }
    virtual bool OutRzToTxt(bool /*automatic*/, bool /*plain*/, bool /*remove*/, bool /*ranged*/, const QDate&,
                            const QDate&, const TextSink& sink, const QString& path)
    {
        if (!path.isEmpty() && sink)
            sink(QStringLiteral("日志备份功能尚未提供"));
        return path.isEmpty();
    }
};

inline NotesServices& notesServices() { return Seam<NotesServices>::get(); }
inline void SetNotesServices(NotesServices* impl) { Seam<NotesServices>::set(impl); }
