#pragma once
// The group-send panel: the lower part of the main window, shown while the
// window is tall. Recipients are the ticked rows of the main window's lists
// and the extra numbers; one text, an optional schedule, two send buttons.
#include "dxqf_host.h"

#include "core/station.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class FrmDxqf : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentMax = 140;  // characters of the text

    // Built inside the host's window, closed.
    explicit FrmDxqf(DxqfHost& host);

    bool isOpen() const;
    // 短信群发(▼) / 生日管理(▲): opens when closed, closes when open.
    void cmdDuanxin_Click();
    // The close picture: closes, the button then reads "短信窗口(▼)".
    void Image2_Click();
    void ProcTelSelect();
    void GetInitDxClass(int tab);
    void mnuChild_Click();
    void ListView1_ItemCheck(int list, int row);

    void cboClass_Click();
    void txtJfTmp_KeyEnter();
    void cmdSel_Click(bool tick);
    void cmdMdbCls_Click();
    void cmdTmpAdd_Click();
    void lstTmp_Click();
    void cmdTmpDel_Click();
    void cmdTmpCls_Click();
    void cmdTmpFAdd_Click();
    void txtContent_Change();
    void lblName1_Click(int k);
    void Label7_Click();
    void txtYy_Click(bool lunar);
    void cmdHistory_Click();
    void cmdDxSet_Click();
    void cmdSend_Click(int index);

    QStringList extraNumbers() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void openPanel();
    void closePanel(const QString& buttonCaption, bool caption);
    void enableControls(bool on);
    bool msg(const QString& text, bool question);
    void showSmsWindow(const std::function<void(QWidget* owner)>& show);

    DxqfHost& host_;
    QComboBox *cboClass = nullptr, *cboYyHour = nullptr, *cboYyMin = nullptr;
    QLineEdit *txtJfTmp = nullptr, *txtTmp = nullptr, *txtYyGL = nullptr, *txtYyNl = nullptr;
    QListWidget* lstTmp = nullptr;
    QPlainTextEdit* txtContent = nullptr;
    QLabel *lblSelNums = nullptr, *lblTmpNums = nullptr, *lblTelNums = nullptr, *lblZfNums = nullptr;
    QLabel *Image2 = nullptr, *Image3 = nullptr;
    QPushButton *cmdSel = nullptr, *cmdUnsel = nullptr, *cmdMdbCls = nullptr, *cmdTmpAdd = nullptr,
                *cmdTmpDel = nullptr, *cmdTmpFAdd = nullptr, *cmdTmpCls = nullptr, *cmdHistory = nullptr;
    QPushButton* cmdSend[2] = {nullptr, nullptr};
    QLabel* lblName1[5] = {};
    bool editing_ = false;
    Panel1Texts panelTexts_;  // the panel's texts on the main window's panel 1
};
