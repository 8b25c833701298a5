#pragma once
// What other folders use of the notes and the work log: today's note lists and
// reminders, the note and work-log rows the calendar and the main window add,
// the text exports (NotesServices); the managers, the note and work-log
// editors with their hand-overs and the day's note list (NotesWindows).
// NullNotesServices and NullNotesWindows stand in until notes are installed:
// no note is due, nothing is stored, the windows do not open (the editors
// never report OK) and the exports write nothing (and say so).
#include "core/records.h"
#include "core/seam.h"
#include "core/text_sink.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

class QWidget;

// The note editor's hand-over (gJsTxEdit): the opener fills every field, the
// editor writes them back and sets OK on confirmation; it never stores the note.
struct JsTxEditRec {
    QString PresetTitle;
    bool OK = false;
    QString strIsGl;
    QString GlStart, NlStart;
    QString strTime;
    QString strTitle;
    QString strStyle;
    int16_t intNum1 = 0;
    uint8_t intNum2 = 0;
    QString strIsEnd;
    QString GlEnd, NlEnd;
    QString strLeiBie;
    QString strFlag;
    QString strBeizhu;
    QString strPic;
    QString strProcDate;
    QString Opt;
    QString strContent;
};

class NotesServices {
public:
    virtual ~NotesServices() = default;
    // -1 when at least one occurrence was produced, else 0.
    virtual int GetJsTxDue(const QDate& from, const QDate& to, std::vector<JsTxOccRec>& out) = 0;
    // By occurrence date and time, earliest first.
    virtual void SortJsTx(std::vector<JsTxOccRec>& list) = 0;
    virtual void GetJsTxToday() = 0;
    virtual void GetJsDxList() = 0;
    virtual void ProcJsNotify() = 0;
    // The note-SMS list as GetJsDxList last built it (gJsTxDx); false
    // (gJsTxDxHave) when it holds nothing.
    virtual bool GetJsTxDx(std::vector<JsTxOccRec>& gJsTxDx) = 0;
    // One JsTx row through gCnLocal; the new ID, or -1. Dates as short date texts;
    // recipients is a recipient list text or "否".
    virtual int32_t AddJsToMdb(const QString& strTitle, const QString& strIsGl, const QString& datStart,
                               const QString& strIsEnd, const QString& datEnd, const QString& strTime,
                               const QString& strStyle, int16_t intNum1, uint8_t intNum2, const QString& recipients,
                               const QString& strContent, const QString& strFlag, const QString& strBeizhu,
                               const QString& strLeiBie, const QString& strProcDate, const QString& strPic) = 0;
    // One Gzrz row through gCnLocal; the new ID, or -1.
    virtual int32_t AddRzToMdb(const QString& Start, const QString& Content) = 0;
    // 1 (also when no row matched), -1 on a database error.
    virtual int EditRzToMdb(int32_t ID, const QString& Content) = 0;
    // range: 0 all notes, 1 not yet ended, 2 ended. An empty path writes nothing
    // and answers true.
    virtual bool OutJsToTxt(bool automatic, int range, const TextSink& sink, const QString& path) = 0;
    virtual bool OutRzToTxt(bool automatic, bool plain, bool remove, bool ranged, const QDate& start,
                            const QDate& end, const TextSink& sink, const QString& path) = 0;
};

class NotesWindows {
public:
    virtual ~NotesWindows() = default;
    // Whether the note and work-log windows exist in this build.
    virtual bool available() const = 0;
    // The notes manager and the work-log manager (modeless).
    virtual void showTxGet() = 0;
    virtual void showRzGet() = 0;
    virtual void unloadTxGet() = 0;
    virtual void unloadRzGet() = 0;
    // frmJsContent, modal: today's notes when gJsContentFromBar, else the
    // notes of calendar cell gWnlCell.
    virtual void showJsContent(QWidget* owner) = 0;
    // frmTxAddEdit, modal over `owner`, in the bracket its opener set.
    virtual void showTxAddEdit(QWidget* owner, JsTxEditRec& gJsTxEdit) = 0;
    // frmGzrz, modal over `owner`.
    virtual void showGzrz(QWidget* owner, bool& gRzEditOK, QString& gRzEditStart, QString& gRzEditContent) = 0;
};

class NullNotesServices : public NotesServices {
public:
    int GetJsTxDue(const QDate&, const QDate&, std::vector<JsTxOccRec>& out) override
    {
        out.clear();
        return 0;
    }
    void SortJsTx(std::vector<JsTxOccRec>&) override {}
    void GetJsTxToday() override {}
    void GetJsDxList() override {}
    void ProcJsNotify() override {}
    bool GetJsTxDx(std::vector<JsTxOccRec>& gJsTxDx) override
    {
        gJsTxDx.clear();
        return false;
    }
    int32_t AddJsToMdb(const QString&, const QString&, const QString&, const QString&, const QString&,
                       const QString&, const QString&, int16_t, uint8_t, const QString&, const QString&,
                       const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        return -1;
    }
    int32_t AddRzToMdb(const QString&, const QString&) override { return -1; }
    int EditRzToMdb(int32_t, const QString&) override { return -1; }
    bool OutJsToTxt(bool, int, const TextSink& sink, const QString& path) override
    {
        if (!path.isEmpty() && sink)
            sink(QStringLiteral("记事备份功能尚未提供"));
        return path.isEmpty();
    }
    bool OutRzToTxt(bool, bool, bool, bool, const QDate&, const QDate&, const TextSink& sink,
                    const QString& path) override
    {
        if (!path.isEmpty() && sink)
            sink(QStringLiteral("日志备份功能尚未提供"));
        return path.isEmpty();
    }
};

class NullNotesWindows : public NotesWindows {
public:
    bool available() const override { return false; }
    void showTxGet() override {}
    void showRzGet() override {}
    void unloadTxGet() override {}
    void unloadRzGet() override {}
    void showJsContent(QWidget*) override {}
    void showTxAddEdit(QWidget*, JsTxEditRec& gJsTxEdit) override { gJsTxEdit.OK = false; }
    void showGzrz(QWidget*, bool& gRzEditOK, QString&, QString&) override { gRzEditOK = false; }
};

inline NotesServices& notesServices() { return Seam<NotesServices, NullNotesServices>::get(); }
inline void SetNotesServices(NotesServices* impl) { Seam<NotesServices, NullNotesServices>::set(impl); }
inline NotesWindows& notesWindows() { return Seam<NotesWindows, NullNotesWindows>::get(); }
inline void SetNotesWindows(NotesWindows* impl) { Seam<NotesWindows, NullNotesWindows>::set(impl); }
