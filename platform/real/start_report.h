#pragma once
// How a start is told to whoever started the program from a terminal or a
// script, until the main window stands or the program sits in the tray.
//
// Every box of the start is also written to the error output with its whole
// text. On a screen that nobody watches (a script's virtual screen,
// NATUS5_UNWATCHED_SCREEN set and not empty) a box is not shown: one that
// only tells is answered OK, and one that asks ends the program with status 1,
// since nobody could answer it. Once the start is done the file that
// NATUS5_STARTED_MARK names (when set) is made, and boxes are shown as ever.
#include "platform/services.h"

#include <QString>

#include <cstdio>
#include <functional>

class StartReport : public Prompter {
public:
    // `shown`: the prompter that shows boxes. `end`: ends the program with
    // status 1 (at once, without unwinding: a box may be open anywhere).
    StartReport(Prompter& shown, bool unwatched, const QString& mark, std::FILE* terminal,
                std::function<void()> end);
    // As the environment asks, writing to stderr.
    static StartReport* fromEnvironment(Prompter& shown);

    int msgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
               int defaultButton) override;
    // The start is done.
    void started();
    // A line for the terminal alone.
    void note(const QString& text);
    // Until the start is done: the database file `path` is held by another
    // station and the start waits for it.
    void noteWait(const QString& path);

private:
    Prompter& shown_;
    const bool unwatched_;
    const QString mark_;
    std::FILE* const terminal_;
    const std::function<void()> end_;
    bool started_ = false;
};
