#pragma once
// Renaming a category tab and moving it one place left or right.
#include <QString>

#include <cstdint>

class MainPort;
class MainLogic;

// Renames tab k: TabType and every contact of the old caption in one
// transaction on gCnWork; then gTabType and, when it was the start-up
// category, strInitType. 1, -2 network fault, -1 other error.
int16_t EditTabTypeToMdb(int16_t k, const QString& newType, const QString& oldType);
// Swaps tab t with tab t + step (step -1 or +1): the two TabType rows and the
// two categories' birthday and wedding template slots, in one transaction.
// The rows and slots swapped are read inside the transaction, so another
// station's change to them is never overwritten with older copies; memory
// then takes the swapped values. 1, -2 network fault, -1 other error.
int16_t SwapTabTypeToMdb(int16_t t, int16_t step);

// The category menu of the tab strip for the selected tab.
struct TabMenuState {
    bool pops = false;  // never on tab 8
    bool rename = false;
    bool prev = false;
    bool next = false;
};
TabMenuState TabMenuFor(int tab, bool master, bool online);

// The new caption as typed, without carriage returns, line feeds, tabs and blanks.
QString CleanTypeText(const QString& text);
// The OK of frmType on the cleaned text: accepted, or the message to show and
// whether the box's text is then selected.
struct TypeCheck {
    bool accept = false;
    QString message;
    bool selectAll = false;
};
TypeCheck CheckNewType(const QString& cleaned);

// The commands of the category menu after frmType has closed.
class CategoryCommands {
public:
    CategoryCommands(MainPort& port, MainLogic& logic) : port_(port), logic_(logic) {}
    // Steps after the rename window: nothing when newType is empty.
    void rename(int tab, const QString& newType);
    // Moves tab `tab` by `step` and selects it at its new place.
    void move(int tab, int step);

private:
    bool reloadTabs();
    MainPort& port_;
    MainLogic& logic_;
};
