#pragma once
// What the group-send panel uses of the main window that hosts it: the eight
// category lists with their row check boxes, the tab on show, the account
// label and the window's own commands. The main window implements it and
// hands itself over with SmsWindows::attachDxqf.
#include <QList>
#include <QString>

class QWidget;

class DxqfHost {
public:
    virtual ~DxqfHost() = default;
    // The window the panel is a part of.
    virtual QWidget* hostWindow() = 0;

    // Lists 0..7 (tab 1..8). Columns as the lists show them: 0 the name, then
    // 1 category, 2 department/type, 3 mobile, 5 birth date, 8 card number,
    // 9 card type, 10 points or amount, 15 nickname, 16 salutation.
    virtual int rowCount(int list) const = 0;
    virtual QString cell(int list, int row, int col) const = 0;
    virtual bool ticked(int list, int row) const = 0;
    // Ticks or unticks a row without telling the panel (as a program does).
    virtual void setTicked(int list, int row, bool on) = 0;
    // Check boxes of all eight lists on, every row unticked, or off.
    virtual void setCheckBoxes(bool on) = 0;
    // The highlighted (selected) rows of a list.
    virtual QList<int> highlightedRows(int list) const = 0;
    // The list of the tab on show, 0..7.
    virtual int shownList() const = 0;
    virtual void sortListBy(int list, int col) = 0;
    virtual void focusList(int list) = 0;

    // The account label lblDxUser.
    virtual QString dxUserCaption() const = 0;
    // The window 10560 twips high with the panel, 7320 without; left edge 60.
    virtual void showPanelArea(bool shown) = 0;
    // The caption of the panel button cmdDuanxin.
    virtual void setDuanxinCaption(const QString& caption) = 0;
    // Counters and rights of the tab on show.
    virtual void ProcCmd() = 0;
    virtual void ProcOffLine() = 0;
    virtual void unloadOtherForms() = 0;
    // Shows the window when hidden, raised and active.
    virtual void showMain() = 0;
};
