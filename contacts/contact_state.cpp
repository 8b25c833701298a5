/*
 * Owns the run's single ContactState, built on first use. A reset destroys the old object, so
 * fetch cs() afresh and keep no reference across ResetContactState.
 */
#include "contact_state.h"

#include "core/cz_dx.h"

#include <memory>

namespace {
std::unique_ptr<ContactState>& holder()
{
    static std::unique_ptr<ContactState> s = std::make_unique<ContactState>();
    return s;
}
}  // namespace

ContactState& cs() { return *holder(); }

void ResetContactState() { holder() = std::make_unique<ContactState>(); }

int LoadJfRules()
{
    int16_t days = 0, tc = 0;
    QString gifts;
    const int r = GetJfRuleFromMdb(days, gifts, tc);
    if (r == 1) {
        cs().gJfGz = days;
        cs().gJfLw = gifts;
        cs().gJfTc = tc;
    }
    return r;
}
