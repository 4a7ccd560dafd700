#pragma once
// The parameter set a file holds now, read as the program reads it; a file that cannot be
// read fails the test.
#include <gtest/gtest.h>

#include <string>

#include "params/para_file.h"
#include "params/para_set.h"
#include "support/recording_feedback.h"

namespace vlx::test {

inline TParaSet SavedSet(const std::string& path) {
  TParaSet set;
  RecordingFeedback quiet;
  EXPECT_EQ(ReadParaFile(path, set, quiet), kFileDone) << path;
  return set;
}

}  // namespace vlx::test
