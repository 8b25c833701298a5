// The group-send panel: choosing the recipients on the main window's lists
// and the extra numbers.
#include "frmDxqf.h"

#include "dx_send_rules.h"
#include "dxqf_select.h"

#include "core/file_dialogs.h"
#include "core/station.h"
#include "core/text_file.h"
#include "platform/services.h"
#include "ui/forms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Refills the class box for one tab. A failure text from DxqfClassEntries goes to the panel, but
// the entries it did deliver are still loaded.
void FrmDxqf::GetInitDxClass(int tab)
{
    QStringList entries;
    const QString failed = DxqfClassEntries(tab, entries);
    cboClass->clear();
    cboClass->addItems(entries);
    cboClass->setCurrentIndex(0);
    if (!failed.isEmpty())
        panelTexts_.show(failed);
    // Adding items to an empty combo box already selects entry 0, so setCurrentIndex(0) may signal
    // no change; the direct call brings the threshold box in line with the new entry regardless.
    cboClass_Click();
}

// Hiding the threshold box also clears it, so a number typed for one entry is not carried through
// an entry that needs none. Moving between two entries that both need one keeps the typed number.
void FrmDxqf::cboClass_Click()
{
    if (!DxqfNeedsThreshold(cboClass->currentIndex())) {
        txtJfTmp->hide();
        txtJfTmp->clear();
        return;
    }
    txtJfTmp->show();
    if (txtJfTmp->text().isEmpty())
        txtJfTmp->setText(QStringLiteral("0"));
    txtJfTmp->selectAll();
    txtJfTmp->setFocus();
}

void FrmDxqf::txtJfTmp_KeyEnter()
{
    if (IsThreshold(txtJfTmp->text()))
        cmdSel->setFocus();
}

void FrmDxqf::cmdSel_Click(bool tick)
{
    const int list = host_.shownList();
    // An empty return means the selection was applied. On a refusal the counts are not refreshed
    // and the focus goes to the threshold box instead of the list.
    const QString refusal =
        DxqfSelect(host_, list, cboClass->currentIndex(), cboClass->currentText(), txtJfTmp->text(), tick);
    if (!refusal.isEmpty()) {
        panelTexts_.show(refusal);
        txtJfTmp->selectAll();
        txtJfTmp->setFocus();
        return;
    }
    ProcTelSelect();
    host_.focusList(list);
}

void FrmDxqf::cmdMdbCls_Click()
{
    DxqfUntickAll(host_);
    ProcTelSelect();
}

void FrmDxqf::ListView1_ItemCheck(int list, int row)
{
    DxqfRowChecked(host_, list, row);
    ProcTelSelect();
}

void FrmDxqf::mnuChild_Click()
{
    DxqfTickChildren(host_, ClockToday().year());
    ProcTelSelect();
}

void FrmDxqf::cmdTmpAdd_Click()
{
    QStringList numbers = extraNumbers();
    const QString typed = txtTmp->text();
    if (AddTmpNumber(numbers, typed)) {
        // The row is taken from numbers.last(), not from the typed text, so the list shows the
        // number as AddTmpNumber stored it.
        lstTmp->addItem(numbers.last());
        txtTmp->clear();
        ProcTelSelect();
        cmdTmpCls->setEnabled(true);
    } else {
        panelTexts_.show(DxqfTmpRefusal(numbers, typed));
        txtTmp->selectAll();
    }
    txtTmp->setFocus();
}

void FrmDxqf::lstTmp_Click() { cmdTmpDel->setEnabled(lstTmp->currentRow() >= 0 && !lstTmp->selectedItems().isEmpty()); }

void FrmDxqf::cmdTmpDel_Click()
{
    const QList<QListWidgetItem*> chosen = lstTmp->selectedItems();
    if (chosen.isEmpty())
        return;
    // Deleting a QListWidgetItem also removes it from its list, so no separate removal is needed.
    delete chosen.first();
    ProcTelSelect();
    // The selection has changed with the deletion, so the delete button's state is worked out
    // again.
    lstTmp_Click();
}

void FrmDxqf::cmdTmpCls_Click()
{
    lstTmp->clear();
    ProcTelSelect();
    cmdTmpCls->setEnabled(false);
}

void FrmDxqf::cmdTmpFAdd_Click()
{
    Station& s = g();
    QString path;
    RunInModalBracket([&] {
        s.gFileDlgOpen = true;
        path = MyOpenTxtDlg(window(), QStringLiteral("请指定要导入临时手机号码的文本文件(文件中每行输入一个手机号码)"));
        s.gFileDlgOpen = false;
    });
    if (path.isEmpty())
        return;
    panelTexts_.show(QStringLiteral("从外部文本文件中导入临时手机号码分析提取中,请稍候..."));
    QStringList lines;
    if (!ReadAnsiLines(path, lines)) {
        panelTexts_.show(QStringLiteral("从外部文本文件中导入临时手机号码失败!"));
        return;
    }
    for (QString& line : lines)
        line.remove(QLatin1Char('\r'));
    QStringList numbers = extraNumbers();
    const int before = int(numbers.size());
    const int added = ImportTmpNumbers(numbers, lines);
    if (added == 0) {
        panelTexts_.show(QStringLiteral("号码重复或者外部文件为空,没有导入任何有效的临时手机号码!"));
        return;
    }
    // Relies on imported numbers being appended behind the existing ones: with 3 before and 2
    // added, mid(3) yields just the two new rows.
    lstTmp->addItems(numbers.mid(before));
    ProcTelSelect();
    cmdTmpCls->setEnabled(true);
    panelTexts_.show(QStringLiteral("从外部文本文件中导入了") + QString::number(added) + QStringLiteral("个有效的临时手机号码!"));
}
