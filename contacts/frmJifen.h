#pragma once
// The member card editor window: shows the contact and its card and draws
// what CardEditor decides after every command.
#include "card_editor.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class FrmJifen : public QDialog, private CardEditorPort {
    Q_OBJECT
public:
    // Opens on gBirthEdit; `MyNoHave` probes a new card number.
    FrmJifen(const std::function<int(const QString&)>& MyNoHave, QWidget* owner = nullptr);
    ~FrmJifen() override;

    QString panelText() const;
    const CardEditor& editor() const { return *ed_; }

    // Handlers, public so tests drive them as the controls do.
    void cmdOpenCard_Click();
    void cmdAlterCard_Click();
    void cmdDelCard_Click();
    void cboNoType_Click(const QString& type);
    void cmdAddJf_Click();
    void cmdRemoveJf_Click();
    void cmdDelJf_Click();
    void ListView1_Click(int line);
    void cmdOK_Click();
    void cmdNo_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showAddJf() override;
    void showRemoveJf() override;
    void showChuZhi1() override;
    bool askYesNo(const QString& text, const QString& title) override;
    int MyNoHave(const QString& no) override;
    QDateTime now() override;

    void build();
    void take();  // the boxes' edits into the editor
    void draw();
    void finish();

    std::function<int(const QString&)> noHave_;
    std::unique_ptr<CardEditor> ed_;
    bool drawing_ = false;
    bool done_ = false;

    QLineEdit *txtNo = nullptr, *txtJifen = nullptr;
    QPlainTextEdit* txtBeizhu = nullptr;
    QComboBox *cboNoType = nullptr, *cboJsNoName = nullptr;
    QLabel *lblNoType = nullptr, *lbljsNo = nullptr, *lblJfjl = nullptr, *lblXfje = nullptr, *lblXfje1 = nullptr,
           *lblXfje2 = nullptr;
    QPushButton *cmdOpenCard = nullptr, *cmdAlterCard = nullptr, *cmdDelCard = nullptr;
    QPushButton *cmdAddJf = nullptr, *cmdRemoveJf = nullptr, *cmdDelJf = nullptr;
    QPushButton *cmdOK = nullptr, *cmdNo = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QCheckBox *chkXfDx = nullptr, *chkDhDx = nullptr;
    QLabel* panel1 = nullptr;
    QWidget* StatusBar1 = nullptr;
};
