/*
 * Lists the note categories and writes each addition or deletion to the store at once, so closing
 * the window has nothing left to save. A change goes to the store first and to the visible list
 * only when that succeeded. Every success also sets js().gLeiBieChanged, by which the opener knows
 * that its own category box is out of date. The two buttons follow the text box and the list's
 * selection.
 */
#include "frmTxLeiBie.h"

#include "frm_js_common.h"
#include "js_state.h"
#include "js_store.h"

#include "core/database.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// A second line of the status bar: the narrow window shows a damage warning
// whole, the backup's name included.
constexpr int kTxLeiBieWidth = 3900, kTxLeiBieHeight = 4500 + kStatusLineTwips;
}

FrmTxLeiBie::FrmTxLeiBie(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTxLeiBie"));
    setWindowTitle(QStringLiteral("记事提醒类别编辑"));
    setFixedSize(tw(kTxLeiBieWidth), tw(kTxLeiBieHeight));

    txtLeiBie_ = new QLineEdit(this);
    txtLeiBie_->setObjectName(QStringLiteral("txtLeiBie"));
    txtLeiBie_->setGeometry(tw(120), tw(120), tw(2400), tw(315));
    txtLeiBie_->setMaxLength(10);
    txtLeiBie_->setToolTip(QStringLiteral("记事类别不能超过10个字符"));
    cmdLeiBieAdd_ = JsButton(this, "cmdLeiBieAdd", QStringLiteral("＋"), 2640, 105, 495, 345);
    cmdLeiBieAdd_->setEnabled(false);
    cmdLeiBieDel_ = JsButton(this, "cmdLeiBieDel", QStringLiteral("－"), 3240, 105, 495, 345);
    lstLeiBie_ = new QListWidget(this);
    lstLeiBie_->setObjectName(QStringLiteral("lstLeiBie"));
    lstLeiBie_->setGeometry(tw(120), tw(540), tw(3615), tw(2880));
    // With sorting on, a newly added category goes to its sorted place without the list being read
    // again.
    lstLeiBie_->setSortingEnabled(true);
    auto* cmdNo = JsButton(this, "cmdNo", QStringLiteral("关闭(&E)"), 2640, 3540);
    panel_ = JsStatusBar(this, kTxLeiBieWidth, kTxLeiBieHeight, 2);
    JsApplySkin(this);

    connect(txtLeiBie_, &QLineEdit::textChanged, this, [this] { txtLeiBie_Change(); });
    connect(txtLeiBie_, &QLineEdit::returnPressed, this, [this] {
        // Enter must obey the same rule as the button, which is off while the box is empty.
        if (cmdLeiBieAdd_->isEnabled())
            cmdLeiBieAdd_Click();
    });
    connect(cmdLeiBieAdd_, &QPushButton::clicked, this, [this] { cmdLeiBieAdd_Click(); });
    connect(cmdLeiBieDel_, &QPushButton::clicked, this, [this] { cmdLeiBieDel_Click(); });
    connect(lstLeiBie_, &QListWidget::itemSelectionChanged, this, [this] { lstLeiBie_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);

    MyDisplayLeiBie();
}

QString FrmTxLeiBie::status() const { return panel_->text(); }

void FrmTxLeiBie::MyDisplayLeiBie()
{
    QStringList l;
    const bool ok = ReadJsLeiBie(l);
    lstLeiBie_->clear();
    lstLeiBie_->addItems(l);
    if (!ok)
        panel_->setText(JsLeiBieReadFailure());
}

void FrmTxLeiBie::txtLeiBie_Change()
{
    QString t = txtLeiBie_->text();
    // Strips these characters wherever they stand, pasted text included: "a, b" becomes "ab".
    for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t'), QChar(u' '), QChar(u',')})
        t.remove(c);
    // setText raises textChanged and so runs this method once more. That inner call finds nothing
    // to strip, which ends the recursion; without the comparison it would at least set the text
    // needlessly.
    if (t != txtLeiBie_->text())
        txtLeiBie_->setText(t);
    cmdLeiBieAdd_->setEnabled(!t.isEmpty());
}

void FrmTxLeiBie::cmdLeiBieAdd_Click()
{
    const QString t = txtLeiBie_->text();
    // The first argument chooses the action: 1 adds and 0 deletes. A duplicate name fails the same
    // way as a sharing conflict, so one message names both.
    if (AddDelJsLeiBieToMdb(1, t)) {
        js().gLeiBieChanged = true;
        lstLeiBie_->addItem(t.trimmed());
        txtLeiBie_->clear();
        cmdLeiBieAdd_->setEnabled(false);
    } else {
        panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("记事类别添加失败"),
                                 QStringLiteral("记事类别重复或数据共享冲突导致类别添加失败!")));
        txtLeiBie_->selectAll();
    }
    txtLeiBie_->setFocus();
}

void FrmTxLeiBie::cmdLeiBieDel_Click()
{
    QListWidgetItem* item = lstLeiBie_->currentItem();
    if (!item || !item->isSelected()) {
        panel_->setText(QStringLiteral("请先选中好记事类别后再删除!"));
        return;
    }
    if (!AddDelJsLeiBieToMdb(0, item->text())) {
        panel_->setText(DamageOr(g().gCnLocal, QStringLiteral("记事类别删除失败"),
                                 QStringLiteral("数据共享冲突导致记事类别删除失败!")));
        return;
    }
    js().gLeiBieChanged = true;
    // Deleting the item also removes it from the list widget.
    delete item;
    // The selection may have moved to a neighbouring row. Clearing it makes the user pick again,
    // so a second press can't delete a category nobody chose.
    lstLeiBie_->clearSelection();
    lstLeiBie_Click();
}

void FrmTxLeiBie::lstLeiBie_Click() { cmdLeiBieDel_->setEnabled(!lstLeiBie_->selectedItems().isEmpty()); }
