// libFuzzer target: arbitrary bytes as an expression of --f, --exact or a
// number of the problem, through the same reader and evaluator the program
// runs.
//
// The first byte chooses the variables allowed; the rest, up to its first
// zero byte, is the text. Every text must either read, and then evaluate
// at any point to a double without touching memory beyond the program (the
// sanitizers watch), or be refused with a column within the text or just
// after it and a message of one line. Anything else aborts.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "expression.hpp"

using odestep::Expression;
using odestep::ExpressionError;
using odestep::Variables;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const Variables variables = data[0] % 3 == 0   ? Variables::kXY
                              : data[0] % 3 == 1 ? Variables::kX
                                                 : Variables::kNone;
  static char text[4096];
  const std::size_t length = std::min(size - 1, sizeof text - 1);
  std::memcpy(text, data + 1, length);
  text[length] = '\0';
  const std::size_t shown = std::strlen(text);

  static Expression e;
  ExpressionError error{};
  if (odestep::read_expression(text, variables, e, error)) {
    if (e.count < 1 || e.count > odestep::kMaxOps) {
      std::abort();
    }
    const double points[] = {0.0, -1.5, 1e308, 5e-324};
    for (const double x : points) {
      for (const double y : points) {
        static_cast<void>(odestep::evaluate(e, x, y));
      }
    }
    return 0;
  }
  if (error.column < 1 || static_cast<std::size_t>(error.column) > shown + 1 ||
      error.what[0] == '\0' || std::strchr(error.what, '\n') != nullptr) {
    std::abort();
  }
  return 0;
}
