/*
 * Shows today's reminder entries in a popup list and lets a double-click edit the contact behind a
 * row. The constructor builds the title and the list, places the window and fills it through
 * MyDisplayTodayTx, which reads gTxToday from the shared station. Row texts and ids are filled in
 * step, so a row index finds its id. After an edit the host refreshes itself first and the list is
 * rebuilt last.
 */
#include "frmHappen.h"

#include "reminder_edit.h"
#include "reminder_lists.h"

#include "core/helpers.h"
#include "core/lunar.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/skin.h"

#include <QLabel>
#include <QListWidget>

namespace {

constexpr int kHappenWidth = 4755;
constexpr int kHappenHeight = 2790;

}  // namespace

FrmHappen::FrmHappen(ContactHost& host, QWidget* floating, QWidget* parent)
    : ReminderPopup(parent, kHappenWidth, kHappenHeight, 45, 4470, 60), host_(host)
{
    setObjectName(QStringLiteral("frmHappen"));
    lblDate_ = makeTitle(45, 90);
    lstContent_ = new QListWidget(this);
    lstContent_->setObjectName(QStringLiteral("lstContent"));
    lstContent_->setGeometry(tw(45), tw(315), tw(4650), tw(2400));
    lstContent_->setToolTip(QStringLiteral("双击提醒行编辑对应的生日记录,按Esc键或点击窗口右上角的关闭按钮退出"));
    QPalette lp = lstContent_->palette();
    lp.setColor(QPalette::Base, SkinColor(1));
    lp.setColor(QPalette::Text, SkinColor(2));
    lstContent_->setPalette(lp);
    connect(lstContent_, &QListWidget::itemDoubleClicked, this, [this] { lstContent_DblClick(); });

    // Placement in twips: on the floating strip, or centred over a window of
    // the calendar's size in the bottom right corner above the taskbar.
    Station& s = g();
    const bool fromBar = s.gHappenFromBar;
    // The request counts for one opening. Left set, it would put the next list on the strip too,
    // even when opened from elsewhere.
    s.gHappenFromBar = false;
    if (fromBar && floating) {
        move(floating->x() + tw(650), floating->y() - height());
    } else {
        const QRect screen = svc().screen->geometry();
        // Reckoned in twips, 15 to a pixel. On a screen 1920 wide with gWnlWidth 6755, left is
        // 28800 - 4755 - (6755 - 4755) / 2 = 23045, which centres the list over the calendar's
        // width.
        const int left = screen.width() * 15 - kHappenWidth - (s.gWnlWidth - kHappenWidth) / 2;
        const int top = screen.height() * 15 - kHappenHeight - GetTaskbarHeight() * 15 - (s.gWnlHeight - kHappenHeight) / 2;
        move(tw(left), tw(top));
    }

    setTitle(lblDate_, DayTitle(ClockToday()), 4470);
    MyDisplayTodayTx();
}

QString FrmHappen::title() const { return lblDate_->text(); }

void FrmHappen::MyDisplayTodayTx()
{
    keys_.clear();
    lstContent_->clear();
    for (const TodayRow& r : TodayRows(g().gTxToday)) {
        // Each row adds one id and one item, so both keep the same index.
        keys_.push_back(r.id);
        lstContent_->addItem(r.text);
    }
}

void FrmHappen::lstContent_DblClick()
{
    const int row = lstContent_->currentRow();
    // Nothing happens without a current row or on a row whose id is -1, which has no contact to
    // edit.
    if (row < 0 || size_t(row) >= keys_.size() || keys_[size_t(row)] == -1)
        return;
    HostOver over(host_, this);
    if (!EditReminderContact(over, keys_[size_t(row)], contactWindows().gBirthEdit()))
        return;
    // Set before the tab click, so that the host's refresh already finds the flag.
    g().gTabNoFocus = true;
    host_.TabStrip1_Click();
    host_.Timer1_Timer();
    MyDisplayTodayTx();
}
