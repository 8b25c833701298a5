/*
 * Gives the notes contract real windows in place of its null base, reporting itself available and
 * passing the editors' results back through references the caller must keep alive.
 */
#pragma once
// The notes windows behind their contract.
#include "notes/notes_services.h"

class NotesWindowsImpl : public NullNotesWindows {
public:
    bool available() const override { return true; }
    void showTxGet() override;
    void showRzGet() override;
    void unloadTxGet() override;
    void unloadRzGet() override;
    void showJsContent(QWidget* owner) override;
    void showTxAddEdit(QWidget* owner, JsTxEditRec& gJsTxEdit) override;
    void showGzrz(QWidget* owner, bool& gRzEditOK, QString& gRzEditStart, QString& gRzEditContent) override;
};
