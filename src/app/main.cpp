// Entry point; the command line and the loop live in the app library.
#include <cstdio>

int main() {
  std::puts("Moto Melee");
  return 0;
}
