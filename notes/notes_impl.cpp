/*
 * Forwards the notes interface to the free functions that do the work, adapting types where the
 * two sides differ: date texts become QDate through dayOf, and the bool of GetJsTxDue becomes -1
 * or 0. No state is kept here; the lists come from the current station through js().
 */
#include "notes_impl.h"

#include "js_due.h"
#include "js_file_io.h"
#include "js_recurrence.h"
#include "js_state.h"
#include "js_store.h"
#include "js_today.h"
#include "rz_file_io.h"
#include "rz_store.h"

#include "core/date_text.h"
#include "platform/db.h"

namespace {

// A date handed over as a short date text, or as a solar date text.
QDate dayOf(const QString& text)
{
    // The short form is tried first. Only when it gives no valid date does the text go on to
    // GlTextToDate, whose answer stands without a further check.
    const QDate d = DbParseDate(text.trimmed());
    return d.isValid() ? d : GlTextToDate(text);
}

}  // namespace

int NotesServicesImpl::GetJsTxDue(const QDate& from, const QDate& to, std::vector<JsTxOccRec>& out)
{
    return ::GetJsTxDue(from, to, out) ? -1 : 0;
}

// The leading :: is essential in these forwarders: without it the name would resolve to the member
// itself, and the call would recurse without end.
void NotesServicesImpl::SortJsTx(std::vector<JsTxOccRec>& list) { ::SortJsTx(list); }
void NotesServicesImpl::GetJsTxToday() { ::GetJsTxToday(); }
void NotesServicesImpl::GetJsDxList() { ::GetJsDxList(); }
void NotesServicesImpl::ProcJsNotify() { ::ProcJsNotify(); }

bool NotesServicesImpl::GetJsTxDx(std::vector<JsTxOccRec>& gJsTxDx)
{
    const NotesState& st = js();
    // Copies the list, so the caller may change it without touching the station's state. The
    // caller's old contents are replaced even when the answer is false.
    gJsTxDx = st.gJsTxDx;
    return st.gJsTxDxHave;
}

int32_t NotesServicesImpl::AddJsToMdb(const QString& strTitle, const QString& strIsGl, const QString& datStart,
                                      const QString& strIsEnd, const QString& datEnd, const QString& strTime,
                                      const QString& strStyle, int16_t intNum1, uint8_t intNum2,
                                      const QString& recipients, const QString& strContent, const QString& strFlag,
                                      const QString& strBeizhu, const QString& strLeiBie,
                                      const QString& strProcDate, const QString& strPic)
{
    // Both dates are converted before the store is called, as it binds them as QDate values.
    return ::AddJsToMdb(strTitle, strIsGl, dayOf(datStart), strIsEnd, dayOf(datEnd), strTime, strStyle, intNum1,
                        intNum2, recipients, strContent, strFlag, strBeizhu, strLeiBie, strProcDate, strPic);
}

int32_t NotesServicesImpl::AddRzToMdb(const QString& Start, const QString& Content)
{
    return ::AddRzToMdb(dayOf(Start), Content);
}

int NotesServicesImpl::EditRzToMdb(int32_t ID, const QString& Content) { return ::EditRzToMdb(ID, Content); }

bool NotesServicesImpl::OutJsToTxt(bool automatic, int range, const TextSink& sink, const QString& path)
{
    return ::OutJsToTxt(automatic, range, sink, path);
}

bool NotesServicesImpl::OutRzToTxt(bool automatic, bool plain, bool remove, bool ranged, const QDate& start,
                                   const QDate& end, const TextSink& sink, const QString& path)
{
    return ::OutRzToTxt(automatic, plain, remove, ranged, start, end, sink, path);
}
