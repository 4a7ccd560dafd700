#pragma once
// Program-wide state beside the parameter set, in one place. The main window resets the
// part that belongs to a parameter set (ResetForNewParameters) whenever a new set begins.
#include <functional>
#include <string>

namespace vlx {

inline constexpr int kCipherCaesar = 0;
inline constexpr int kCipherShiftRegister = 1;

// Add modes of the archive manager: "Add", "Move", "Update", "Freshen".
inline constexpr int kLhaAddAdd = 0;
inline constexpr int kLhaAddMove = 1;
inline constexpr int kLhaAddUpdate = 2;
inline constexpr int kLhaAddFreshen = 3;

struct ProgramState {
  // Fixed at start-up.
  int StartMode = 0;
  std::string StartDirectory;

  // The file the Krypto commands last worked on; kept across new parameter sets.
  std::string KryptoFile;

  // Reset for every new parameter set.
  std::string FindText;             // search text of the address find dialog
  bool FindCaseSensitive = false;   // its case flag
  int CipherMethod = kCipherShiftRegister;
  int LhaAddMode = kLhaAddUpdate;
  int ArchiveType = 0;              // no archive

  void ResetForNewParameters();

  // The revenue chart window registers how to close it while it is open (at most one).
  void SetChartWindowCloser(std::function<void()> closer) { chartCloser_ = std::move(closer); }
  bool ChartWindowOpen() const { return static_cast<bool>(chartCloser_); }
  // Closes the chart window if one is open; it is no longer registered afterwards.
  void CloseChartWindow();

 private:
  std::function<void()> chartCloser_;
};

// The one instance of the process.
ProgramState& Program();

}  // namespace vlx
