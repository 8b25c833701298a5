/*
 * Edits one note record through a reference, so the caller sees the changes without any copy back.
 * Child widgets are kept as plain pointers, and the handlers are named methods that work on them.
 * On the picture page the path box, the picture label and natural_ belong together: loading sets
 * the label and the size, fitting reads the size, and the path box changes once a load has
 * succeeded.
 */
#pragma once
// 增加记事提醒 / 修改记事提醒: the note editor. It edits the hand-over gJsTxEdit
// and never stores the note; its opener does.
#include "js_state.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabBar;

class FrmTxAddEdit : public QDialog {
public:
    FrmTxAddEdit(JsTxEditRec& edit, QWidget* parent = nullptr);

    // Public so tests drive them as a click would.
    void cmdOK_Click();
    void txtStartGl_Click();
    void txtStartNl_Click();
    void txtEndGl_Click();
    void txtEndNl_Click();
    void txtProcDate_Click();
    void cmdOpt_Click();
    void lblNameCz_Click(int index);
    void cmdView_Click();
    void cmdRefresh_Click();
    void cmdAll_Click();
    void lblZpDel_Click();
    void imgZhaopian_DblClick();
    void TabStrip1_Click(int tab);
    QString status() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void buildRepeat();
    void buildSms();
    void buildPages();
    void Form_Load();
    void GetInitTxLeiBie();
    void cboStyle_Click();
    void optIsGl_Click();
    void cboMonth2_Click();
    void chkIsEnd_Click();
    void chkOpt_Click();
    void setStart(const QString& gl, const QString& nl);
    void setEnds(const QString& gl, const QString& nl);
    void showEnd(bool on);
    void showSms(bool on);
    void setStatus(const QString& text);
    bool solar() const;
    QDate startDay() const;
    bool loadPicture(const QString& path);
    void fitPicture();
    void resetScrollBars();

    // Bound to the caller's record, which must outlive the dialog. FrmTxGet fills js().gJsTxEdit
    // first and reads it, OK included, after the dialog is gone.
    JsTxEditRec& e_;
    QLineEdit* txtTitle_;
    QComboBox* cboLeiBie_;
    std::array<QRadioButton*, 2> optIsGl_;
    QLineEdit *txtStartGl_, *txtStartNl_, *txtEndGl_, *txtEndNl_;
    QLabel *lblEndGl_, *lblEndNl_;
    QCheckBox* chkIsEnd_;
    QComboBox* cboTime_;
    QLineEdit* txtProcDate_;
    QLabel* lblProcDateDel_;
    QComboBox* cboStyle_;
    std::array<QFrame*, 3> frmXhfs_;
    QRadioButton *optDay_, *optWorkday_;
    QComboBox *cboDay_, *cboWeek_, *cboMonth1_, *cboMonth2_;
    std::array<QCheckBox*, 7> chkWeek_;
    QCheckBox* chkOpt_;
    QLabel *lblContent_, *lblOpt_;
    QLineEdit* txtContent_;
    std::array<QLabel*, 3> lblNameCz_;
    QListWidget* lstOpt_;
    QPushButton* cmdOpt_;
    QTabBar* TabStrip1_;
    QPlainTextEdit* txtBeizhu_;
    QFrame* frameFlag_;
    QComboBox* cboFlag_;
    QFrame* framePic_;
    QLineEdit* txtstrPic_;
    QLabel* lblZpDel_;
    QPushButton *cmdView_, *cmdRefresh_, *cmdAll_;
    QFrame* picZhaopian_;
    // Carries a dynamic property "loaded"; a double-click opens the attached file only while it is
    // true.
    QLabel* imgZhaopian_;
    QScrollBar *hscrZhaopian_, *vscrZhaopian_;
    QLabel* panel_;
    // Pixel size of the last picture that loaded. A failed load leaves it unchanged, so read it
    // only after a successful one.
    QSize natural_;
    bool dragging_ = false;
    QPoint lastMouse_;
    bool loading_ = false;
};
