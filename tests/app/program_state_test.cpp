/*
 * Checks that ProgramState clears its per-parameter-file state on ResetForNewParameters but keeps
 * its start settings and Krypto file, and that the chart window closer runs once and is then
 * forgotten.
 */
#include "app/program_state.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// After the reset the find text is empty, case sensitivity is off, the cipher method is 1, the LHA
// add mode is 2 and the archive type is 0. The start mode, start directory and Krypto file are
// kept.
TEST(ProgramStateTest, NewParametersResetTheirStateButKeepStartAndKryptoFile) {
  ProgramState state;
  state.StartMode = 2;
  state.StartDirectory = "/opt/";
  state.KryptoFile = "/home/a/brief.enc";
  state.FindText = "Meier";
  state.FindCaseSensitive = true;
  state.CipherMethod = kCipherCaesar;
  state.LhaAddMode = kLhaAddFreshen;
  state.ArchiveType = 5;

  state.ResetForNewParameters();

  EXPECT_EQ(state.FindText, "");
  EXPECT_FALSE(state.FindCaseSensitive);
  EXPECT_EQ(state.CipherMethod, 1);
  EXPECT_EQ(state.LhaAddMode, 2);
  EXPECT_EQ(state.ArchiveType, 0);
  EXPECT_EQ(state.StartMode, 2);
  EXPECT_EQ(state.StartDirectory, "/opt/");
  EXPECT_EQ(state.KryptoFile, "/home/a/brief.enc");
}

// ChartWindowOpen reports whether a closer is registered; CloseChartWindow with none does nothing.
TEST(ProgramStateTest, ChartWindowIsClosedOnceAndForgotten) {
  ProgramState state;
  EXPECT_FALSE(state.ChartWindowOpen());
  state.CloseChartWindow();  // none open: nothing happens

  int closed = 0;
  // The window's closer unregisters itself, as a closing window does.
  state.SetChartWindowCloser([&] {
    ++closed;
    state.SetChartWindowCloser(nullptr);
  });
  EXPECT_TRUE(state.ChartWindowOpen());
  state.CloseChartWindow();
  // The second call finds no closer because the first call's closer cleared itself, so the count
  // stays at 1.
  state.CloseChartWindow();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(state.ChartWindowOpen());
}

}  // namespace
}  // namespace vlx
