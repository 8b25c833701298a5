#pragma once
// The export of a day list's reminders: which kinds of reminder and which of
// the 32 columns go to a TAB-separated text file or to a workbook sheet named
// after the day, and the station's saved choice of them.
#include "core/text_sink.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QWidget;

constexpr int kTxKinds = 7;
constexpr int kTxFields = 32;

// The kind 0..6 of a day-list row by the end of its text (生日, 婚日, 满月,
// 百天, 半岁, 访日, a blank for an extra date); -1 for any other row.
int TxRowKind(const QString& text);
// Captions of the kind boxes and of the column boxes.
const QStringList& TxKindCaptions();
const QStringList& TxFieldCaptions();
// Column names of the title line and of the sheet.
const QStringList& TxFieldNames();
// Columns written as numbers in a sheet: 积分_金额, 提醒天数, 周年.
bool TxFieldIsNumber(int k);

struct TxSaveAsChoice {
    std::array<uint8_t, kTxKinds> types{};
    std::array<uint8_t, kTxFields> fields{};
};

// The rows of the ticked kinds, each row the list's text and its 31 cells,
// with the ticked columns: to a workbook when the path ends with "xlsx" (in
// any case, sheet `sheet`), otherwise to a text file. True on success; the
// progress and the outcome go to `status`.
bool ExportTxRows(const QList<QStringList>& rows, const TxSaveAsChoice& choice, const QString& sheet,
                  const QString& path, const TextSink& status);

// The window's controls as its decisions see them.
class TxSaveAsPort {
public:
    virtual ~TxSaveAsPort() = default;
    virtual QWidget* owner() = 0;
    virtual QString caption() const = 0;
    virtual bool kindTicked(int k) const = 0;
    virtual void setKind(int k, bool ticked, bool enabled) = 0;
    virtual bool fieldTicked(int k) const = 0;
    virtual void setField(int k, bool ticked) = 0;
    virtual QString path() const = 0;
    virtual void setPath(const QString& path) = 0;
    virtual void setOkEnabled(bool on) = 0;
    virtual void setStatus(const QString& text) = 0;
};

class TxSaveAsLogic {
public:
    // `header` is the day list's header text, `rows` its rows.
    TxSaveAsLogic(TxSaveAsPort& port, QString header, QList<QStringList> rows)
        : port_(port), header_(std::move(header)), rows_(std::move(rows))
    {
    }
    // The window's caption.
    QString caption() const { return header_ + QStringLiteral("的提醒导出到外部文件"); }
    // The saved choices into the boxes; the child occasions' kinds are
    // cleared and disabled while they are switched off.
    void load();
    void cmdFind_Click();
    // The export; on success the choices are saved and the path cleared.
    bool cmdOK_Click();

private:
    TxSaveAsPort& port_;
    QString header_;
    QList<QStringList> rows_;
    // The damage met reading or saving the choices, kept on the status bar.
    QString damage_;
};
