#pragma once
// The perpetual calendar (万年历): one solar month as 6 x 7 day cells, in
// birthday mode (the contacts' dates) or in notes and work-log mode (each
// day's notes and work log). One of the main windows that take turns; it sits
// at the bottom right above the taskbar and redraws whenever it is activated.
#include "calendar/picker_nav.h"
#include "calendar/wnl_month.h"

#include <QWidget>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class WnlLabel;

class FrmWNL : public QWidget {
    Q_OBJECT
public:
    explicit FrmWNL(QWidget* parent = nullptr);
    ~FrmWNL() override;

    void Form_Load();
    void Form_Activate();
    // Places the window at the bottom right of the screen above the taskbar.
    void place();

    // Redraws the month the lists show.
    void cboYear_Click();
    void cboMonth_Click();
    void cmdPrevYear_Click();
    void cmdNextYear_Click();
    void cmdPrevMonth_Click();
    void cmdNextMonth_Click();
    void cmdSetup_Click();
    void cmdGet_Click();
    void cmdJs_Click();
    void cmdRz_Click();
    void cmdExit_Click();

    void lblGLDay_DblClick(int cell);
    void lblNLDay_DblClick(int cell);
    void lblTx_DblClick(int cell);
    void lblToday_DblClick();
    // Pointer over a day's number (upper) or lower line, or over a count box,
    // at `pos` within that label.
    void dayHover(int cell, bool upper, const QPoint& pos);
    void txHover(int cell, const QPoint& pos);

    bool notesMode() const { return notesMode_; }
    // The month drawn last.
    int shownYear() const { return shown_.year; }
    int shownMonth() const { return shown_.month; }
    const WnlMonth& month() const { return month_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    void applyColours();
    void setCaptions();
    void listClick(bool& firstClick);
    void draw(int year, int month);
    void drawNotes();
    // The line of today: today's text, or `unread`, the warning of a damaged
    // database that kept the mode's contacts or notes from being read.
    void showToday(const QString& unread);
    QColor todayColour() const;
    void go(GlPickerPos p);
    void highlightOnly(int cell);
    // Puts a tooltip beside the pointer (at `pointer` in the window) over `cell`.
    void placeTip(QLabel* tip, int cell, const QPoint& pointer);
    // The double-click actions; the month is redrawn once they have written.
    void openDayList(int cell);
    void newNote(int cell);
    void workLog(int cell);
    void unloadSelf();

    bool notesMode_ = false;
    bool firstYearClick_ = true;
    bool firstMonthClick_ = true;
    GlPickerPos shown_;
    WnlMonth month_;

    QComboBox* cboYear_ = nullptr;
    QComboBox* cboMonth_ = nullptr;
    QLabel* lblToday_ = nullptr;
    QString unread_;  // the warning the line of today shows instead of today
    QLabel* lblNotify_ = nullptr;
    QLabel* lblJsTx_ = nullptr;
    QPushButton* cmdSetup_ = nullptr;
    std::array<QLabel*, 7> Label1_{};
    std::array<WnlLabel*, 42> lblGLDay_{};
    std::array<WnlLabel*, 42> lblNLDay_{};
    std::array<WnlLabel*, 42> lblTx_{};
    std::array<QFrame*, 42> lblRz_{};
    std::array<QFrame*, 42> shaBorder_{};
};

// Shows frmWNL in the mode of gWnlMode, loading it when needed.
void ShowWnl();
void UnloadWnl();
