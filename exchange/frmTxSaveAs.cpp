/*
 * Lays out the export dialog in code and answers, from its widgets, the TxSaveAsPort calls that
 * the logic object makes. The constructor creates the widgets first and calls load() last, because
 * from then on the logic may tick boxes, set the path or write the status. Clicks travel the other
 * way: browse and OK are handed to the logic, and close rejects the dialog.
 */
#include "frmTxSaveAs.h"

#include "ui/controls.h"
#include "ui/skin.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kTxSaveAsWidth = 8760;
constexpr int kTxSaveAsHeight = 4800;

QGroupBox* frame(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h)
{
    auto* f = Frame(parent, name, title, x, y, w, h);
    ButtonFace(f);
    return f;
}

// The place is relative to the parent frame and given in the layout's units, which tw() converts
// for setGeometry.
QCheckBox* box(QWidget* parent, const QString& name, const QString& text, int x, int y, int w)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setGeometry(tw(x), tw(y), tw(w), tw(300));
    ButtonFace(c, false);
    return c;
}

}  // namespace

// logic_ receives this form as its port while the widget pointers are still unset, so a logic call
// that reaches a widget must wait until that widget is made.
FrmTxSaveAs::FrmTxSaveAs(const QString& header, const QList<QStringList>& rows, QWidget* parent)
    : QDialog(parent), logic_(*this, header, rows)
{
    setObjectName(QStringLiteral("frmTxSaveAs"));
    setWindowTitle(logic_.caption());
    setFixedSize(tw(kTxSaveAsWidth), tw(kTxSaveAsHeight));
    ButtonFace(this);

    auto* kinds = frame(this, "fraType", QStringLiteral("导出提醒选择"), 120, 60, 8520, 660);
    // The kinds stand in one row. At 1200 apart, seven fit the frame: box 6 starts at 7320 and
    // ends at 8490, within 8520.
    for (int k = 0; k < kTxKinds; ++k)
        chkType_[k] = box(kinds, QStringLiteral("chkType_%1").arg(k), TxKindCaptions()[k], 120 + k * 1200, 300, 1170);
    // Six boxes a row.
    auto* fields = frame(this, "fraField", QStringLiteral("导出字段选择"), 120, 780, 8520, 2460);
    // Column and row come from k: box 8 is column 2 of row 1, at x = 120 + 2 * 1390 = 2900 and y =
    // 300 + 350 = 650.
    for (int k = 0; k < kTxFields; ++k)
        chkField_[k] = box(fields, QStringLiteral("chkField_%1").arg(k), TxFieldCaptions()[k], 120 + (k % 6) * 1390,
                           300 + (k / 6) * 350, 1360);
    // The user cannot change field 0, but setField still can, as setChecked works on a disabled
    // box.
    chkField_[0]->setEnabled(false);

    auto* label = new QLabel(QStringLiteral("文件路径: "), this);
    label->setObjectName(QStringLiteral("lblPath"));
    label->setGeometry(tw(120), tw(3390), tw(1000), tw(300));
    txtOutPath_ = new QLineEdit(this);
    txtOutPath_->setObjectName(QStringLiteral("txtOutPath"));
    // Blocks typing only; setPath still replaces the text.
    txtOutPath_->setReadOnly(true);
    txtOutPath_->setGeometry(tw(1080), tw(3360), tw(7560), tw(330));

    auto* cmdFind = MakeButton(this, "cmdFind", QStringLiteral("浏览(&V)"), 4800, 3900, 1200);
    cmdOK_ = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 6120, 3900, 1200);
    auto* cmdNo = MakeButton(this, "cmdNo", QStringLiteral("关闭(&N)"), 7440, 3900, 1200);
    cmdFind->setDefault(true);
    // Stays off until the logic calls setOkEnabled.
    cmdOK_->setEnabled(false);
    connect(cmdFind, &QPushButton::clicked, this, [this] { logic_.cmdFind_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { logic_.cmdOK_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = MakeStatusPanel(this, kTxSaveAsWidth, kTxSaveAsHeight);

    ApplySkin(this);
    logic_.load();
}

QString FrmTxSaveAs::panel() const { return panel_->text(); }
bool FrmTxSaveAs::kindTicked(int k) const { return chkType_[k]->isChecked(); }

// The tick and the lock are independent, so a kind can be shown ticked and yet locked. The index
// is not checked: k must be from 0 to kTxKinds - 1.
void FrmTxSaveAs::setKind(int k, bool ticked, bool enabled)
{
    chkType_[k]->setChecked(ticked);
    chkType_[k]->setEnabled(enabled);
}

bool FrmTxSaveAs::fieldTicked(int k) const { return chkField_[k]->isChecked(); }
void FrmTxSaveAs::setField(int k, bool ticked) { chkField_[k]->setChecked(ticked); }
QString FrmTxSaveAs::path() const { return txtOutPath_->text(); }
void FrmTxSaveAs::setPath(const QString& path) { txtOutPath_->setText(path); }
void FrmTxSaveAs::setOkEnabled(bool on) { cmdOK_->setEnabled(on); }
void FrmTxSaveAs::setStatus(const QString& text) { panel_->setText(text); }
