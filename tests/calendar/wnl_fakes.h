#pragma once
// The notes as the perpetual calendar meets them: occurrences and store
// results from a script, the editors answered by scripts, every call noted.
#include "fakes/recording_neighbours.h"

#include <algorithm>
#include <functional>

// May 2024 begins on a Wednesday: day d is in cell d + 2.
constexpr int cellOf(int day) { return day + 2; }

class ScriptedNotes : public RecordingNotes {
public:
    std::vector<JsTxOccRec> due;  // what GetJsTxDue finds
    int32_t addJsResult = 7;
    int32_t addRzResult = 9;
    int editRzResult = 1;
    QStringList stored;  // the add and edit calls with their arguments
    std::function<void(JsTxEditRec&)> txEditor;                     // unset: cancelled
    std::function<void(bool&, QString&, QString&)> rzEditor;        // unset: cancelled
    std::function<void()> onJsContent;

    int GetJsTxDue(const QDate& from, const QDate& to, std::vector<JsTxOccRec>& out) override
    {
        calls << QStringLiteral("GetJsTxDue %1 %2").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        out = due;
        return out.empty() ? 0 : -1;
    }
    void SortJsTx(std::vector<JsTxOccRec>& list) override
    {
        calls << QStringLiteral("SortJsTx");
        std::stable_sort(list.begin(), list.end(), [](const JsTxOccRec& a, const JsTxOccRec& b) {
            return a.OccDate != b.OccDate ? a.OccDate < b.OccDate : a.strTime < b.strTime;
        });
    }
    int32_t AddJsToMdb(const QString& strTitle, const QString& strIsGl, const QString& datStart,
                       const QString& strIsEnd, const QString& datEnd, const QString& strTime,
                       const QString& strStyle, int16_t intNum1, uint8_t intNum2, const QString& recipients,
                       const QString& strContent, const QString& strFlag, const QString& strBeizhu,
                       const QString& strLeiBie, const QString& strProcDate, const QString& strPic) override
    {
        stored << QStringList{QStringLiteral("AddJsToMdb"), strTitle, strIsGl, datStart, strIsEnd, datEnd, strTime,
                              strStyle, QString::number(intNum1), QString::number(intNum2), recipients,
                              strContent, strFlag, strBeizhu, strLeiBie, strProcDate, strPic}
                      .join(QLatin1Char('|'));
        calls << QStringLiteral("AddJsToMdb");
        return addJsResult;
    }
    int32_t AddRzToMdb(const QString& start, const QString& content) override
    {
        stored << QStringLiteral("AddRzToMdb|%1|%2").arg(start, content);
        calls << QStringLiteral("AddRzToMdb");
        return addRzResult;
    }
    int EditRzToMdb(int32_t id, const QString& content) override
    {
        stored << QStringLiteral("EditRzToMdb|%1|%2").arg(id).arg(content);
        calls << QStringLiteral("EditRzToMdb");
        return editRzResult;
    }
    void showTxAddEdit(QWidget*, JsTxEditRec& e) override
    {
        calls << QStringLiteral("showTxAddEdit");
        preset = e;
        if (txEditor)
            txEditor(e);
    }
    void showGzrz(QWidget*, bool& ok, QString& start, QString& content) override
    {
        calls << QStringLiteral("showGzrz");
        rzStart = start;
        rzContent = content;
        if (rzEditor)
            rzEditor(ok, start, content);
    }
    void showJsContent(QWidget*) override
    {
        calls << QStringLiteral("showJsContent");
        if (onJsContent)
            onJsContent();
    }

    JsTxEditRec preset;        // what the calendar handed the note editor
    QString rzStart, rzContent;  // and the work-log editor
};

// Installs the scripted notes for the life of a test.
struct ScriptedNotesScope {
    ScriptedNotesScope()
    {
        SetNotesServices(&notes);
        SetNotesWindows(&notes);
    }
    ~ScriptedNotesScope()
    {
        SetNotesServices(nullptr);
        SetNotesWindows(nullptr);
    }
    ScriptedNotes notes;
};
