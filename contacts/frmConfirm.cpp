/*
 * Asks the user whether to save a birthday record although others with the same name, category and
 * department exist. What it shows comes from the shared state of cs(), so the type text, the rows
 * of both lists and the batch flag must be filled in before RunConfirm() is called. The
 * constructor lays the window out once from that state. The answer goes back through gConfirmOK,
 * which RunConfirm() clears before the dialog runs and returns afterwards.
 */
#include "frmConfirm.h"

#include "contact_state.h"
#include "twips.h"

#include "core/station.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Each row must hold its texts in the order of titles; a shorter row leaves its last columns
// blank. The list belongs to parent and the items to the list.
QTreeWidget* makeList(QWidget* parent, const char* name, const QList<QStringList>& rows)
{
    static const char* const titles[] = {"姓名", "类别", "部门/类型", "移动电话", "其他电话", "出生日期", "结婚日期", "卡号",
                                         "卡型", "积分/金额", "性别", "公司名称", "地址", "身份证号", "备注"};
    // Widths in twips, as the main window's lists show these columns.
    static const int widths[] = {1200, 1000, 1500, 1450, 1440, 2200, 2200, 1440,
                                 1440, 1500, 1440, 2200, 2500, 2100, 3000};
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    QStringList header;
    for (const char* t : titles)
        header << QString::fromUtf8(t);
    list->setHeaderLabels(header);
    // The 15 is the length of both arrays above, so a new column needs a title, a width and a
    // higher count here.
    for (int c = 0; c < 15; ++c)
        list->header()->resizeSection(c, tw(widths[c]));
    for (const QStringList& r : rows) {
        auto* item = new QTreeWidgetItem(list, r);
        item->setForeground(0, Qt::red);
    }
    return list;
}

QLabel* text(QWidget* parent, const QString& s, int x, int y, int w, int h)
{
    auto* l = new QLabel(s, parent);
    l->setGeometry(TwRect(x, y, w, h));
    return l;
}

}  // namespace

FrmConfirm::FrmConfirm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmConfirm"));
    setWindowTitle(QStringLiteral("生日记录新增/修改确认?"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    const ContactState& c = cs();
    const bool batch = c.gBirthEdit.Batch;

    text(this, QStringLiteral("◆"), 120, 120, 240, 300);
    text(this, QStringLiteral("生日类别:"), 360, 120, 1000, 300);
    auto* type = text(this, c.gConfirmType, 1380, 90, 1400, 330);
    type->setObjectName(QStringLiteral("lblType"));
    type->setFrameShape(QFrame::Box);
    QPalette p = type->palette();
    p.setColor(QPalette::Window, SkinColor(1));
    p.setColor(QPalette::WindowText, SkinColor(2));
    type->setPalette(p);
    // A label does not paint its Window colour by itself; without this the first skin colour would
    // not show.
    type->setAutoFillBackground(true);
    text(this, QStringLiteral("下,下列具有相同姓名,类别和部门/类型的生日记录已经存在!"), 2880, 120, 6000, 300);
    ListView1_ = makeList(this, "ListView1", c.gConfirmExist);
    ListView1_->setGeometry(TwRect(120, 540, 9600, 2000));

    int y = 2700;
    ListView2_ = makeList(this, "ListView2", c.gConfirmBatch);
    auto* mark2 = text(this, QStringLiteral("◆"), 120, y, 240, 300);
    auto* text2 = text(this, QStringLiteral("如果修改，下列批量选择的生日记录修改后彼此间会存在姓名,类别和部门/类型重复的情况!"), 360, y, 9000, 300);
    ListView2_->setGeometry(TwRect(120, y + 400, 9600, 2000));
    mark2->setVisible(batch);
    text2->setVisible(batch);
    ListView2_->setVisible(batch);
    // A batch pushes the question and buttons below the second list, which ends at 2700 + 400 +
    // 2000 = 5100: y becomes 5280 and the window 5840 high, against 3260 without a batch.
    if (batch)
        y += 2580;

    text(this, QStringLiteral("您还愿意添加/修改吗?"), 120, y + 60, 3000, 300);
    auto* yes = new QPushButton(QStringLiteral("确认(&Y)"), this);
    yes->setObjectName(QStringLiteral("cmdOK"));
    yes->setGeometry(TwRect(6600, y, 1400, 400));
    auto* no = new QPushButton(QStringLiteral("取消(&N)"), this);
    no->setObjectName(QStringLiteral("cmdNo"));
    no->setGeometry(TwRect(8300, y, 1400, 400));
    // The flag is set before the dialog closes. The other button, Esc and the close box end in
    // reject() and leave it false.
    connect(yes, &QPushButton::clicked, this, [this] {
        cs().gConfirmOK = true;
        accept();
    });
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(TwSize(9840, y + 560));
    ApplySkin(this);
}

bool RunConfirm(QWidget* owner)
{
    cs().gConfirmOK = false;
    FrmConfirm dlg(owner);
    RunInside(&dlg);
    return cs().gConfirmOK;
}
