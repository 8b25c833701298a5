#pragma once
// The contact editor's rules without its widgets: what 确定 cleans, checks,
// compares and hands back, the batch rules, the question of 取消, and the
// small rules of the window (salutation, remark display, photo fitting).
#include "birth_edit.h"
#include "editor_probes.h"

#include "core/helpers.h"

#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>
#include <array>
#include <functional>

// The values in the editor's boxes. The remark is the box's text with its
// line breaks ("\n" or CR LF).
struct AddEditForm {
    QString About, Nichen, Type, Sex, Chenhu, Tel, gdTel;
    QString SrGl, SrNl;
    bool SrIsGl = true;
    QString HrGl, HrNl;
    bool HrIsGl = true;
    QString Hfr;
    QString Nums;  // the days-ahead text
    QString Duanxin, Class, Beizhu, QQ_MSN, Company, Address, SfzNo, Pic;
    std::array<QString, 8> FjAbout, FjGl, FjNl;
    std::array<bool, 8> FjIsGl{true, true, true, true, true, true, true, true};
};

// The box a message points at.
enum class EditBox { None, About, Tel, gdTel, Beizhu, Class, FjAbout };
struct EditCheck {
    QString message;  // empty: passed
    EditBox box = EditBox::None;
    int fj = -1;         // the extra date 0..7 for FjAbout
    int selStart = 0;    // selection in the box
    int selLength = -1;  // -1: the whole text; 0: focus only
    bool ok() const { return message.isEmpty(); }
};

// Step 1: the characters each box loses.
void CleanForm(AddEditForm& f);
// Step 2: the checks in order; the first failure.
EditCheck CheckForm(const AddEditForm& f, const BirthEditRec& e, EditorProbes& probes);
// The remark check alone (part of CheckForm).
EditCheck CheckRemark(const QString& remark);
// Other phone: an optionally signed decimal number of at most 20 bytes.
bool OtherPhoneOk(const QString& text);

// The remark as stored: line breaks as ">>", trailing blanks removed, no CR
// or LF left.
QString RemarkToStored(const QString& boxText);
// The stored remark as the box shows it ("\n" for each ">>").
QString RemarkToBox(const QString& stored);
// The box still shows the stored remark as handed over: it is neither checked
// nor stored anew (a remark an import stored with ">>>" saves unchanged).
bool RemarkUntouched(const QString& boxText, const QString& stored);

// Step 3: whether the duplicate question is due (and its candidate).
bool DuplicateCheckDue(const AddEditForm& f, const BirthEditRec& e);
// The category an existing contact is compared with.
QString ReferenceType(const BirthEditRec& e);
// Step 4 (forCancel false) and the comparison of 取消 (forCancel true).
bool FormChanged(const AddEditForm& f, const BirthEditRec& e, bool forCancel);
// Step 5: the values handed back, OK set; a department/type and a salutation
// that are not empty are added to their lists.
void HandBack(const AddEditForm& f, BirthEditRec& e, EditorProbes& probes);
// Whether 取消 asks before closing.
bool CancelAsks(const AddEditForm& f, const BirthEditRec& e);

// 确定 of a single contact, whole: cleans `f` (the window shows the cleaned
// values), checks, asks `confirm` (frmConfirm) about namesakes, compares and
// hands back. The editor closes unless a check or the confirmation refused.
enum class OkOutcome { Refused, Accepted, Unchanged };
struct OkResult {
    OkOutcome outcome = OkOutcome::Refused;
    EditCheck check;  // why it was refused
};
using ConfirmFn = std::function<bool()>;
OkResult AcceptSingle(AddEditForm& f, BirthEditRec& e, EditorProbes& probes, const ConfirmFn& confirm);

// ---- batch ----
struct BatchForm {
    bool typeOn = false, classOn = false, numsOn = false, duanxinOn = false;
    QString type, cls, nums, duanxin;
};
struct BatchCheck {
    EditCheck refusal;         // the department/type too long
    bool nothingTicked = false;
    bool confirm = false;      // frmConfirm is due (its lists are filled)
    QString status;            // the last existing-duplicate message
};
// Steps 1 to 4 of the batch: refusal, nothing ticked, or the candidates and
// the confirmation lists.
BatchCheck CheckBatch(const BatchForm& f, const QList<BatchRowTexts>& selected, EditorProbes& probes);
// Steps 6 and 7: the values handed back; sets OK.
void BatchHandBack(const BatchForm& f, BirthEditRec& e, EditorProbes& probes);
// 确定 of a batch, whole; Unchanged when nothing was ticked.
OkResult AcceptBatch(const BatchForm& f, const QList<BatchRowTexts>& selected, BirthEditRec& e,
                     EditorProbes& probes, const ConfirmFn& confirm, QString& status);

// ---- rules of the window ----
// The salutation chosen with the sex; `current` when the rule leaves it.
QString SalutationFor(const QString& sex, const QString& srGl, const QDate& today, const QString& current);
// Whether a picked solar birth date lies after today.
bool BirthDateAfter(const QString& srGl, const QDate& today);
// Where a picture of w x h goes in a box of W x H: natural size centred when
// it fits, else stretched keeping its ratio. `fits` tells which.
QRectF FitPhotoRect(double W, double H, double w, double h, bool& fits);
// The longest photo path the database keeps.
inline constexpr int kPicPathMax = 255;
inline QString PicPathTooLongText()
{
    return QStringLiteral("照片目录层次太深，照片路径字符串长度不得多于%1字符!").arg(kPicPathMax);
}
