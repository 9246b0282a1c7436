// Naming parameterised GoogleTest cases after their tables.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Names a case after its "name" field: pass as the last argument of
// INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& p) const {
    return p.param.name;
  }
};
