/*
 * Keeps the editor's controls as raw pointers that start null, and pairs them with public handlers
 * and private steps for loading, checking and finishing. Input values travel between the controls
 * and plain structs through form(), showForm() and batchForm(). The extra dates share one index
 * across several parallel arrays, and the SMS part is delegated to a panel class of its own.
 */
#pragma once
// The contact editor: adds, edits or shows one contact, or changes a few
// fields of several contacts at once. It takes everything from gBirthEdit and
// hands its result back there; its openers write the rows.
#include "contact_validation.h"
#include "editor_probes.h"

#include <QDialog>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <array>

// Forward declarations are enough because these types appear here only as pointers. QPixmap,
// QPoint, QHash and std::array are held by value or returned, so their headers are included above.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStatusBar;
class QTabBar;
class QFrame;
class FrmAddEditSms;

class FrmAddEdit : public QDialog {
    Q_OBJECT
public:
    // The probes are kept by reference, not copied, so the object passed in must outlive the
    // dialog.
    FrmAddEdit(EditorProbes& probes, QWidget* owner = nullptr);
    ~FrmAddEdit() override;

    QString panelText() const;
    void setPanelText(const QString& text);

    // Handlers, public so tests drive them as the controls do.
    void cmdOK_Click();
    void cmdNo_Click();
    void cboSex_Click();
    void cboType_Click();
    // Counts from 1, while fjShown_ and the arrays of eight count from 0: tab 3 belongs to index
    // 2.
    void TabStrip1_Click(int tab);  // 1..8
    void dateBoxClicked(QLineEdit* box);
    void monthDayClicked(QPushButton* button);
    void clearMarkClicked(QLabel* mark);
    void chkClicked(QCheckBox* box);
    void cmdView_Click();
    void cmdRefresh_Click();
    void cmdAll_Click();
    void scrolled();
    // The picture's mouse: press, move, release and double-click.
    void picPress(const QPoint& pos);
    void picMove(const QPoint& pos);
    void picRelease();
    void picDoubleClick();
    bool dragging() const { return dragging_; }

protected:
    // Sees events only of objects this dialog was installed on as a filter; returning true keeps
    // the event from its target.
    bool eventFilter(QObject* o, QEvent* e) override;
    // QDialog's own version handles Escape and the default button, so a key that is not passed on
    // to it loses that behaviour.
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void load();
    void loadBatch();
    void loadContact();
    void setViewOnly();
    void enableDateOptions();
    // Reads in the opposite direction to showForm(), over the same struct, so a new input usually
    // has to be added to both.
    AddEditForm form() const;
    void showForm(const AddEditForm& f);
    BatchForm batchForm() const;
    void showCheck(const EditCheck& c);
    void finish(int result);
    void enable(QWidget* w, bool on);
    QLineEdit* lineEdit(const char* name, int maxLength, int x, int y, int w);
    QComboBox* combo(const char* name, bool editable, int x, int y, int w);
    QLabel* caption(const QString& text, int x, int y, int w, QWidget* input, QWidget* parent = nullptr);
    QLabel* clearMark(const char* name, const QString& tip, int x, int y, QWidget* parent = nullptr);
    void GetInitChenhu();
    void GetInitClass(const QString& caption);
    bool FitPhoto();
    bool loadPicture(const QString& path);
    void placePicture();
    void photoError();
    QPoint pickerAt(QWidget* box) const;

    EditorProbes& probes_;
    bool closing_ = false;

    QLineEdit *txtAbout = nullptr, *txtNichen = nullptr, *txtTel = nullptr, *txtgdTel = nullptr;
    QComboBox *cboSex = nullptr, *cboChenhu = nullptr, *cboType = nullptr, *cboClass = nullptr;
    QComboBox *cboNums = nullptr, *cboDuanXin = nullptr, *cboNoType = nullptr;
    QLineEdit *txtSr_GL = nullptr, *txtSr_NL = nullptr, *txtHr_GL = nullptr, *txtHr_NL = nullptr;
    QLineEdit* txtHfr_GL = nullptr;
    std::array<QRadioButton*, 2> OptSr{}, OptHr{};
    QLineEdit *txtQQ_MSN = nullptr, *txtCompany = nullptr, *txtAddress = nullptr, *txtSfzNo = nullptr;
    QLineEdit *txtNo = nullptr, *txtJifen = nullptr, *txtjsNo = nullptr, *txtstrPic = nullptr;
    QPlainTextEdit* txtBeizhu = nullptr;
    QTabBar* TabStrip1 = nullptr;
    // Parallel arrays: one index, 0..7, names the same extra date in these and in frameFj, OptFj1
    // and OptFj2. A change to the number of dates must reach all of them, the tab range and
    // fjShown_. The empty braces set each pointer to null.
    std::array<QLineEdit*, 8> txtFjAbout{}, txtFjSr_GL{}, txtFjSr_NL{};
    std::array<QFrame*, 8> frameFj{};
    std::array<QRadioButton*, 8> OptFj1{}, OptFj2{};
    QPushButton *cmdSr_GL = nullptr, *cmdSr_NL = nullptr, *cmdHr_GL = nullptr, *cmdHr_NL = nullptr;
    QPushButton *cmdFjSr_GL = nullptr, *cmdFjSr_NL = nullptr;
    QLabel *lblSrDel = nullptr, *lblHrDel = nullptr, *lblHfDel = nullptr, *lblFjDel = nullptr, *lblZpDel = nullptr;
    QFrame* picZhaopian = nullptr;
    QLabel* imgZhaopian = nullptr;
    QScrollBar *hscrZhaopian = nullptr, *vscrZhaopian = nullptr;
    QPushButton *cmdView = nullptr, *cmdRefresh = nullptr, *cmdAll = nullptr;
    QCheckBox *chkP_Type = nullptr, *chkP_Class = nullptr, *chkP_TxNums = nullptr, *chkP_DuanXin = nullptr;
    QPushButton *cmdOK = nullptr, *cmdNo = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* panel1 = nullptr;
    FrmAddEditSms* sms_ = nullptr;  // the SMS panel below the extra dates
    // Keyed by address and owning nothing: an entry does not disappear when its widget is
    // destroyed.
    QHash<QWidget*, QLabel*> labelOf_;  // each input's caption, disabled with it

    int fjShown_ = 0;  // the extra date on show, 0..7
    QPixmap photo_;
    bool dragging_ = false;
    QPoint dragPos_;
};

// Opens the editor modally over `owner` on gBirthEdit.
void ShowAddEdit(QWidget* owner, EditorProbes& probes);
