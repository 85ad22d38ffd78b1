// tervane-invoke: answers command calls read from standard input, one JSON object per line,
// as the program's windows would have them answered, and prints every answer, channel
// message and event as one JSON object per line. Usage: tervane-invoke [-- ARGUMENTS...]
// where ARGUMENTS are the program's own command line for its launch request.

#include "invoke/invoke_tool.hpp"

int main(int argc, char** argv) { return tervane::desktop::invoke::run_invoke_tool(argc, argv); }
