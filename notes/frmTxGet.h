/*
 * Declares the note manager's window, whose handlers are public and so can be run without a click.
 * The category box, range boxes and option buttons together form the filter; there is no separate
 * copy of it, so a reload reads the widgets themselves.
 */
#pragma once
// 云雀生日提醒v5.2[记事管理]: the note manager, one of the four main windows.
#include "js_manager.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class FrmTxGet : public QWidget {
public:
    explicit FrmTxGet(QWidget* parent = nullptr);
    ~FrmTxGet() override;

    void GetandDispJsTx(int mode, const QString& category, const QString& from, const QString& to);
    void GetInitLeiBie(const QString& category);
    void ProcTxCmd();
    // Reloads the list with the current filter.
    void reloadList();

    void cmdAdd_Click();
    void cmdEdit_Click(bool dblClick = false);
    void cmdDel_Click();
    void cmdFind_Click();
    void cmdLeiBie_Click();
    void optRange_Click(bool range);
    void txtStart_Click();
    void txtEnd_Click();
    void ListView1_ColumnClick(int column);
    void mnuHelp_Click();
    // 文件: the note file's import and export windows.
    void mnuJsIn_Click();
    void mnuJsOut_Click();
    QString status() const;
    QTreeWidget* list() const { return ListView1_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void setRow(QTreeWidgetItem* it, const JsListRow& r);
    bool needsReload(const JsTxEditRec& e) const;
    void afterChange(const QString& message);
    void switchTo(int target);

    QTreeWidget* ListView1_;
    QComboBox* cboLeiBie_;
    QRadioButton *optAll_, *optRange_;
    QLineEdit *txtStart_, *txtEnd_, *txtFind_;
    QLabel *lblTo_, *lblJsNums_, *panel_;
    QPushButton *cmdEdit_, *cmdDel_, *cmdFind_;
    // Column used both for sorting and for searching; GetandDispJsTx needs it before any header
    // has been clicked.
    int sortColumn_ = 2;
    // True only while GetInitLeiBie refills the category box, so that its index changes don't
    // reload the list.
    bool settingCombo_ = false;
};
