/*
 * Previews the contacts and settings of an old database and commits the ticked ones. The
 * constructor builds the controls, has import_ read the file while the progress shows in the
 * panel, then fills both lists and counts the ticks. After that, DispFiNums keeps the numbers and
 * the OK button in step with the model. cmdOK_Click gathers the loaded data, the rows and two
 * status outlets for CommitMdbV40. MainLink stands between this dialog and the main window, during
 * loading as the source of duplicate checks and during the commit as the receiver of redisplay and
 * timer calls.
 */
#include "frmMdbV40.h"

#include "frm_preview_list.h"

#include "contacts/contact_host.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// In twips, and shared by the window, the full-width controls and the status panel, so a change
// moves them together.
constexpr int kMdbV40Width = 12600;
constexpr int kMdbV40Height = 8880;

// One line of the legend: parts in threes (text, colour word, text), each
// colour word drawn in the colour of the rows it explains.
QLabel* legendLine(QWidget* parent, const char* name, const QStringList& parts, const QList<int>& marks, int y)
{
    QString text;
    // Mark i uses parts 3i to 3i + 2, so parts must hold three entries for each mark: two marks
    // need six, read as 0 to 2 and 3 to 5. The plain text is escaped because the label reads the
    // result as rich text.
    for (int i = 0; i < marks.size(); ++i)
        text += parts[3 * i].toHtmlEscaped() + MarkWord(parts[3 * i + 1].toHtmlEscaped(), marks[i]) +
                parts[3 * i + 2].toHtmlEscaped();
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::RichText);
    l->setText(text);
    l->setGeometry(tw(120), tw(y), tw(kMdbV40Width - 240), tw(270));
    return l;
}

// The main window's lists and timers, when it is there.
class MainLink : public DuplicateProbes, public MdbV40Main {
public:
    // main_ must stay declared before host_, which is initialised from it. The cast gives null
    // both when there is no such window and when it is no ContactHost, and the methods below test
    // for that.
    MainLink() : main_(forms().find(QStringLiteral("frmGet"))), host_(dynamic_cast<ContactHost*>(main_.data())) {}
    // With no main window to ask, the two number probes answer -1 and MyAboutHave answers false.
    int MyNoHave(const QString& no) override { return host_ ? host_->MyNoHave(no) : -1; }
    int MyTelHave(const QString& tel) override { return host_ ? host_->MyTelHave(tel) : -1; }
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override
    {
        return host_ && host_->MyAboutHave(type, name, cls);
    }
    void redisplay() override
    {
        if (!host_)
            return;
        host_->MyDisplayBirth();
        host_->TabStrip1_Click();
    }
    void setTimer(const QString& name, bool on) override
    {
        // The timer is found by object name among the main window's children; an unknown name or a
        // missing window makes this a no-op.
        if (QTimer* t = main_ ? main_->findChild<QTimer*>(name) : nullptr)
            on ? t->start() : t->stop();
    }

private:
    QPointer<QWidget> main_;
    ContactHost* host_;
};

}  // namespace

// The file is read in the dialog's constructor, so both lists are filled before RunInside starts.
// Nothing is returned: the caller learns the outcome through setPanel.
void ShowMdbV40(QWidget* owner, const QString& path, const std::function<void(const QString&)>& setPanel)
{
    FrmMdbV40 w(path, setPanel, owner);
    RunInside(&w);
}

FrmMdbV40::FrmMdbV40(const QString& path, const std::function<void(const QString&)>& setPanel, QWidget* owner)
    : QDialog(owner), path_(path), setPanel_(setPanel)
{
    setObjectName(QStringLiteral("frmMdbV40"));
    setWindowTitle(MdbV40Import::Caption(path));
    // The controls must exist before loading, because the callbacks given to load write to panel_
    // and lblInAllNums_.
    buildControls();
    ApplySkin(this);
    // Needed only for the duplicate checks during the load; cmdOK_Click makes its own link later.
    MainLink main;
    import_.load(path, main, [this](const QString& t) { SetPanelNow(panel_, t); },
                 [this](int n) { lblInAllNums_->setText(QString::number(n)); });
    // The list is filled before the count, since DispFiNums reads the ticks from the model.
    fillLists();
    DispFiNums();
}

void FrmMdbV40::buildControls()
{
    setFixedSize(tw(kMdbV40Width), tw(kMdbV40Height));
    ButtonFace(this);

    // The optional name becomes the object name, given only to labels that must be found later;
    // the height is the same for all.
    auto label = [this](const QString& text, int x, int y, int w, const char* name = nullptr) {
        auto* l = new QLabel(text, this);
        if (name)
            l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(tw(x), tw(y), tw(w), tw(270));
        return l;
    };
    label(QStringLiteral("配置信息"), 120, 90, 2000);
    ListView1_ = new QTreeWidget(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    ListView1_->setGeometry(tw(120), tw(390), tw(kMdbV40Width - 240), tw(2100));
    ListView1_->setRootIsDecorated(false);
    ListView1_->setHeaderLabels({QStringLiteral("配置项目"), QStringLiteral("配置内容")});
    ListView1_->setColumnWidth(0, tw(3600));

    label(QStringLiteral("生日记录"), 120, 2610, 1000);
    label(QStringLiteral("(生日记录共"), 1150, 2610, 1150);
    lblInAllNums_ = label(QStringLiteral("0"), 2300, 2610, 700, "lblInAllNums");
    lblInAllNums_->setAlignment(Qt::AlignCenter);
    label(QStringLiteral(",选中"), 3000, 2610, 560);
    lblInValidNums_ = label(QStringLiteral("0"), 3560, 2610, 700, "lblInValidNums");
    lblInValidNums_->setAlignment(Qt::AlignCenter);
    label(QStringLiteral("导入)"), 4260, 2610, 800);
    for (int i = 0; i < 2; ++i) {
        const QString caption = i == 0 ? QStringLiteral("全部选择") : QStringLiteral("全部不选");
        // The two links start at 12600 - 2640 = 9960 and 11160 twips. Link 0 ticks all rows and
        // link 1 clears them.
        QLabel* sel = label(QStringLiteral("<a href=\"#\">%1</a>").arg(caption), kMdbV40Width - 2640 + 1200 * i, 2610, 1080);
        sel->setObjectName(QStringLiteral("lblSel_%1").arg(i));
        sel->setTextFormat(Qt::RichText);
        sel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(sel, &QLabel::linkActivated, this, [this, i] { lblSel_Click(i); });
    }

    // Filled once the old contacts are read.
    records_ = new PreviewListModel(import_.listed.rows, this);
    ListView2_ = MakeRecordList(this, records_, [this] { DispFiNums(); }, [this](int c) { SetSortIconMdbV40(c); });
    ListView2_->setGeometry(tw(120), tw(2910), tw(kMdbV40Width - 240), tw(3300));

    // The five legend lines step by 285 twips from 6300 to 7440. The last one ends at 7710, which
    // leaves the buttons at 7800 free.
    const int y = 6300;
    legendLine(this, "lblNote_0",
               {QStringLiteral("注:1.姓名为"), QStringLiteral("红色"),
                QStringLiteral("说明和数据库中或导入记录相互间相同生日类别和部门/类型下姓名有重复,如果您确认需要导入,请自行选择;")},
               {kDupName}, y);
    legendLine(this, "lblNote_1",
               {QStringLiteral("2.姓名为"), QStringLiteral("绿色"),
                QStringLiteral("说明和数据库中或导入记录相互间移动电话有重复,如果您确认需要导入,请自行选择,软件将忽略移动电话;")},
               {kDupMobile}, y + 285);
    legendLine(this, "lblNote_2",
               {QStringLiteral("3.姓名为"), QStringLiteral("蓝色"),
                QStringLiteral("说明和数据库中或导入记录相互间卡号有重复,如果您确认需要导入,请自行选择,软件将忽略卡号和积分;")},
               {kDupCard}, y + 570);
    // Two cases share this line: six parts go with two flag sets, the first for yellow and the
    // second for magenta.
    legendLine(this, "lblNote_3",
               {QStringLiteral("4.姓名为"), QStringLiteral("黄色"), QStringLiteral("说明情况1和2同时存在;  "),
                QStringLiteral("5.姓名为"), QStringLiteral("品红色"), QStringLiteral("说明情况1和3同时存在;")},
               {kDupName | kDupMobile, kDupName | kDupCard}, y + 855);
    legendLine(this, "lblNote_4",
               {QStringLiteral("6.姓名为"), QStringLiteral("青色"), QStringLiteral("说明情况2和3同时存在;  "),
                QStringLiteral("7.姓名为"), QStringLiteral("灰色"), QStringLiteral("说明情况1、2、3同时存在;")},
               {kDupMobile | kDupCard, kDupName | kDupMobile | kDupCard}, y + 1140);

    cmdOK_ = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), kMdbV40Width - 2760, 7800);
    auto* no = MakeButton(this, "cmdNo", QStringLiteral("取消(&N)"), kMdbV40Width - 1440, 7800);
    cmdOK_->setDefault(true);
    // Stays off until DispFiNums has seen what the load produced.
    cmdOK_->setEnabled(false);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = MakeStatusPanel(this, kMdbV40Width, kMdbV40Height);
}

void FrmMdbV40::fillLists()
{
    // An item built with the tree as its parent adds itself to the list and belongs to it, so the
    // pointer is not kept.
    for (const auto& [item, content] : import_.settingRows)
        new QTreeWidgetItem(ListView1_, {item, content});
    records_->setRows(import_.listed.rows);
    ListView2_->scrollToTop();
}

void FrmMdbV40::DispFiNums()
{
    const int ticked = ShowTickCounts(records_->list(), lblInAllNums_, lblInValidNums_);
    // The rule for when an import may start is kept in import_; this window only supplies the
    // number of ticks.
    cmdOK_->setEnabled(import_.okEnabled(ticked));
}

void FrmMdbV40::lblSel_Click(int index)
{
    // The model is changed first and counted afterwards; the other way round the labels would show
    // the old number.
    records_->tickAll(index == 0);
    DispFiNums();
}

void FrmMdbV40::SetSortIconMdbV40(int column) { SortByColumn(ListView2_, column); }

void FrmMdbV40::cmdOK_Click()
{
    // The main window is looked up afresh for the commit, as it may have changed since the load.
    MainLink main;
    MdbV40Commit c;
    c.path = path_;
    c.caption = windowTitle();
    // The commit gets pointers to the loaded data and to the local link, so this dialog and main
    // must last until CommitMdbV40 returns.
    c.data = &import_.data;
    c.beizhu = &import_.listed.beizhu;
    // Two outlets: here writes to this dialog's own panel, caller to the panel of the window that
    // opened it.
    c.here = [this](const QString& t) { SetPanelNow(panel_, t); };
    c.caller = setPanel_;
    c.main = &main;
    // Only Done closes the dialog. After any other outcome it stays open with the rows as they
    // were ticked.
    if (CommitMdbV40(c, records_->list().inListOrder()) == MdbV40Outcome::Done)
        accept();
}

QString FrmMdbV40::status() const { return panel_->text(); }
