#pragma once

#include <vector>

#include "checks/missing_component_rules.h"

namespace zev {

// What the start-up pass over the failed prerequisites asks of the run.
class MissingComponentActions {
public:
    virtual ~MissingComponentActions() = default;
    // Ends the run for prerequisite `number` (1-based); does not return in a real run.
    virtual void Stop(RequirementStop stop, int number) = 0;
    // Shows the missing-component window for the prepared requirement (or its unattended form); returns
    // when the component was installed.
    virtual void Show() = 0;
    // Evaluates prerequisite `number` (1-based); true when it still fails.
    virtual bool Evaluate(int number) = 0;
};

// Decides what happens to every failed prerequisite: a stop, the missing-component window, or included
// installers left for the install sequence (kept in each prerequisite's RunFile).
void HandleMissingComponents(std::vector<Prerequisite>& prerequisites, MissingRequirement& requirement,
                             const RequirementFacts& facts, MissingComponentActions& actions);

} // namespace zev
