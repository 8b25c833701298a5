#pragma once
// What the contact commands and the contact editor ask of the main window:
// the rows of its contact lists, its status bar, its redraw and main loop,
// and the duplicate probes over its lists. The main window implements it and
// passes itself to the commands of ContactWindows.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

// A contact as the main window's list shows it: the row's key, its text (the
// name) and its columns 1.. in the list's order.
struct ContactRow {
    QString key;          // "R" + Id
    QString text;         // the name
    QStringList columns;  // index 0 = column 1
    int position = 0;     // the row's place in its list
    QString column(int n) const { return n >= 1 && n <= columns.size() ? columns.at(n - 1) : QString(); }
};
enum ContactColumn {
    colType = 1, colClass, colTel, colgdTel, colstrSr, colstrHr, colstrHfr, colNo, colNoType, colJifen, coljsNo,
    colintNums, colDuanxin, colSex, colNichen, colChenhu, colQQ_MSN, colCompany, colAddress, colSfzNo, colstrPic,
    colBeizhu, colFj0
};
// The Id of a list key ("R123" -> 123); 0 when it is not one.
inline int32_t IdFromKey(const QString& key)
{
    bool ok = false;
    const int32_t id = key.mid(1).toInt(&ok);
    return ok ? id : 0;
}

class ContactHost {
public:
    virtual ~ContactHost() = default;
    // The window that owns the editors and boxes.
    virtual QWidget* hostWindow() = 0;
    // The caption of the tab on show and the selected rows of its list, in
    // list order.
    virtual QString tabCaption() const = 0;
    virtual QList<ContactRow> selectedRows() const = 0;
    // The list's current row; false when it has none.
    virtual bool currentRow(ContactRow& row) const = 0;
    // The caption of cmdEdit: "修改(&M)" or "查看(&M)".
    virtual QString editCaption() const = 0;
    virtual void setStatus(const QString& text) = 0;  // panel 1
    virtual void MyDisplayBirth() = 0;
    // Selects exactly these keys in list 0..7.
    virtual void SelAfterNetAddEdit(int list, const QStringList& keys) = 0;
    virtual void TabStrip1_Click() = 0;
    virtual void ProcOffLine() = 0;
    virtual void Timer1_Timer() = 0;
    virtual void ProcTelSelect() = 0;
    // The list of the tab on show takes the focus.
    virtual void focusList() = 0;

    // ---- duplicate probes ----
    // 1 the mobile is in use, -1 it is not (or empty), 0 the database failed.
    virtual int MyTelHave(const QString& tel) = 0;
    // 1 the card number is in use, -1 it is not (or empty), 0 the database failed.
    virtual int MyNoHave(const QString& no) = 0;
    // A row of the category's list with this name, category and department/type.
    virtual bool MyAboutHave(const QString& type, const QString& name, const QString& cls) = 0;
    // The rows (15 texts each) of the category's list equal to one of the entries.
    virtual QList<QStringList> MyAboutHaveItems(const QString& type, const QStringList& names,
                                                const QStringList& types, const QStringList& classes) = 0;
    // Marks the batch candidates equal to one another (flags) and gives their
    // rows of the current tab's list (15 texts each); `more` true when more
    // than one was marked.
    virtual QList<QStringList> MyAboutHaveItems1(const QList<int>& positions, QList<bool>& flags,
                                                 const QStringList& names, const QStringList& types,
                                                 const QStringList& classes, bool& more) = 0;
};

// A host with no window, no list and no contacts: every probe finds nothing.
// What shows a contact without a main window builds on it.
class NullContactHost : public ContactHost {
public:
    QWidget* hostWindow() override { return nullptr; }
    QString tabCaption() const override { return {}; }
    QList<ContactRow> selectedRows() const override { return {}; }
    bool currentRow(ContactRow&) const override { return false; }
    QString editCaption() const override { return {}; }
    void setStatus(const QString&) override {}
    void MyDisplayBirth() override {}
    void SelAfterNetAddEdit(int, const QStringList&) override {}
    void TabStrip1_Click() override {}
    void ProcOffLine() override {}
    void Timer1_Timer() override {}
    void ProcTelSelect() override {}
    void focusList() override {}
    int MyTelHave(const QString&) override { return -1; }
    int MyNoHave(const QString&) override { return -1; }
    bool MyAboutHave(const QString&, const QString&, const QString&) override { return false; }
    QList<QStringList> MyAboutHaveItems(const QString&, const QStringList&, const QStringList&,
                                        const QStringList&) override
    {
        return {};
    }
    QList<QStringList> MyAboutHaveItems1(const QList<int>&, QList<bool>&, const QStringList&, const QStringList&,
                                         const QStringList&, bool& more) override
    {
        more = false;
        return {};
    }
};
