/*
 * Writes down calls the main window makes to the SMS engine, the notes and the SMS windows, on top
 * of the Null classes that answer the rest. RecordingNeighbours owns the recorders and registers
 * them with the subsystems' setters while it lives. A test creates it first, sets cards, counts or
 * answers on its members, runs the code and then compares the `calls` lists. Order is known within
 * one recorder, not between two.
 */
#pragma once
// Recording stand-ins of the neighbouring subsystems: each call is noted by
// name, in order, so tests see what the main window asked of them.
#include "notes/notes_services.h"
#include "sms/sms_engine.h"
#include "sms_windows/sms_windows.h"

#include <QStringList>
#include <vector>

class RecordingSmsEngine : public NullSmsEngine {
public:
    QStringList calls;
    // What cardCount() and card() serve; a test fills it before the code asks.
    std::vector<SjCardState> cards;
    int32_t queued = 0;

    void ProcSrDx() override { calls << QStringLiteral("ProcSrDx"); }
    void ProcHrDx() override { calls << QStringLiteral("ProcHrDx"); }
    void ProcMyDx() override { calls << QStringLiteral("ProcMyDx"); }
    void Proc100Dx() override { calls << QStringLiteral("Proc100Dx"); }
    void ProcBsDx() override { calls << QStringLiteral("ProcBsDx"); }
    void ProcCzDx() override { calls << QStringLiteral("ProcCzDx"); }
    void ProcFjDx() override { calls << QStringLiteral("ProcFjDx"); }
    // The argument is part of the noted text, so count() must be given "SendJsDx(true)" or
    // "SendJsDx(false)"; "SendJsDx" alone finds nothing.
    void SendJsDx(bool master) override { calls << (master ? QStringLiteral("SendJsDx(true)") : QStringLiteral("SendJsDx(false)")); }
    void RelayWaiting() override { calls << QStringLiteral("RelayWaiting"); }
    void ResetDxSendFlags() override { calls << QStringLiteral("ResetDxSendFlags"); }
    // Counted apart from `calls`, so a repeated check does not disturb the noted order.
    bool DxSchemaReady() override
    {
        ++schemaChecks;
        return schemaReady;
    }
    int schemaChecks = 0;
    bool schemaReady = true;
    void OpenSjCards() override { calls << QStringLiteral("OpenSjCards"); }
    bool ResetAllSjDxStackSendFlag() override
    {
        calls << QStringLiteral("ResetAllSjDxStackSendFlag");
        return true;
    }
    void CloseSjCards() override { calls << QStringLiteral("CloseSjCards"); }
    int32_t GetSjDxStackCount() override { return queued; }
    int cardCount() const override { return int(cards.size()); }
    // The index is not checked: it must lie from 0 to cardCount() - 1. The reference lets the
    // caller change the card's state, and it holds until `cards` is resized.
    SjCardState& card(int i) override { return cards[size_t(i)]; }
    void CloseComm(int i) override { calls << QStringLiteral("CloseComm(%1)").arg(i); }
    void stopCardPump(int i) override { calls << QStringLiteral("stopCardPump(%1)").arg(i); }

    int count(const QString& call) const { return int(calls.count(call)); }
};

// Notes' logic and windows in one recorder, so their calls interleave in order.
class RecordingNotes : public NullNotesServices, public NullNotesWindows {
public:
    QStringList calls;
    bool available() const override { return true; }
    void GetJsTxToday() override { calls << QStringLiteral("GetJsTxToday"); }
    void GetJsDxList() override { calls << QStringLiteral("GetJsDxList"); }
    void ProcJsNotify() override { calls << QStringLiteral("ProcJsNotify"); }
    void showTxGet() override { calls << QStringLiteral("showTxGet"); }
    void showRzGet() override { calls << QStringLiteral("showRzGet"); }
    void unloadTxGet() override { calls << QStringLiteral("unloadTxGet"); }
    void unloadRzGet() override { calls << QStringLiteral("unloadRzGet"); }
    int count(const QString& call) const { return int(calls.count(call)); }
};

class RecordingSmsWindows : public NullSmsWindows {
public:
    QStringList calls;
    void MyDisplayDxSet() override { calls << QStringLiteral("MyDisplayDxSet"); }
    void MyDisplayCzDx() override { calls << QStringLiteral("MyDisplayCzDx"); }
    // The panel's text is kept after the prefix, so a test can compare it.
    void setDxSetupPanel(const QString& t) override { calls << QStringLiteral("panel:") + t; }
    void cmdDuanxin_Click() override { calls << QStringLiteral("cmdDuanxin_Click"); }
    void ProcTelSelect() override { calls << QStringLiteral("ProcTelSelect"); }
    void mnuDxqf_Click() override { calls << QStringLiteral("mnuDxqf_Click"); }
};

// Installs the recorders for the life of a test.
struct RecordingNeighbours {
    RecordingNeighbours()
    {
        SetSmsEngine(&sms);
        SetNotesServices(&notes);
        SetNotesWindows(&notes);
        SetSmsWindows(&windows);
    }
    // Runs before the members are destroyed, so the subsystems keep no pointer to a dead recorder.
    // It sets null and not what was there before, so two of these cannot be nested.
    ~RecordingNeighbours()
    {
        SetSmsEngine(nullptr);
        SetNotesServices(nullptr);
        SetNotesWindows(nullptr);
        SetSmsWindows(nullptr);
    }
    RecordingSmsEngine sms;
    RecordingNotes notes;
    RecordingSmsWindows windows;
};
