/*
 * Gives a test an open master station with an empty contact table, the tab captions read and the
 * clock fixed. Contacts written with add() go through the station's connection; reload() must
 * follow before the cache, and the lists built from it, can show them.
 */
#pragma once
// A master's database with contacts in several category tabs, the cache and
// the tab captions loaded.
#include "core/contact_cache.h"
#include "core/lunar.h"
#include "core/station.h"
#include "core/stations.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

class ContactFixture : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        path = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path, QStringLiteral("MASTER")));
        AddComputerToMdb();
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
    }
    // Covers a test that stops at a failed assertion between arming a fault and disarming it.
    void TearDown() override { DbFault::disarm(); }

    qint64 add(const TestContact& c) { return AddContact(g().gCnLocal, c); }
    qint64 add(const char* name, const char* type, const QMap<QString, QVariant>& more = {})
    {
        TestContact c(QString::fromUtf8(name));
        c.set(QStringLiteral("Type"), QString::fromUtf8(type));
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            c.set(it.key(), it.value());
        return add(c);
    }
    void reload() { ASSERT_EQ(GetBirthFromMdb(), 1); }

    TestFolder folder;
    QString path;
};
