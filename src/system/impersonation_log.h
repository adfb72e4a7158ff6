#pragma once

#include "log/install_log_lines.h"
#include "run/impersonation.h"

namespace zev {

// The impersonation's lines go to the installation log as step lines.
class InstallStepLog : public ImpersonationLog {
public:
    explicit InstallStepLog(Setup& setup) : setup_(setup) {}
    void StepLine(const std::wstring& text) override { Step(setup_, text); }
    void BlankLine() override { zev::BlankLine(setup_); }

private:
    Setup& setup_;
};

} // namespace zev
