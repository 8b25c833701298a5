/*
 * Lets an editor run without a main window: questions are answered from plain members and
 * additions are recorded instead of written. A test sets telAnswer and existing first and reads
 * the records afterwards. The two batch probes place their findings in the global contact state.
 */
#pragma once
// Answers of the main window's probes, scripted per test, and a record of the
// lists the editor adds to.
#include "contacts/contact_state.h"
#include "contacts/editor_probes.h"

#include <QSet>

struct FakeProbes : EditorProbes {
    int MyTelHave(const QString& tel) override
    {
        telAsked << tel;
        return telAnswer;
    }
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override
    {
        aboutAsked << type + QLatin1Char('|') + name + QLatin1Char('|') + cls;
        return existing.contains(type + QLatin1Char('|') + name + QLatin1Char('|') + cls);
    }
    // Each name is reported as existing, without a look at the set; types and classes must be as
    // long as names.
    void MyAboutHaveItems(const QString&, const QStringList& names, const QStringList& types,
                          const QStringList& classes) override
    {
        for (int i = 0; i < names.size(); ++i)
            cs().gConfirmExist << QStringList{names[i], types[i], classes[i]};
    }
    bool MyAboutHaveItems1(const QList<int>& positions, QList<bool>& flags, const QStringList& names,
                           const QStringList& types, const QStringList& classes) override
    {
        // Rows equal in name, type and class flag each other: for A, A, B the flags become true,
        // true, false, and marked is 2. Flags the caller had already set are counted too.
        int marked = 0;
        for (int i = 0; i < positions.size(); ++i)
            for (int j = 0; j < positions.size(); ++j)
                if (i != j && names[i] == names[j] && types[i] == types[j] && classes[i] == classes[j])
                    flags[i] = true;
        for (int i = 0; i < positions.size(); ++i)
            if (flags[i]) {
                ++marked;
                cs().gConfirmBatch << QStringList{names[i], types[i], classes[i]};
            }
        return marked > 1;
    }
    void AddClassToMdb(const QString& type, const QString& cls) override { classes << type + QLatin1Char('|') + cls; }
    void AddChenhuToMdb(const QString& chenhu) override { chenhus << chenhu; }

    int telAnswer = -1;
    QSet<QString> existing;  // "type|name|class"
    QStringList telAsked, aboutAsked, classes, chenhus;
};
