/*
 * Gives each test its own database file, opened as the global station before the test body runs.
 * Tests store notes through addNote and inspect the result with value, which queries the file by
 * its path.
 */
#pragma once
// A station bound to a fresh database file, with a quick way to store notes.
#include "core/database.h"
#include "notes/js_store.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

class NotesDb : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        OpenStation(g(), path);
    }

    static QDate D(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

    // The end flag follows from the style: 单次 means no end, anything else has one. If recipients
    // are given, the title doubles as the message text. n1 and n2 are narrowed to 16 and 8 bits,
    // so larger values would wrap unnoticed. A failed insert is reported with the database's
    // errors but does not stop the test.
    int32_t addNote(const QString& title, const char* style, const char* start, const char* end, int n1, int n2,
                    const char* time = "08:00", const QString& recipients = QStringLiteral("否"),
                    const QString& procDate = QString())
    {
        const QString st = QString::fromUtf8(style);
        const bool once = st == QStringLiteral("单次");
        const int32_t id = AddJsToMdb(title, QStringLiteral("是"), D(start), once ? QStringLiteral("否") : QStringLiteral("是"),
                                      D(end), QString::fromLatin1(time), st, int16_t(n1), uint8_t(n2), recipients,
                                      recipients == QStringLiteral("否") ? QString() : title, QStringLiteral(" "),
                                      QString(), QString(), procDate, QString());
        EXPECT_GT(id, 0) << AdoErrorList(g().gCnLocal).toStdString();
        return id;
    }

    QVariant value(const QString& sql, const QVariantList& params = {}) { return ValueOn(path, sql, params); }

    TestFolder folder;
    QString path;
};
