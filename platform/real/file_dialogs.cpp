/*
 * Asks the user for one file to open or save. Both public methods go through run(), which differs
 * only in its save flag and returns an empty string when the user cancels.
 */
#include "factories.h"

#include "platform/services.h"

#include <QFileDialog>

namespace {

class RealFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget* owner, const QString& title, const QString& folder, const QString& filters,
                     const QString& suffix) override
    {
        return run(owner, title, folder, filters, suffix, false);
    }
    QString saveFile(QWidget* owner, const QString& title, const QString& folder, const QString& filters,
                     const QString& suffix) override
    {
        return run(owner, title, folder, filters, suffix, true);
    }

private:
    static QString run(QWidget* owner, const QString& title, const QString& folder, const QString& filters,
                       const QString& suffix, bool save)
    {
        QFileDialog d(owner, title, folder);
        // Filters arrive in one string, so "Text (*.txt);;All (*)" becomes two choices.
        d.setNameFilters(filters.split(QStringLiteral(";;")));
        d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // A suffix of * stands for no default; otherwise the dialog appends it to a typed name
        // that has none.
        if (suffix != QLatin1String("*"))
            d.setDefaultSuffix(suffix);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return {};
        return d.selectedFiles().first();
    }
};

}  // namespace

FileDialogs* MakeRealFileDialogs() { return new RealFileDialogs; }
