/*
 * Tests put contacts into the master's database with add, then call load to read them into memory;
 * a contact added later needs another load before cached can find it. The settings helpers change
 * the station in memory, while queue and flagOf query the database, so file and cache can be
 * checked apart.
 */
#pragma once
// The master with contacts in its file and cache, and the SMS settings the
// composers read.
#include "sms_fixture.h"

#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/tab_type.h"
#include "support/test_contacts.h"

class GreetingFixture : public SmsFixture {
protected:
    void SetUp() override
    {
        SmsFixture::SetUp();
        StationScope scope(pair.master);
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        pair.master.gSetup.intManyue = 1;
    }
    static QString gl(int y, int m, int d) { return GlDateText(QDate(y, m, d)); }
    qint64 add(const QString& name, const QString& tel, const QString& sr, const QString& type = QStringLiteral("客户"))
    {
        return AddContact(pair.master.gCnLocal, TestContact(name)
                                                    .set(QStringLiteral("Tel"), tel)
                                                    .set(QStringLiteral("strSr"), sr)
                                                    .set(QStringLiteral("Type"), type));
    }
    qint64 add(const TestContact& c) { return AddContact(pair.master.gCnLocal, c); }
    void load()
    {
        StationScope scope(pair.master);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(GetBirthFromMdb(), 1);
    }
    void slot(int k, const QString& text, int lead = 0)
    {
        DxSetupRec& d = pair.master.gDxSetup;
        // Flags are text, "1" for on; k is not range-checked.
        d.DxTxFlags[size_t(k)] = "1";
        d.DxTxContent[size_t(k)] = text;
        d.DxTxTqDays[size_t(k)] = int16_t(lead);
    }
    void modem() { pair.master.gDxSetup.DxUserCom = "/dev/ttyUSB0"; }
    // Queue rows: title|content.
    QStringList queue(const QString& columns = QStringLiteral("strTitle, strContent"))
    {
        return rows(QStringLiteral("SjDxStack"), columns, QStringLiteral("StackId"));
    }
    QString flagOf(qint64 id, const QString& column)
    {
        // A column name cannot be bound as a parameter, so it is spliced in; the id is bound.
        return ValueOn(pair.masterPath, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM birthday WHERE Id = ?"),
                       {id})
            .toString();
    }
    BirthRec& cached(qint64 id)
    {
        for (BirthRec& b : pair.master.gBirth)
            if (b.Id == id)
                return b;
        // The reference returned needs an object that outlives the call. ADD_FAILURE does not stop
        // the test, and later misses share this record.
        static BirthRec none;
        ADD_FAILURE() << "no cached contact " << id;
        return none;
    }
    template <class F>
    void run(F f)
    {
        // The scope lasts until f returns.
        StationScope scope(pair.master);
        f();
    }
};
