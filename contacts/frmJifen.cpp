/*
 * Shows and edits the card of the contact held in cs().gBirthEdit, which must be filled before the
 * window is built. The rules and the working state live in a CardEditor; the window only displays
 * them. A handler calls take() to pass the input to the editor, runs one editor command, then
 * calls draw() to set the controls from the editor's view. In the other direction the editor uses
 * the window as its port, for subdialogs, questions, card number lookups and the time. OK and
 * cancel close the window only if the editor agrees.
 */
#include "frmJifen.h"

#include "contact_state.h"
#include "frmCardDialogs.h"
#include "frm_contact_common.h"
#include "twips.h"

#include "core/station.h"
#include "platform/services.h"
#include "ui/forms.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

constexpr int kJifenWidth = 9300;
constexpr int kCardRow = 2700;    // the card number row
constexpr int kListTop = 3300;
// The button row of the full form, below the check boxes that end at 3300 + 3450 + 300 = 7050.
constexpr int kFullButtons = 7300;

// "##,###,##0"
QString thousands(qint64 v)
{
    QString s = QString::number(v);
    // Works from the right in steps of three: 1234567 becomes 1234,567 and then 1,234,567. The
    // test for the minus sign keeps -123 from turning into -,123.
    for (int i = int(s.size()) - 3; i > 0 && s[i - 1] != QLatin1Char('-'); i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

}  // namespace

FrmJifen::FrmJifen(const std::function<int(const QString&)>& MyNoHave, QWidget* owner)
    : QDialog(owner), noHave_(MyNoHave)
{
    setObjectName(QStringLiteral("frmJifen"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    build();
    // The order matters: draw() needs the controls from build() and the view of an opened editor.
    // Rules count as loaded only if LoadJfRules() returns 1.
    ed_ = std::make_unique<CardEditor>(cs().gBirthEdit, static_cast<CardEditorPort&>(*this));
    ed_->open(LoadJfRules() == 1);
    draw();
}

// Covers the ways out that pass neither finish() nor closeEvent(), so the flag cannot outlive the
// window.
FrmJifen::~FrmJifen() { g().gJifenOpen = false; }

void FrmJifen::build()
{
    const BirthEditRec& e = cs().gBirthEdit;
    struct Info {
        const char* caption;
        const char* name;
        QString value;
        // x and w span caption and value together. The value starts 1100 further right: the name
        // at 120 with width 2800 has its value at 1220, 1700 wide.
        int x, y, w;
    } infos[] = {
        {"姓名:", "lblAbout", e.About, 120, 120, 2800},    {"类别:", "lblType", e.Type, 3100, 120, 2800},
        {"部门/类型:", "lblClass", e.Class, 5900, 120, 3200}, {"移动电话:", "lblTel", e.Tel, 120, 520, 2800},
        {"其他电话:", "lblgdTel", e.gdTel, 3100, 520, 2800}, {"身份证号:", "lblSfzNo", e.SfzNo, 5900, 520, 3200},
        {"地址:", "lblAddress", e.Address, 120, 920, 9000},
    };
    for (const Info& i : infos) {
        TwLabel(this, QString::fromUtf8(i.caption), i.x, i.y, 1100);
        TwLabel(this, i.value, i.x + 1100, i.y, i.w - 1100, i.name);
    }
    TwLabel(this, QStringLiteral("备注:"), 120, 1320, 1100);
    txtBeizhu = TextBox(this, e.Beizhu);
    txtBeizhu->setObjectName(QStringLiteral("txtBeizhu"));
    txtBeizhu->setReadOnly(true);
    txtBeizhu->setGeometry(TwRect(1220, 1320, 7900, 1200));

    TwLabel(this, QStringLiteral("卡号:"), 120, kCardRow, 700, "lblNo");
    txtNo = new QLineEdit(this);
    txtNo->setObjectName(QStringLiteral("txtNo"));
    // The limit holds for setText() as well as for typing, so draw() cannot show a longer number
    // either.
    txtNo->setMaxLength(12);
    txtNo->setGeometry(TwRect(820, kCardRow - 30, 1600, 330));
    lblNoType = TwLabel(this, QStringLiteral("卡型:"), 2550, kCardRow, 700, "lblNoType");
    cboNoType = new QComboBox(this);
    cboNoType->setObjectName(QStringLiteral("cboNoType"));
    cboNoType->addItems({QStringLiteral("积分卡"), QStringLiteral("储值卡")});
    cboNoType->setGeometry(TwRect(3250, kCardRow - 30, 1300, 330));
    TwLabel(this, QStringLiteral("积分/金额:"), 4700, kCardRow, 1100);
    txtJifen = new QLineEdit(this);
    txtJifen->setObjectName(QStringLiteral("txtJifen"));
    txtJifen->setReadOnly(true);
    txtJifen->setGeometry(TwRect(5800, kCardRow - 30, 1200, 330));
    lbljsNo = TwLabel(this, QStringLiteral("介绍卡号:"), 120, kListTop - 30, 1100, "lbljsNo");
    cboJsNoName = new QComboBox(this);
    cboJsNoName->setObjectName(QStringLiteral("cboJsNoName"));
    cboJsNoName->setGeometry(TwRect(1220, kListTop - 60, 2800, 330));

    cmdOpenCard = MakeButton(this, "cmdOpenCard", QStringLiteral("开卡(&K)"), 7100, kCardRow - 60, 1000);
    cmdAlterCard = MakeButton(this, "cmdAlterCard", QStringLiteral("换卡(&H)"), 8150, kCardRow - 60, 1000);
    cmdDelCard = MakeButton(this, "cmdDelCard", QStringLiteral("删卡(&S)"), 8150, kListTop - 60, 1000);
    lblJfjl = TwLabel(this, QString(), 120, kListTop + 400, 2000, "lblJfjl");
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setGeometry(TwRect(120, kListTop + 750, 7300, 2600));
    // One column of 2200 and three of 1600 make 7000, which fits the list's width of 7300.
    for (int c = 0; c < 4; ++c)
        ListView1->header()->resizeSection(c, tw(c == 0 ? 2200 : 1600));
    cmdAddJf = MakeButton(this, "cmdAddJf", QString(), 7550, kListTop + 750, 1600);
    cmdRemoveJf = MakeButton(this, "cmdRemoveJf", QString(), 7550, kListTop + 1250, 1600);
    cmdDelJf = MakeButton(this, "cmdDelJf", QStringLiteral("删除记录(&D)"), 7550, kListTop + 1750, 1600);
    lblXfje1 = TwLabel(this, QStringLiteral("累计消费金额:"), 4400, kListTop + 400, 1500);
    lblXfje = TwLabel(this, QStringLiteral("0"), 5900, kListTop + 400, 1200, "lblXfje");
    lblXfje2 = TwLabel(this, QStringLiteral("元"), 7100, kListTop + 400, 300);
    chkXfDx = new QCheckBox(this);
    chkXfDx->setObjectName(QStringLiteral("chkXfDx"));
    chkXfDx->setGeometry(TwRect(120, kListTop + 3450, 3200, 300));
    chkDhDx = new QCheckBox(this);
    chkDhDx->setObjectName(QStringLiteral("chkDhDx"));
    chkDhDx->setGeometry(TwRect(3500, kListTop + 3450, 3200, 300));
    // Both buttons start at 0, 0, because their place depends on the form shown; draw() sets it
    // before the window appears.
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 0, 0);
    cmdNo = MakeButton(this, "cmdNo", QStringLiteral("取消(&N)"), 0, 0);
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    panel1 = new QLabel(bar);
    bar->addWidget(panel1, 1);
    StatusBar1 = bar;
    ApplySkin(this);

    connect(cmdOpenCard, &QPushButton::clicked, this, [this] { cmdOpenCard_Click(); });
    connect(cmdAlterCard, &QPushButton::clicked, this, [this] { cmdAlterCard_Click(); });
    connect(cmdDelCard, &QPushButton::clicked, this, [this] { cmdDelCard_Click(); });
    connect(cmdAddJf, &QPushButton::clicked, this, [this] { cmdAddJf_Click(); });
    connect(cmdRemoveJf, &QPushButton::clicked, this, [this] { cmdRemoveJf_Click(); });
    connect(cmdDelJf, &QPushButton::clicked, this, [this] { cmdDelJf_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { cmdNo_Click(); });
    // activated reports only a choice made by the user, so setCurrentIndex() in draw() does not
    // come back as a new choice of type.
    connect(cboNoType, &QComboBox::activated, this, [this](int i) { cboNoType_Click(cboNoType->itemText(i)); });
    connect(ListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ListView1_Click(ListView1->indexOfTopLevelItem(item)); });
}

// Passes the typed input to the editor. The balance is left out because its box is read-only, and
// the card type because it goes through chooseType() alone.
void FrmJifen::take()
{
    // While draw() is at work the controls are a mix of old and new values, which must not be read
    // back into the editor.
    if (drawing_)
        return;
    ed_->setNoText(txtNo->text());
    ed_->chooseIntroducer(cboJsNoName->currentText());
    ed_->setXfDx(chkXfDx->isChecked());
    ed_->setDhDx(chkDhDx->isChecked());
}

// Writes the whole view into the controls at each call and not just what changed, so input that
// take() has not passed on is overwritten.
void FrmJifen::draw()
{
    drawing_ = true;
    const CardEditorView& v = ed_->view();
    const bool points = v.pointsWords();
    setWindowTitle(v.caption);
    panel1->setText(v.status);
    txtNo->setText(v.txtNo);
    txtNo->setReadOnly(!v.noEditable);
    // A type that is not in the list gives index -1, which leaves the combo box blank.
    cboNoType->setCurrentIndex(cboNoType->findText(v.noType));
    cboNoType->setEnabled(v.typeEnabled);
    lblNoType->setEnabled(v.typeEnabled);
    txtJifen->setText(QString::number(v.balance));
    if (cboJsNoName->count() != v.introItems.size()) {
        cboJsNoName->clear();
        cboJsNoName->addItems(v.introItems);
    }
    cboJsNoName->setCurrentIndex(cboJsNoName->findText(v.introText));
    cboJsNoName->setVisible(v.introVisible);
    lbljsNo->setVisible(v.introVisible);
    cboJsNoName->setEnabled(v.introEnabled);
    lbljsNo->setEnabled(v.introEnabled);

    // The headings depend on the kind of card, as do the captions further down, so they are set
    // again at each call.
    ListView1->setHeaderLabels(CardColumns(points));
    ListView1->clear();
    for (const JfRow& r : v.lines) {
        auto* item = new QTreeWidgetItem(ListView1, QStringList{r.stamp, r.amount, r.gift, r.change});
        item->setData(0, Qt::UserRole, QString(QStringLiteral("R") + r.stamp));
    }
    // clear() has dropped the current item, so the selection is restored from the view. An index
    // of -1 or past the last line selects nothing.
    if (v.selected >= 0 && v.selected < ListView1->topLevelItemCount()) {
        ListView1->setCurrentItem(ListView1->topLevelItem(v.selected));
        ListView1->scrollToItem(ListView1->topLevelItem(v.selected));
    }
    ListView1->setEnabled(v.listEnabled);
    lblJfjl->setText(CardListCaption(points));
    lblJfjl->setEnabled(v.listEnabled);
    // The total of purchases needs both: a view that allows it and the full form.
    for (QLabel* l : {lblXfje, lblXfje1, lblXfje2})
        l->setVisible(v.xfjeVisible && v.full);
    lblXfje->setText(thousands(v.xfje));
    cmdAddJf->setText(CardAddCaption(points));
    cmdRemoveJf->setText(CardRemoveCaption(points));
    chkXfDx->setText(CardXfDxCaption(points));
    chkDhDx->setText(CardDhDxCaption(points));
    cmdOpenCard->setEnabled(v.cmdOpenCard);
    cmdAlterCard->setEnabled(v.cmdAlterCard);
    cmdDelCard->setEnabled(v.cmdDelCard);
    cmdAddJf->setEnabled(v.cmdAddJf);
    cmdRemoveJf->setEnabled(v.cmdRemoveJf);
    cmdDelJf->setEnabled(v.cmdDelJf);
    cmdOK->setEnabled(v.cmdOK);
    chkXfDx->setEnabled(v.chkXfEnabled);
    chkXfDx->setChecked(v.chkXf);
    chkDhDx->setEnabled(v.chkDhEnabled);
    chkDhDx->setChecked(v.chkDh);

    // The short form shows the card rows alone; the records with their buttons and check boxes
    // appear only in the full form.
    for (QWidget* w : std::initializer_list<QWidget*>{lblJfjl, ListView1, cmdAddJf, cmdRemoveJf, cmdDelJf, chkXfDx,
                                                      chkDhDx})
        w->setVisible(v.full);
    if (!v.full) {
        cmdOK->setGeometry(TwRect(7100, kListTop + 340, 1000, 375));
        cmdNo->setGeometry(TwRect(8150, kListTop + 340, 1000, 375));
    } else {
        cmdOK->setGeometry(TwRect(5500, kFullButtons, 1215, 375));
        cmdNo->setGeometry(TwRect(6900, kFullButtons, 1215, 375));
    }
    // The top edge of the status bar. The window ends 330 below it: at 7800 + 330 = 8130 in the
    // full form, at 4100 + 330 = 4430 in the short one.
    const int height = v.full ? kFullButtons + 500 : kListTop + 800;
    StatusBar1->setGeometry(TwRect(0, height, kJifenWidth, 330));
    setFixedSize(TwSize(kJifenWidth, height + 330));
    if (isVisible())
        MoveInside(this);  // grown to its full form, it must not reach below the screen

    // Comes after the enabling above, because a disabled control does not accept the focus.
    switch (v.focus) {
    case CardFocus::No:
        txtNo->setFocus();
        break;
    case CardFocus::NoSelected:
        txtNo->selectAll();
        txtNo->setFocus();
        break;
    case CardFocus::List:
        ListView1->setFocus();
        break;
    case CardFocus::None:
        break;
    }
    // The only place that lifts the guard. An early return above would leave take() blocked for
    // good.
    drawing_ = false;
}

QString FrmJifen::panelText() const { return panel1->text(); }

// take() has to come first: the command needs the number as typed, and draw() would otherwise
// replace it with the editor's older text. The other handlers keep the same order.
void FrmJifen::cmdOpenCard_Click()
{
    take();
    ed_->cmdOpenCard();
    draw();
}

void FrmJifen::cmdAlterCard_Click()
{
    take();
    ed_->cmdAlterCard();
    draw();
}

void FrmJifen::cmdDelCard_Click()
{
    take();
    ed_->cmdDelCard();
    draw();
}

void FrmJifen::cboNoType_Click(const QString& type)
{
    take();
    // The choice is passed as text and not as an index, and draw() finds it again by text.
    ed_->chooseType(type);
    draw();
}

void FrmJifen::cmdAddJf_Click()
{
    take();
    ed_->cmdAddJf();
    draw();
}

void FrmJifen::cmdRemoveJf_Click()
{
    take();
    ed_->cmdRemoveJf();
    draw();
}

void FrmJifen::cmdDelJf_Click()
{
    take();
    // The arrow keys move the current line without an itemClicked signal, so the line is handed
    // over again before deleting. With no current line the index is -1.
    ed_->selectLine(ListView1->indexOfTopLevelItem(ListView1->currentItem()));
    ed_->cmdDelJf();
    draw();
}

void FrmJifen::ListView1_Click(int line)
{
    take();
    ed_->selectLine(line);
    draw();
}

void FrmJifen::cmdOK_Click()
{
    take();
    // A refusal keeps the window open, and draw() then shows the editor's status text and focus.
    if (ed_->cmdOK())
        finish();
    else
        draw();
}

void FrmJifen::cmdNo_Click()
{
    take();
    // Cancelling can be refused too; the editor decides, not the button.
    if (ed_->cmdNo())
        finish();
    else
        draw();
}

// Serves OK and cancel alike, so the dialog result is Accepted in both cases and does not tell
// them apart. done_ is set before accept(), so that a close event that follows leaves the flags of
// the record alone.
void FrmJifen::finish()
{
    done_ = true;
    g().gJifenOpen = false;
    accept();
}

// QDialog would turn Esc into reject(), which passes by both the editor's cmdNo() and finish().
void FrmJifen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {  // no cancel button answers Esc: the window has no close box
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmJifen::closeEvent(QCloseEvent* e)
{
    if (!done_) {
        // Closed from outside (the program ends): nothing is handed back.
        cs().gBirthEdit.JfChanged = false;
        cs().gBirthEdit.JfViewOnly = false;
    }
    g().gJifenOpen = false;
    QDialog::closeEvent(e);
}

// The dialog lives only for this call and nothing is read from it here, so its result has to
// travel another way. The same holds for the two methods below.
void FrmJifen::showAddJf()
{
    FrmAddJf dlg(this);
    RunInside(&dlg);
}

void FrmJifen::showRemoveJf()
{
    FrmRemoveJf dlg(this);
    RunInside(&dlg);
}

void FrmJifen::showChuZhi1()
{
    FrmChuZhi1 dlg(this);
    RunInside(&dlg);
}

// No is the default button, and any answer other than Yes counts as no.
bool FrmJifen::askYesNo(const QString& text, const QString& title)
{
    return svc().prompter->msgBox(text, title, MsgIcon::Question, MsgButtons::YesNo, MsgNo) == MsgYes;
}

// Without a lookup function the answer is 0 for every number.
int FrmJifen::MyNoHave(const QString& no) { return noHave_ ? noHave_(no) : 0; }

// The time comes from the clock service and not from the system directly, so the editor follows
// whatever clock is installed there.
QDateTime FrmJifen::now() { return svc().clock->now(); }
