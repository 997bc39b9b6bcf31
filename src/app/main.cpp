// LOXE: the station console. Everything happens in the library; this only hands over the arguments.
#include <iostream>
#include <string>
#include <vector>

#include "app/program.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return loxe::app::run_program(arguments, std::cout, std::cerr);
}
