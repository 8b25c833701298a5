/*
 * Lays out the import preview and passes the user's choice on to FileInCommit. The constructor
 * builds the controls from the session, putting its rows into the list model and its settings into
 * the upper list, then counts the ticks. A tick, "select all" or "select none" leads to
 * DispFiNums, which refreshes the two numbers and decides whether the OK button works. cmdOK_Click
 * reads the rows back from the model and commits them through MainPort, which carries status text,
 * timer switches and redisplay requests to the windows outside.
 */
#include "frmFileIn.h"

#include "file_in_commit.h"
#include "frm_preview_list.h"

#include "contacts/contact_host.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Positions and sizes come in twips and go through tw, so callers here never pass pixels.
QLabel* inLabel(QWidget* parent, const QString& text, int x, int y, int w, int h = 255)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return l;
}

// The main window as the commit reaches it.
class MainPort : public FileInPort {
public:
    // The port keeps plain pointers and owns nothing. It lives on the stack of cmdOK_Click for one
    // commit, and a null host is allowed: each call that needs it tests it first.
    MainPort(ContactHost* host, QLabel* own, std::function<void(const QString&)> ver)
        : host_(host), own_(own), ver_(std::move(ver))
    {
    }
    void setPanels(const QString& text) override
    {
        // The same text goes to this dialog's panel and to the version window; setVerSelectPanel
        // below writes to the version window alone.
        SetPanelNow(own_, text);
        ver_(text);
    }
    void setVerSelectPanel(const QString& text) override { ver_(text); }
    void MyFrmGetHf() override
    {
        if (g().ui.repaintSkin)
            g().ui.repaintSkin();
    }
    void setMainTimer(const QString& timer, bool on) override
    {
        // The main window is looked up by object name at each call, and the timer by its own name
        // among that window's children. If either is missing the call does nothing. Starting a
        // timer that already runs begins its interval again.
        QWidget* main = forms().find(QStringLiteral("frmGet"));
        if (QTimer* t = main ? main->findChild<QTimer*>(timer) : nullptr)
            on ? t->start() : t->stop();
    }
    void ProcTelSelect() override
    {
        if (host_)
            host_->ProcTelSelect();
    }
    void MyDisplayBirth() override
    {
        if (host_)
            host_->MyDisplayBirth();
    }
    void TabStrip1_Click() override
    {
        // Without a host there is no tab click to run, so only the gTabNoFocus flag is cleared.
        if (host_)
            host_->TabStrip1_Click();
        else
            g().gTabNoFocus = false;
    }

private:
    ContactHost* host_;
    QLabel* own_;
    std::function<void(const QString&)> ver_;
};

}  // namespace

// The session is held by reference, so it must outlive the dialog.
FrmFileIn::FrmFileIn(ImportSession& session, std::function<void(const QString&)> setVerPanel, ContactHost* host,
                     QWidget* parent)
    : QDialog(parent), s_(session), setVerPanel_(std::move(setVerPanel)), host_(host)
{
    setObjectName(QStringLiteral("frmFileIn"));
    setWindowTitle(s_.caption.isEmpty() ? QStringLiteral("生日导入") : s_.caption);
    // Below the legend, beside the buttons, what the window says of the file
    // beyond its rows, a notice a paragraph: five whole lines of them (the
    // text scrolls by lines, its top margin above the first), the rest a
    // scroll away, so that the window with its title bar fits a screen of
    // 768 pixels.
    txtNotice_ = new QPlainTextEdit(this);
    // The notice box is created before the other controls because its font, margin and frame
    // decide the window's height. noticeHeight is in pixels while the rest is in twips, hence the
    // factor 15. With a line spacing of 16, a margin of 4 and a frame of 1 it is 5 * 16 + 4 + 2 =
    // 86 pixels, or 1290 twips, and the window becomes 8280 + 1290 + 90 + 330 = 9990 twips high.
    const QFontMetrics metrics(txtNotice_->font());
    const int noticeLines = 5, noticeTop = 8280,
              noticeHeight = noticeLines * metrics.lineSpacing() + int(txtNotice_->document()->documentMargin()) +
                             2 * txtNotice_->frameWidth();
    const int width = 13500, height = noticeTop + noticeHeight * 15 + 90 + 330;
    setFixedSize(tw(width), tw(height));

    inLabel(this, QStringLiteral("(只有从v5.0/v5.1/v5.2导出的制表符分割的文件中导入生日记录时,才能同时导入配置信息)"), 120, 90,
          13200);
    ListView1_ = new QTreeWidget(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    ListView1_->setGeometry(tw(120), tw(390), tw(13260), tw(2100));
    ListView1_->setHeaderLabels({QStringLiteral("配置项目"), QStringLiteral("配置内容")});
    ListView1_->setRootIsDecorated(false);
    ListView1_->setColumnWidth(0, tw(4200));

    const int y2 = 2580;
    // The sentence is cut into separate labels so that DispFiNums can replace the two numbers
    // without touching the words around them.
    inLabel(this, QStringLiteral("(生日记录共"), 120, y2, 1100);
    lblInAllNums_ = inLabel(this, QStringLiteral("0"), 1230, y2, 800);
    lblInAllNums_->setObjectName(QStringLiteral("lblInAllNums"));
    lblInAllNums_->setAlignment(Qt::AlignCenter);
    inLabel(this, QStringLiteral(",选中"), 2040, y2, 500);
    lblInValidNums_ = inLabel(this, QStringLiteral("0"), 2550, y2, 800);
    lblInValidNums_->setObjectName(QStringLiteral("lblInValidNums"));
    lblInValidNums_->setAlignment(Qt::AlignCenter);
    inLabel(this, QStringLiteral("导入)"), 3360, y2, 700);
    auto* kept = inLabel(this, KeptValuesText(s_.file.keptValues), 4080, y2, 6600);
    kept->setObjectName(QStringLiteral("lblKeptNums"));
    for (int i = 0; i < 2; ++i) {
        auto* l = inLabel(this, i == 0 ? QStringLiteral("全部选择") : QStringLiteral("全部不选"), 10800 + i * 1300, y2, 1200);
        l->setObjectName(QStringLiteral("lblSel_%1").arg(i));
        // The caption is wrapped in a link because linkActivated fires only for a link in the
        // text. The index is captured by value: 0 ticks everything, 1 clears everything.
        l->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(l->text()));
        connect(l, &QLabel::linkActivated, this, [this, i] { lblSel_Click(i); });
    }

    records_ = new PreviewListModel(s_.rows.rows(), this);
    ListView2_ = MakeRecordList(this, records_, [this] { DispFiNums(); }, [this](int c) { ListView2_ColumnClick(c); });
    ListView2_->setGeometry(tw(120), tw(2880), tw(13260), tw(3900));

    // MarkWord takes the same duplicate flags that mark the rows, combined with | for cases 4 to
    // 7, so the colour words follow the colours in the list.
    const QString legend[] = {
        QStringLiteral("注:1.姓名为") + MarkWord(QStringLiteral("红色"), kDupName) +
            QStringLiteral("说明和数据库中或导入记录相互间相同生日类别和部门/类型下姓名有重复,如果您确认需要导入,请自行选择;"),
        QStringLiteral("2.姓名为") + MarkWord(QStringLiteral("绿色"), kDupMobile) +
            QStringLiteral("说明和数据库中或导入记录相互间移动电话有重复,如果您确认需要导入,请自行选择,软件将忽略移动电话;"),
        QStringLiteral("3.姓名为") + MarkWord(QStringLiteral("蓝色"), kDupCard) +
            QStringLiteral("说明和数据库中或导入记录相互间卡号有重复,如果您确认需要导入,请自行选择,软件将忽略卡号和积分;"),
        QStringLiteral("4.姓名为") + MarkWord(QStringLiteral("黄色"), kDupName | kDupMobile) + QStringLiteral("说明情况1和2同时存在;"),
        QStringLiteral("5.姓名为") + MarkWord(QStringLiteral("品红色"), kDupName | kDupCard) + QStringLiteral("说明情况1和3同时存在;"),
        QStringLiteral("6.姓名为") + MarkWord(QStringLiteral("青色"), kDupMobile | kDupCard) + QStringLiteral("说明情况2和3同时存在;"),
        QStringLiteral("7.姓名为") + MarkWord(QStringLiteral("灰色"), kDupName | kDupMobile | kDupCard) + QStringLiteral("说明情况1、2、3同时存在;"),
    };
    // Cases 1 to 3 a line each, the combinations two to a line.
    for (int i = 0; i < 7; ++i) {
        const int x = i < 3 ? 120 : 120 + ((i - 3) % 2) * 4400;
        const int y = i < 3 ? 6840 + i * 270 : 7650 + ((i - 3) / 2) * 270;
        auto* l = inLabel(this, legend[i], x, y, i < 3 ? 13260 : 4300, 270);
        l->setObjectName(QStringLiteral("lblLegend_%1").arg(i));
        l->setTextFormat(Qt::RichText);
    }

    txtNotice_->setObjectName(QStringLiteral("txtNotice"));
    // The height is already in pixels and must not go through tw. The right edge, 120 + 10560 =
    // 10680, stays clear of the buttons at 10800.
    txtNotice_->setGeometry(tw(120), tw(noticeTop), tw(10560), noticeHeight);
    txtNotice_->setReadOnly(true);
    txtNotice_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtNotice_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtNotice_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notices_ = RowsNotices(s_.file, s_.rows.rows());
    for (const QString& notice : std::as_const(notices_))
        txtNotice_->appendPlainText(notice);
    // Appending can leave the view at the last notice; moving the cursor to the start brings the
    // first one into sight.
    txtNotice_->moveCursor(QTextCursor::Start);
    // With no notices the box disappears, but the window keeps its height because the size was
    // fixed earlier.
    txtNotice_->setHidden(notices_.isEmpty());

    cmdOK_ = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 10800, noticeTop + 120);
    auto* no = MakeButton(this, "cmdNo", QStringLiteral("取消(&N)"), 12100, noticeTop + 120);
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(no, &QPushButton::clicked, this, [this] { cmdNo_Click(); });
    panel_ = MakeStatusPanel(this, width, height, 1);

    ApplySkin(this);
    // Both calls come last: DispFiNums uses the model, the two number labels and cmdOK_, which
    // must exist by then.
    fillSettings();
    DispFiNums();
}

QString FrmFileIn::status() const { return panel_->text(); }

QStringList FrmFileIn::notices() const { return notices_; }

void FrmFileIn::changeEvent(QEvent* event)
{
    // Qt sends this event on losing activation as well as on gaining it; the test keeps only the
    // gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ApplySkin(this);
    QDialog::changeEvent(event);
}

// Appends without clearing, so a second call would list the settings twice. The tree widget owns
// the items.
void FrmFileIn::fillSettings()
{
    for (const auto& row : FiSettingsRows(s_.fi, s_.haveLines()))
        ListView1_->addTopLevelItem(new QTreeWidgetItem(QStringList{row.first, row.second}));
}

void FrmFileIn::DispFiNums()
{
    const int ticked = ShowTickCounts(records_->list(), lblInAllNums_, lblInValidNums_);
    // A file with settings lines can be imported with no contact ticked; without such lines at
    // least one tick is needed.
    cmdOK_->setEnabled(s_.haveLines() || ticked > 0);
}

void FrmFileIn::lblSel_Click(int index)
{
    records_->tickAll(index == 0);
    DispFiNums();
}

void FrmFileIn::ListView2_ColumnClick(int column) { SortByColumn(ListView2_, column); }

void FrmFileIn::cmdOK_Click()
{
    // The rows are taken from the model as it stands, ticks included, and kept in a local because
    // FileInInput holds only pointers. The local, the session and the port must all last until
    // FileInCommit returns.
    const std::vector<PreviewRow> rows = records_->list().inListOrder();
    MainPort port(host_, panel_, setVerPanel_);
    FileInInput in;
    in.fi = &s_.fi;
    in.haveLines = s_.haveLines();
    in.rows = &rows;
    in.file = &s_.file;
    in.caption = windowTitle();
    // Any outcome other than Close leaves the dialog open with its ticks, so the user can change
    // them and press OK again.
    if (FileInCommit(in, port) == FileInOutcome::Close)
        accept();
}

void FrmFileIn::cmdNo_Click()
{
    // Clears the version window's panel before closing, so no text from this import stays there
    // after a cancel.
    setVerPanel_(QString());
    reject();
}
