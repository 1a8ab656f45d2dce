/*
 * Reads the options, then runs the registered sections one after another in list order, with a "#
 * name" heading before each. The data directory comes from --data, else from the environment, else
 * from the built-in default.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench.h"

namespace bench {
std::vector<std::pair<const char*, SectionFn>>& sections();
}

int main(int argc, char** argv) {
  bench::Options options;
  if (const char* dir = std::getenv("EKYC_DATA_DIR")) options.dataDir = dir;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc)
      options.dataDir = argv[++i];
    else if (arg == "--filter" && i + 1 < argc)
      options.filter = argv[++i];
    else if (arg == "--iterations" && i + 1 < argc)
      options.iterations = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: ekyc-bench [--data DIR] [--filter NAME] [--iterations N]\n");
      return 2;
    }
  }
  if (options.dataDir.empty()) options.dataDir = EKYC_DEFAULT_DATA_DIR;
  for (auto& [name, fn] : bench::sections()) {
    // The match is case-sensitive and may fall anywhere in the name: "sandbox" runs both "sandbox"
    // and "sandbox_load".
    if (!options.filter.empty() && std::strstr(name, options.filter.c_str()) == nullptr) continue;
    std::printf("# %s\n", name);
    fn(options);
  }
  return 0;
}
