#include "app/program_state.h"

#include <utility>

namespace vlx {

void ProgramState::ResetForNewParameters() {
  FindText.clear();
  FindCaseSensitive = false;
  CipherMethod = kCipherShiftRegister;
  LhaAddMode = kLhaAddUpdate;
  ArchiveType = 0;
}

void ProgramState::CloseChartWindow() {
  // Taken out first, so a closer that unregisters itself does no harm.
  std::function<void()> closer = std::exchange(chartCloser_, nullptr);
  if (closer) closer();
}

ProgramState& Program() {
  static ProgramState state;
  return state;
}

}  // namespace vlx
