// The command line: any arguments give a run, help, version or one line of error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Arguments separated by NUL bytes, as argv hands them over.
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += static_cast<char>(data[i]);
  }
  app::Options o;
  std::string error;
  const app::ParseOutcome r = app::parseCommandLine(args, o, error);
  if (r == app::ParseOutcome::Error && error.empty()) __builtin_trap();  // errors say why
  if (r == app::ParseOutcome::Run && o.level && (*o.level < 1 || *o.level > 16)) __builtin_trap();
  return 0;
}
