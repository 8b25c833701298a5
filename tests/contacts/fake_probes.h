#pragma once
// Answers of the main window's probes, scripted per test, and a record of the
// lists the editor adds to.
#include "contacts/contact_state.h"
#include "contacts/editor_probes.h"

#include "core/station.h"

#include <QSet>
#include <array>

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
    void MyAboutHaveItems(const QString&, const QStringList& names, const QStringList& types,
                          const QStringList& classes) override
    {
        for (int i = 0; i < names.size(); ++i)
            g().gConfirmExist.push_back(row(names[i], types[i], classes[i]));
    }
    bool MyAboutHaveItems1(const std::vector<int32_t>& positions, std::vector<bool>& flags, const QStringList& names,
                           const QStringList& types, const QStringList& classes) override
    {
        const int n = int(positions.size());
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != j && names[i] == names[j] && types[i] == types[j] && classes[i] == classes[j])
                    flags[size_t(i)] = true;
        int marked = 0;
        for (int i = 0; i < n; ++i)
            if (flags[size_t(i)]) {
                ++marked;
                g().gConfirmBatch.push_back(row(names[i], types[i], classes[i]));
            }
        return marked > 1;
    }
    static std::array<QString, 15> row(const QString& name, const QString& type, const QString& cls)
    {
        std::array<QString, 15> r;
        r[0] = name;
        r[1] = type;
        r[2] = cls;
        return r;
    }
    void AddClassToMdb(const QString& type, const QString& cls) override { classes << type + QLatin1Char('|') + cls; }
    void AddChenhuToMdb(const QString& chenhu) override { chenhus << chenhu; }

    int telAnswer = -1;
    QSet<QString> existing;  // "type|name|class"
    QStringList telAsked, aboutAsked, classes, chenhus;
};
