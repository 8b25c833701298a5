/*
 * Runs a dialog through its own exec(), blocking until it closes, and returns its result.
 */
#include "factories.h"

#include "platform/services.h"

#include <QDialog>

namespace {

class RealDialogRunner : public DialogRunner {
public:
    int exec(QDialog* dialog) override { return dialog->exec(); }
};

}  // namespace

DialogRunner* MakeRealDialogRunner() { return new RealDialogRunner; }
