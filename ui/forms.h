#pragma once
// The program's windows by name: loaded on demand, unloaded by closing and
// deleting, and the bracket every modal dialog is shown in.
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QDialog;

// The two halves of the modal bracket (the main window).
class ModalHost {
public:
    virtual ~ModalHost() = default;
    virtual void DisableOther() = 0;
    virtual void EnableOther() = 0;
};

class Forms {
public:
    // The window of that name, made by `make` when it is not loaded yet.
    QWidget* load(const QString& name, const std::function<QWidget*()>& make);
    QWidget* find(const QString& name) const;
    bool isLoaded(const QString& name) const { return find(name) != nullptr; }
    // Closes the window and deletes it once control is back in the event loop.
    // A dialog whose exec() is running is rejected instead, so its stack unwinds.
    void unload(const QString& name);
    QStringList loadedNames() const;
    // How a window of that name is made, for windows other code provides.
    void setFactory(const QString& name, const std::function<QWidget*()>& make) { factories_[name] = make; }
    bool hasFactory(const QString& name) const { return factories_.contains(name); }
    // Loads the window of that name from its factory; nullptr without one.
    QWidget* loadFromFactory(const QString& name);

    void setModalHost(ModalHost* host) { host_ = host; }
    ModalHost* modalHost() const { return host_; }

    // Dialogs whose exec() is on the stack, innermost last.
    QList<QPointer<QDialog>> running;

private:
    QHash<QString, QPointer<QWidget>> forms_;
    QHash<QString, std::function<QWidget*()>> factories_;
    ModalHost* host_ = nullptr;
};

Forms& forms();

// gModal = 1, DisableOther, the dialog modally, gModal = 0, EnableOther.
int RunModal(QDialog* dialog);
// The same bracket around work that shows its own modal dialog.
void RunInModalBracket(const std::function<void()>& work);
// A dialog over a modal dialog, inside the bracket its opener holds.
int RunInside(QDialog* dialog);
// A date picker over a modal dialog: gModal = 2 around it, no bracket.
int RunPicker(QDialog* dialog);
