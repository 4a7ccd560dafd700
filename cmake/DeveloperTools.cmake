# The developer's targets beside the build: `format` lays out the tracked C and C++ files
# with clang-format; the `format` test fails, naming them, when one is not laid out so.
add_custom_target(format
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/format.sh ${PROJECT_SOURCE_DIR}
  COMMENT "clang-format -i over the tracked C and C++ files"
  USES_TERMINAL VERBATIM)
if(VENDOLUX_TESTS)
  add_test(NAME format COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/format.sh --check ${PROJECT_SOURCE_DIR})
endif()

# `tidy` runs clang-tidy (.clang-tidy) over the core and the CLI of this build and sums up
# its findings per check; scripts/tidy.sh BUILD_DIR REGEX picks other files.
add_custom_target(tidy
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tidy.sh ${PROJECT_BINARY_DIR}
  COMMENT "clang-tidy over the core and the CLI"
  USES_TERMINAL VERBATIM)
