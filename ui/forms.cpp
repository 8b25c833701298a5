/*
 * Keeps windows in a table by name and runs dialogs inside a modal bracket. load returns the
 * window on record or makes and records one; unload takes it off the record and has Qt delete it
 * later. The run functions go through execTracked, which lists the dialog in running while it is
 * executed, and unload reads that list to choose between rejecting and closing.
 */
#include "ui/forms.h"

#include "core/station.h"
#include "platform/services.h"
#include "ui/placement.h"

#include <QDialog>

QWidget* Forms::load(const QString& name, const std::function<QWidget*()>& make)
{
    if (QWidget* w = find(name))
        return w;
    QWidget* w = make();
    if (!w)
        return nullptr;
    w->setObjectName(name);
    forms_.insert(name, w);
    return w;
}

QWidget* Forms::find(const QString& name) const
{
    // An entry can outlive its window, but its QPointer turns null when the window is destroyed.
    // Such a name counts as not loaded, and load makes the window anew.
    auto it = forms_.constFind(name);
    return it == forms_.constEnd() ? nullptr : it->data();
}

void Forms::unload(const QString& name)
{
    QWidget* w = find(name);
    forms_.remove(name);
    if (!w)
        return;
    if (auto* d = qobject_cast<QDialog*>(w)) {
        for (const QPointer<QDialog>& r : running)
            if (r == d) {
                d->reject();
                d->deleteLater();
                return;
            }
    }
    w->close();
    w->deleteLater();
}

QWidget* Forms::loadFromFactory(const QString& name)
{
    auto it = factories_.constFind(name);
    if (it == factories_.constEnd())
        return nullptr;
    return load(name, *it);
}

QStringList Forms::loadedNames() const
{
    QStringList names;
    for (auto it = forms_.constBegin(); it != forms_.constEnd(); ++it)
        if (it->data())
            names << it.key();
    return names;
}

Forms& forms()
{
    static Forms f;
    return f;
}

namespace {
int execTracked(QDialog* dialog)
{
    Place(dialog);  // also where the dialog service shows nothing (tests)
    forms().running.append(dialog);
    const int r = svc().dialogs->exec(dialog);
    forms().running.removeAll(QPointer<QDialog>(dialog));
    forms().running.removeAll(QPointer<QDialog>());
    return r;
}
}  // namespace

void RunInModalBracket(const std::function<void()>& work)
{
    // The bracket does not nest: an inner one would end with gModal = 0 and EnableOther while the
    // outer dialog still runs. RunInside serves that case.
    g().gModal = 1;
    if (ModalHost* h = forms().modalHost())
        h->DisableOther();
    work();
    g().gModal = 0;
    if (ModalHost* h = forms().modalHost())
        h->EnableOther();
}

int RunModal(QDialog* dialog)
{
    int r = 0;
    RunInModalBracket([&] { r = execTracked(dialog); });
    return r;
}

int RunInside(QDialog* dialog) { return execTracked(dialog); }

int RunPicker(QDialog* dialog)
{
    g().gModal = 2;
    const int r = execTracked(dialog);
    // This sets 1 and not the value found on entry, so the call belongs inside a bracket that is
    // still open.
    g().gModal = 1;
    return r;
}
