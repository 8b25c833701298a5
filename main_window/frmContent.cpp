/*
 * Lists the entries of one calendar cell and lets the user edit or export them. The cell index
 * gWnlCell selects the title from gWnlDay and the rows from gWnlList, both shared through the
 * station. Each tree row carries a key from which the double-click gets the contact's ID. After an
 * edit the main window and the calendar are refreshed first, and then the list is read again from
 * the rebuilt data.
 */
#include "frmContent.h"

#include "reminder_edit.h"
#include "reminder_lists.h"

#include "core/station.h"
#include "exchange/exchange_services.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

struct DayColumn {
    const char* header;
    int width;
};

// The row texts are laid into the tree by index, so the headers must stay in the order of the
// cells that DayRows delivers.
const DayColumn kContentColumns[] = {
    {"提醒名称", 1400}, {"类别", 1000},      {"部门/类型", 1440}, {"移动电话", 1400},  {"其他电话", 1440},
    {"出生日期", 1900}, {"结婚日期", 1900},  {"回访日期", 2200},  {"卡号", 1440},      {"卡型", 1440},
    {"积分/金额", 1440}, {"介绍卡号", 1440}, {"提醒天数", 1300},  {"短信祝福", 1300},  {"性别", 1000},
    {"昵称", 1000},     {"称谓", 1000},      {"QQ/MSN", 1440},    {"公司", 1440},      {"地址", 1440},
    {"身份证号", 1440}, {"照片", 1440},      {"备注", 2000},      {"附加提醒1", 2700}, {"附加提醒2", 2700},
    {"附加提醒3", 2700}, {"附加提醒4", 2700}, {"附加提醒5", 2700}, {"附加提醒6", 2700}, {"附加提醒7", 2700},
    {"附加提醒8", 2700}, {"周年", 600},
};

}  // namespace

FrmContent::FrmContent(ContactHost& host, std::function<void()> refreshCalendar, QWidget* parent)
    : ReminderPopup(parent, 7380, 3015, 30, 7110, 30), host_(host), refreshCalendar_(std::move(refreshCalendar))
{
    setObjectName(QStringLiteral("frmContent"));
    lblDate_ = makeTitle(90, 180);
    const struct {
        const char* text;
        QColor color;
        int left;
    } legend[] = {{"节日", QColor(64, 0, 0), 4590}, {"生日", QColor(128, 0, 0), 4950}, {"婚日...", QColor(192, 0, 0), 5310}};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(legend[i].text), this);
        l->setObjectName(QStringLiteral("lblType_%1").arg(i));
        l->move(tw(legend[i].left), tw(180));
        l->adjustSize();
        l->setToolTip(QStringLiteral("节日生日婚日满月百天半岁附加"));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, legend[i].color);
        l->setPalette(p);
    }
    auto* cmdSave = MakeButton(this, "cmdSave", QStringLiteral("导出(&O)"), 6150, 120, 915, 315);
    cmdSave->setAutoDefault(false);
    connect(cmdSave, &QPushButton::clicked, this, &FrmContent::cmdSave_Click);

    lstvContent_ = new QTreeWidget(this);
    lstvContent_->setObjectName(QStringLiteral("lstvContent"));
    lstvContent_->setGeometry(tw(30), tw(480), tw(7305), tw(2415));
    lstvContent_->setRootIsDecorated(false);
    // Rows stay in the order in which DayRows gives them; the header does not react to clicks
    // either.
    lstvContent_->setSortingEnabled(false);
    lstvContent_->setToolTip(QStringLiteral("双击提醒行编辑对应的生日记录,按Esc键或点击窗口右上角的关闭按钮退出"));
    QStringList headers;
    for (const DayColumn& c : kContentColumns)
        headers << QString::fromUtf8(c.header);
    lstvContent_->setHeaderLabels(headers);
    for (int c = 0; c < int(std::size(kContentColumns)); ++c)
        lstvContent_->header()->resizeSection(c, tw(kContentColumns[c].width));
    lstvContent_->header()->setSectionsClickable(false);
    QPalette lp = lstvContent_->palette();
    lp.setColor(QPalette::Base, SkinColor(1));
    lp.setColor(QPalette::Text, SkinColor(2));
    lstvContent_->setPalette(lp);
    connect(lstvContent_, &QTreeWidget::itemDoubleClicked, this, [this] { lstvContent_DblClick(); });

    CentreOnOwner(this, parent);

    const Station& s = g();
    // The calendar has 42 cells, six weeks of seven days, and the clamp keeps the index within 0
    // to 41.
    const int cell = std::clamp(s.gWnlCell, 0, 41);
    setTitle(lblDate_, s.gWnlDay[size_t(cell)], 4590);
    MyDisplayDayTx();
}

QString FrmContent::title() const { return lblDate_->text(); }

// Refills the rows only; the title is set once in the constructor. Clearing first keeps a repeated
// call from doubling the rows.
void FrmContent::MyDisplayDayTx()
{
    lstvContent_->clear();
    const Station& s = g();
    const int cell = std::clamp(s.gWnlCell, 0, 41);
    for (const DayRow& r : DayRows(s.gWnlList[size_t(cell)])) {
        auto* item = new QTreeWidgetItem(lstvContent_, r.cells);
        // The key is the row's only link to its contact, since the visible texts need not be
        // unique.
        item->setData(0, Qt::UserRole, r.key);
    }
}

void FrmContent::lstvContent_DblClick()
{
    const QTreeWidgetItem* item = lstvContent_->currentItem();
    if (!item)
        return;
    const int32_t id = DayRowId(item->data(0, Qt::UserRole).toString());
    // A row whose key gives a negative ID has no contact to edit, so the double-click does
    // nothing.
    if (id < 0)
        return;
    HostOver over(host_, this);
    // A false result skips all the refreshing below.
    if (!EditReminderContact(over, id, contactWindows().gBirthEdit()))
        return;
    // Set before the tab click so that the flag is already in force while the click is handled.
    g().gTabNoFocus = true;
    host_.TabStrip1_Click();
    host_.Timer1_Timer();
    // This must come before MyDisplayDayTx, because it rebuilds the lists read there; in the other
    // order the popup would show the state before the edit.
    if (refreshCalendar_)
        refreshCalendar_();
    MyDisplayDayTx();
}

void FrmContent::cmdSave_Click()
{
    QList<QStringList> rows;
    for (int i = 0; i < lstvContent_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstvContent_->topLevelItem(i);
        QStringList cells;
        // Empty cells are taken along too, so every exported row has the full number of columns
        // and stays aligned.
        for (int c = 0; c < lstvContent_->columnCount(); ++c)
            cells << item->text(c);
        rows << cells;
    }
    exchangeWindows().showTxSaveAs(this, lblDate_->text(), rows);
}
