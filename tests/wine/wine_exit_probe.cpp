// Exits with the code given as its first argument after writing the others, one a line: what
// the harness must pass through both ways.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    std::printf("%s\n", argv[i]);
  return argc > 1 ? std::atoi(argv[1]) : 0;
}
