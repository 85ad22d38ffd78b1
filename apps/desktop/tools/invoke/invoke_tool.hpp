#pragma once
// The body of tervane-invoke. When TERVANE_TEST_FS_FAULTS names a file of fault rules, file
// operations run through the fault body with those rules; TERVANE_TEST_NEARBY (JSON) sets the
// nearby node's address, ports and waits. The product reads neither.

namespace tervane::desktop::invoke {

// Whatever the run throws is reported as a panic. Once the app has started, the run ends the
// process through the orderly exit.
int run_invoke_tool(int argc, char** argv);

}  // namespace tervane::desktop::invoke
