#pragma once
// What the notes windows share: controls placed in twips, a status bar whose
// panel 1 carries the window's messages, the skin's text-box colours, and the
// rows, menu, list and keys both managers (frmTxGet, frmRzGet) have alike.
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QEvent;
class QIcon;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

// A button at x, y (twips) of the usual size, named as its control.
QPushButton* JsButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 1095,
                      int h = 375);
// A label at x, y (twips).
QLabel* JsLabel(QWidget* parent, const QString& text, int x, int y, int w, int h = 255);
// A read-only text box of the usual height at x, y (twips), named as its control.
QLineEdit* JsReadOnlyBox(QWidget* parent, const char* name, int x, int y, int w);
// An option button of the usual height at x, y (twips), named as its control.
QRadioButton* JsOption(QWidget* parent, const char* name, const QString& text, int x, int y, int w);
// The managers' row at y (twips): the find box, then 查找, 增加, 修改 and 删除.
// Enter in the box finds as 查找 does.
struct JsFindRow {
    QLineEdit* txtFind;
    QPushButton *cmdFind, *cmdAdd, *cmdEdit, *cmdDel;
};
JsFindRow JsFindEditRow(QWidget* parent, int y, const std::function<void()>& find, const std::function<void()>& add,
                        const std::function<void()>& edit, const std::function<void()>& del);
// The file windows' path row: "文件路径: " and the read-only box `txtPath` at
// x 1200, boxY (twips), and under it 浏览 (the default button), 确定 (off until
// a file is chosen) and 关闭 (rejects), from buttonsX on at buttonsY.
struct JsPathRow {
    QLineEdit* txtPath;
    QPushButton *cmdOK, *cmdNo;
};
JsPathRow JsPathButtons(QDialog* parent, int boxY, int boxW, int buttonsX, int buttonsY,
                        const std::function<void()>& view, const std::function<void()>& ok);
// The top of a manager `width` twips wide: its menu bar with the 文件 menu of
// the file's import and export; further menus go on the bar returned.
struct JsMenuItem {
    const char* name;
    QString text;
    std::function<void()> run;
};
QMenuBar* JsManagerMenu(QWidget* manager, int width, const JsMenuItem& in, const JsMenuItem& out);
// A manager's list `ListView1` at x 120, y (twips), as wide as the window less
// 240 twips: several rows selectable, `columnClick` on a click on a heading,
// `edit` on a double click.
QTreeWidget* JsManagerList(QWidget* manager, int width, int y, int h, const QStringList& headers,
                           const std::function<void(int)>& columnClick, const std::function<void()>& edit);
// Leaves a manager (`name` in the forms registry): unloaded when the registry
// made it, else closed; then shows the main window (target 0), the perpetual
// calendar in notes mode (1) or calls `other` (2).
void JsLeaveManager(QWidget* manager, const QString& name, int target, const std::function<void()>& other);
// A manager closed from its title bar: the registry's one is unloaded, so the
// next opening loads it anew.
void JsManagerClosed(QWidget* manager, const QString& name);
// The managers' keys, seen before their controls: Delete runs the delete
// command and still reaches the control it came to; Escape leaves.
void JsManagerKeys(QWidget* manager, const std::function<void()>& del, const std::function<void()>& leave);
// The status bar along the bottom of a window `width` x `height` twips,
// `lines` lines of text high; its panel 1.
QLabel* JsStatusBar(QWidget* parent, int width, int height, int lines = 1);
// Background role 1 and text role 2 of the current skin for every entry box,
// list and combo box of a window.
void JsApplySkin(QWidget* window);
// The solar (lunar) date picker modal over a dialog at (left, top) in twips,
// with gModal 2 while it is up; a picked day sets both texts.
void JsPickSolar(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl);
void JsPickLunar(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl);
// The list image of a repetition style: 1 单次, 2 按天, 3 按周, 4 按月.
QIcon JsStyleIcon(int n);
