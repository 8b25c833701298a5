/*
 * Opens one of three date pickers over a given owner and returns once it has been run. Each
 * function builds its dialog around the caller's own string references, and run() places it and
 * picks the modal bracket by gModal. The unique_ptr destroys the dialog when the function ends, so
 * the dialog has to be finished when run() returns, and the referenced strings must live that
 * long.
 */
#include "frmPickers.h"

#include "frmInDate.h"
#include "frmInDate1.h"
#include "frmMonthDay.h"

#include "core/station.h"
#include "ui/controls.h"
#include "ui/forms.h"

#include <memory>

namespace {

// Over a modal dialog the picker runs with gModal 2; opened elsewhere it
// takes the whole modal bracket.
void run(QDialog* d, int left, int top)
{
    d->move(tw(left), tw(top));
    if (g().gModal > 0)
        RunPicker(d);
    else
        RunModal(d);
}

}  // namespace

void PickerCalendarWindows::showInDate(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl)
{
    auto d = std::make_unique<FrmInDate>(gDateGl, gDateNl, owner);
    run(d.get(), left, top);
}

void PickerCalendarWindows::showInDate1(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl)
{
    auto d = std::make_unique<FrmInDate1>(gDateGl, gDateNl, owner);
    run(d.get(), left, top);
}

void PickerCalendarWindows::showMonthDay(QWidget* owner, int left, int top, bool gMonthDayGl, QString& gDateGl,
                                         QString& gDateNl, bool& gMonthDayOK)
{
    auto d = std::make_unique<FrmMonthDay>(gMonthDayGl, gDateGl, gDateNl, gMonthDayOK, owner);
    run(d.get(), left, top);
}
