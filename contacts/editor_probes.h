#pragma once
// What the contact editor asks of the main window's contact lists and of the
// small lookup tables, so that its rules run without the windows.
#include <QList>
#include <QString>
#include <QStringList>

// A selected contact of a batch: its place in the list, name, category and
// department/type as the list shows them.
struct BatchRowTexts {
    int position = 0;
    QString name, type, cls;
};

class EditorProbes {
public:
    virtual ~EditorProbes() = default;
    // Whether a mobile number is in use: 1 yes, -1 no (also for an empty
    // number), 0 the database failed.
    virtual int MyTelHave(const QString& tel) = 0;
    // Whether the list of the category's tab holds a contact with this name,
    // category and department/type (all trimmed).
    virtual bool MyAboutHave(const QString& type, const QString& name, const QString& cls) = 0;
    // Fills gConfirmExist with the contacts of the category's tab equal to one
    // of the entries.
    virtual void MyAboutHaveItems(const QString& type, const QStringList& names, const QStringList& types,
                                  const QStringList& classes) = 0;
    // Marks the candidates of a batch that are equal to one another, fills
    // gConfirmBatch with them; true when more than one is marked.
    virtual bool MyAboutHaveItems1(const QList<int>& positions, QList<bool>& flags, const QStringList& names,
                                   const QStringList& types, const QStringList& classes) = 0;
    // The contacts selected in the list of the tab on show, in list order
    // (for a batch edit).
    virtual QList<BatchRowTexts> batchRows() { return {}; }
    // Adds a department/type to the category's class table, a salutation to
    // Chenhu; errors are ignored.
    virtual void AddClassToMdb(const QString& type, const QString& cls);
    virtual void AddChenhuToMdb(const QString& chenhu);
};
