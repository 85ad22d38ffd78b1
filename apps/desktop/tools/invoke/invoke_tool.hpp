#pragma once
// The body of tervane-invoke. When TERVANE_TEST_FS_FAULTS names a file of fault rules, file
// operations run through the fault body with those rules; the product never reads it.

namespace tervane::desktop::invoke {

// Whatever the run throws is reported as a panic. Once the app has started, the run ends the
// process through the orderly exit.
int run_invoke_tool(int argc, char** argv);

}  // namespace tervane::desktop::invoke
