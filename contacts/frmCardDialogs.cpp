/*
 * Runs the three amount dialogs on one base class that supplies the buttons, the status bar and
 * the keys. A derived constructor places its own controls and then calls finishLayout(), which
 * creates cmdOK and panel1. Typing an amount runs a check that drives the status text and the OK
 * button, and OK repeats that check before it writes to the contact state. gJfAmount works in both
 * directions: it holds the current amount on entry and the entered or chosen one after OK.
 */
#include "frmCardDialogs.h"

#include "card_dialogs.h"
#include "contact_state.h"
#include "frm_contact_common.h"
#include "twips.h"

#include "ui/skin.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

FrmJfDialog::FrmJfDialog(const char* name, QWidget* owner) : QDialog(owner)
{
    setObjectName(QLatin1String(name));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Cleared on opening, so closing by the title bar counts as a cancel too; only a completed
    // cmdOK_Click() sets it.
    cs().gJfDlgOK = false;
}

// panel1 exists only after finishLayout(), so neither of these two may be called earlier.
QString FrmJfDialog::panelText() const { return panel1->text(); }
void FrmJfDialog::setPanelText(const QString& text) { panel1->setText(text); }

// Takes the caption's position and raises the box 30 twips to line up with it: a caption at 660
// gets a box at 630.
QLineEdit* FrmJfDialog::amountBox(int x, int y)
{
    txtXf = new QLineEdit(this);
    txtXf->setObjectName(QStringLiteral("txtXf"));
    txtXf->setMaxLength(8);
    txtXf->setAlignment(Qt::AlignCenter);
    txtXf->setGeometry(TwRect(x, y - 30, 1200, 330));
    return txtXf;
}

// Centres the two buttons. At width 5400, OK spans 1300 to 2515 and cancel 2885 to 4100, leaving
// 1300 on either side. The callers create their other controls first, so ApplySkin() at the end
// finds them all.
void FrmJfDialog::finishLayout(int y, int width, const QString& okCaption)
{
    cmdOK = new QPushButton(okCaption, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwRect(width / 2 - 1400, y, 1215, 375));
    cmdOK->setDefault(true);
    cmdNo = new QPushButton(QStringLiteral("取消(&N)"), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    cmdNo->setGeometry(TwRect(width / 2 + 185, y, 1215, 375));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, [this] { cmdNo_Click(); });
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setGeometry(TwRect(0, y + 500, width, 330));
    panel1 = new QLabel(bar);
    bar->addWidget(panel1, 1);
    setFixedSize(TwSize(width, y + 830));
    ApplySkin(this);
}

void FrmJfDialog::cmdNo_Click()
{
    cs().gJfDlgOK = false;
    reject();
}

void FrmJfDialog::keyPressEvent(QKeyEvent* e)
{
    // Goes through cmdNo_Click() so that the result flag is reset along with the rejection.
    if (e->key() == Qt::Key_Escape) {
        cmdNo_Click();
        return;
    }
    // Enter is consumed even while OK is disabled, so it never reaches QDialog's default-button
    // handling.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        if (cmdOK->isEnabled())
            cmdOK_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

FrmAddJf::FrmAddJf(QWidget* owner) : FrmJfDialog("frmAddJf", owner)
{
    setWindowTitle(QStringLiteral("消费积分"));
    TwLabel(this, QStringLiteral("(每消费"), 240, 180, 900);
    TwLabel(this, QString::number(cs().gJfGz), 1140, 180, 800, "lblGz");
    TwLabel(this, QStringLiteral("元增加积分1分)"), 1940, 180, 2000);
    TwLabel(this, QStringLiteral("消费:"), 240, 660, 700);
    amountBox(940, 660);
    TwLabel(this, QStringLiteral("(元),增加积分:"), 2200, 660, 1700);
    lblJf = TwLabel(this, QStringLiteral("0"), 3900, 660, 1200, "lblJf");
    finishLayout(1200, 5400, QStringLiteral("确定(&Y)"));
    cmdOK->setEnabled(false);
    // Connected last because the handler uses lblJf, panel1 and cmdOK.
    connect(txtXf, &QLineEdit::textChanged, this, [this] { txtXf_Change(); });
}

void FrmAddJf::txtXf_Change()
{
    const JfDlgCheck c = AddJfCheck(txtXf->text(), cs().gJfGz);
    lblJf->setText(QString::number(c.points));
    setPanelText(c.status);
    cmdOK->setEnabled(c.okEnabled);
}

void FrmAddJf::cmdOK_Click()
{
    // Checks again instead of relying on the button's state, as this method is public and can be
    // called directly.
    const JfDlgCheck c = AddJfCheck(txtXf->text(), cs().gJfGz);
    if (!c.okEnabled)
        return;
    // Needs the old amount, so it must run before gJfAmount is overwritten below. A refusal leaves
    // the dialog open and the state unchanged.
    const QString refusal = AddJfRefusal(cs().gJfAmount, c.points);
    if (!refusal.isEmpty()) {
        setPanelText(refusal);
        return;
    }
    cs().gJfDlgOK = true;
    cs().gJfAmount = int32_t(c.points);
    cs().gJfXf = txtXf->text().trimmed();
    accept();
}

FrmRemoveJf::FrmRemoveJf(QWidget* owner) : FrmJfDialog("frmRemoveJf", owner)
{
    setWindowTitle(QStringLiteral("兑换积分"));
    TwLabel(this, QStringLiteral("(当前积分:"), 240, 180, 1200);
    TwLabel(this, QString::number(cs().gJfAmount), 1440, 180, 1200, "lblNow");
    TwLabel(this, QStringLiteral(")"), 2640, 180, 300);
    cboLiwu = new QComboBox(this);
    cboLiwu->setObjectName(QStringLiteral("cboLiwu"));
    cboLiwu->setGeometry(TwRect(240, 600, 4400, 330));
    const QStringList items = RemoveJfItems(cs().gJfLw, cs().gJfAmount);
    cboLiwu->addItems(items);
    // Preselects the last entry: index 2 of three. An empty list gives -1, which means no
    // selection, and cmdOK_Click() then does nothing.
    cboLiwu->setCurrentIndex(int(items.size()) - 1);
    finishLayout(1200, 4900, QStringLiteral("兑换(&Y)"));
}

void FrmRemoveJf::cmdOK_Click()
{
    if (cboLiwu->currentIndex() < 0)
        return;
    qint64 points = 0;
    QString gift;
    // Recovers both the points and the gift from the entry's text, so that text must keep the form
    // RemoveJfItems() gives it. gJfXf carries the gift here, but the typed purchase in FrmAddJf.
    RemoveJfPick(cboLiwu->currentText(), points, gift);
    cs().gJfDlgOK = true;
    cs().gJfAmount = int32_t(points);
    cs().gJfXf = gift;
    accept();
}

FrmChuZhi1::FrmChuZhi1(QWidget* owner) : FrmJfDialog("frmChuZhi1", owner)
{
    const bool topUp = cs().gJfTopUp;
    setWindowTitle(topUp ? QStringLiteral("充值") : QStringLiteral("减值"));
    QList<QLabel*> now{TwLabel(this, QStringLiteral("当前金额:"), 240, 180, 1200),
                       TwLabel(this, QString::number(cs().gJfAmount), 1440, 180, 1200, "lblNow"),
                       TwLabel(this, QStringLiteral("(元)"), 2640, 180, 600)};
    // A top-up hides the current amount; a reduction shows it.
    for (QLabel* l : now)
        l->setVisible(!topUp);
    TwLabel(this, topUp ? QStringLiteral("本次充值:") : QStringLiteral("本次减值:"), 240, 660, 1200, "lblStyle");
    amountBox(1440, 660);
    TwLabel(this, QStringLiteral("(元)"), 2700, 660, 600);
    finishLayout(1200, 4400, QStringLiteral("确定(&Y)"));
    cmdOK->setEnabled(false);
    connect(txtXf, &QLineEdit::textChanged, this, [this] { txtXf_Change(); });
}

void FrmChuZhi1::txtXf_Change()
{
    const JfDlgCheck c = ChuZhiCheck(txtXf->text(), cs().gJfTopUp, cs().gJfAmount);
    setPanelText(c.status);
    cmdOK->setEnabled(c.okEnabled);
}

void FrmChuZhi1::cmdOK_Click()
{
    const JfDlgCheck c = ChuZhiCheck(txtXf->text(), cs().gJfTopUp, cs().gJfAmount);
    if (!c.okEnabled)
        return;
    // Compares against the amount held before this dialog, so it has to come before the assignment
    // below. Unlike the other two dialogs, this one leaves gJfXf alone.
    const QString refusal = ChuZhiRefusal(cs().gJfTopUp, cs().gJfAmount, c.points);
    if (!refusal.isEmpty()) {
        setPanelText(refusal);
        return;
    }
    cs().gJfDlgOK = true;
    cs().gJfAmount = int32_t(c.points);
    accept();
}
