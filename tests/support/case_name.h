#pragma once
// Names of parameterised cases that `ctest -R` finds and that are the same in every build.
// Use as the fourth argument of INSTANTIATE_TEST_SUITE_P:
//   INSTANTIATE_TEST_SUITE_P(Cases, SomeTest, ::testing::Values(...), test::ReadableCaseName());
// The parameter needs a PrintTo or operator<< naming the case: without one gtest prints the
// object's bytes, addresses and padding included.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace vlx::test {

// The letters and digits of `printed` (ä, ö, ü, ß as ae, oe, ue, ss), every other run of
// characters one '_', none at either end: "missing source" -> "missing_source". An empty
// text is "Empty", one of symbols only its bytes in hex: "/" -> "x2F".
std::string CaseName(std::string_view printed);

namespace detail {

template <class T>
constexpr bool kPrintsReadably = std::is_arithmetic_v<T> || std::is_convertible_v<T, long long> ||
                                 requires(const T& value, std::ostream* os) {
  PrintTo(value, os);
}
|| requires(const T& value, std::ostream& os) { os << value; };
template <class... T>
constexpr bool kPrintsReadably<std::tuple<T...>> = (kPrintsReadably<T> && ...);

}  // namespace detail

struct ReadableCaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    static_assert(detail::kPrintsReadably<Param>, "give the case a PrintTo that names it");
    return CaseName(::testing::PrintToString(info.param));
  }
};

}  // namespace vlx::test
