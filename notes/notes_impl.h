/*
 * Replaces the do-nothing answers of NullNotesServices with calls into the notes code. The class
 * has no data members: the lists belong to the station state, so one object serves whichever
 * station is current. Because the base already implements the whole interface, a method left out
 * here would still compile and quietly keep its empty behaviour.
 */
#pragma once
// The notes subsystem behind its contract: what other folders call of the
// note lists, the reminders and the note and work-log stores.
#include "notes/notes_services.h"

class NotesServicesImpl : public NullNotesServices {
public:
    // override matters here: should a signature drift from the interface, the compiler reports it
    // instead of leaving the base version in force.
    int GetJsTxDue(const QDate& from, const QDate& to, std::vector<JsTxOccRec>& out) override;
    void SortJsTx(std::vector<JsTxOccRec>& list) override;
    void GetJsTxToday() override;
    void GetJsDxList() override;
    void ProcJsNotify() override;
    bool GetJsTxDx(std::vector<JsTxOccRec>& gJsTxDx) override;
    int32_t AddJsToMdb(const QString& strTitle, const QString& strIsGl, const QString& datStart,
                       const QString& strIsEnd, const QString& datEnd, const QString& strTime,
                       const QString& strStyle, int16_t intNum1, uint8_t intNum2, const QString& recipients,
                       const QString& strContent, const QString& strFlag, const QString& strBeizhu,
                       const QString& strLeiBie, const QString& strProcDate, const QString& strPic) override;
    int32_t AddRzToMdb(const QString& Start, const QString& Content) override;
    int EditRzToMdb(int32_t ID, const QString& Content) override;
    bool OutJsToTxt(bool automatic, int range, const TextSink& sink, const QString& path) override;
    bool OutRzToTxt(bool automatic, bool plain, bool remove, bool ranged, const QDate& start, const QDate& end,
                    const TextSink& sink, const QString& path) override;
};
