#pragma once
// A previous version's database as the fake serves it: eight tabs, two
// department lists, two gateway accounts, a full settings row and no contacts;
// and the main window's probes, finding none of its records.
#include "exchange/preview_rows.h"
#include "fakes/fake_old_database.h"
#include "support/none_held.h"

#include <QStringList>

using OldRow = QList<std::optional<QString>>;

inline std::optional<QString> V(const char* t) { return QString::fromUtf8(t); }
inline std::optional<QString> V(const QString& t) { return t; }
inline std::optional<QString> V(int n) { return QString::number(n); }

// The columns of the old tishidata, in table order.
inline QStringList OldSetupColumns()
{
    QStringList c{"strC_S",   "strServer", "strShare", "intQipao", "intQpInit", "intQpTime", "strQpTime",
                  "intFudong", "intFdInit", "intFdTime", "strFdTime", "intMusic",  "intMcInit", "intMcTime",
                  "strMcTime", "strMcFile", "intDw",     "intZq",     "intCy",     "intJs",     "intMq",
                  "intFq",     "intFl",     "intEt",     "intQx",     "intQr",     "intSd",     "intNums"};
    for (const char* p : {"DxTxFlags", "DxTxUser", "DxTxContent", "DxTxTqDays"})
        for (int i = 0; i < 10; ++i)
            c << QString::fromLatin1(p) + QString::number(i);
    c << "DxTxRetryNums" << "DxSendTime" << "DxYyTail" << "strInitType" << "intManyue";
    return c;
}

// A settings row: every switch on, every template "模板i" on with i days ahead.
inline OldRow OldSetupRow()
{
    OldRow r{V("S"), V(""), V(""), V(1), V(1), V(1), V("8:30"), V(1), V(0), V(1), V("9:00"), V(1), V(1), V(0),
             V("10:00"), V("/music/a.mp3")};
    for (int i = 0; i < 11; ++i)
        r << V(1);
    r << V(3);
    for (int i = 0; i < 10; ++i)
        r << V("1");
    for (int i = 0; i < 10; ++i)
        r << V("user");
    for (int i = 0; i < 10; ++i)
        r << V(QStringLiteral("模板%1").arg(i));
    for (int i = 0; i < 10; ++i)
        r << V(i);
    r << V(2) << V("08:00") << V("签名") << V("同事") << V(1);
    return r;
}

inline QStringList OldBirthColumns()
{
    return {"ID",  "About",   "No",      "Type", "Class",  "Tel",     "Beizhu",  "strGl",
            "blnIsGl", "strNL", "intNums", "Duanxin", "Sex", "QQ_MSN", "Company", "Address"};
}

struct OldContact {
    QString About, No, Type = QStringLiteral("客户"), Class, Tel, Beizhu, strGl, blnIsGl, strNL;
    OldRow row(int id) const
    {
        return {V(id),     V(About),  V(No),  V(Type), V(Class), V(Tel),   V(Beizhu), V(strGl),
                V(blnIsGl), V(strNL), V(3),   V("是"), V("男"),  V("qq"),  V("公司"), V("地址")};
    }
};

// A contact of the old database with its name, mobile and card number.
inline OldContact OldContactOf(const char* name, const char* tel = "", const char* no = "")
{
    OldContact x;
    x.About = QString::fromUtf8(name);
    x.Tel = QString::fromUtf8(tel);
    x.No = QString::fromUtf8(no);
    return x;
}

inline void FillOldDb(FakeOldDatabases& f)
{
    const QStringList captions{"老客户", "同事", "代理商", "供应商", "家人", "同学", "朋友", "其他"};
    const QStringList names{"khClass", "tsClass", "dlsClass", "gysClass", "jrClass", "txClass", "pyClass", "qtClass"};
    QList<OldRow> tabs;
    for (int k = 0; k < 8; ++k)
        tabs << OldRow{V(k + 1), V(captions[k]), V(names[k])};
    f.setTable("TabType", {"ID", "Type", "Name"}, tabs);
    f.setTable("khClass", {"Class"}, {{V("一部")}, {V("二部")}});
    f.setTable("tsClass", {"Class"}, {});
    f.setTable("jrClass", {"Class"}, {{V("父母")}});
    f.setTable("dxuser", {"user", "Flag"}, {{V("customer"), V("1")}, {V("app"), V("0")}});
    f.setTable("tishidata", OldSetupColumns(), {OldSetupRow()});
    f.setTable("birthday", OldBirthColumns(), {});
}

inline void SetOldContacts(FakeOldDatabases& f, const QList<OldContact>& contacts)
{
    QList<OldRow> rows;
    for (int i = 0; i < contacts.size(); ++i)
        rows << contacts[i].row(i + 1);
    f.setTable("birthday", OldBirthColumns(), rows);
}

// Sets one value of the settings row.
inline void SetOldSetupValue(FakeOldDatabases& f, const QString& column, const std::optional<QString>& v)
{
    OldRow r = OldSetupRow();
    r[OldSetupColumns().indexOf(column)] = v;
    f.setTable("tishidata", OldSetupColumns(), {r});
}
