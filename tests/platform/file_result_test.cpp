/*
 * Checks how integer results of file operations become FileResult values and how ReportFileResult
 * shows them. 1 is Done and shows nothing; -1 names the source, while -2 and -3 name the target,
 * each as one error under the given caption. ReportFileResult returns true only for Done.
 */
#include "platform/file_result.h"

#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "support/recording_feedback.h"

namespace vlx {
namespace {

TEST(FileResultTest, EachResultNamesTheRightFile) {
  struct Case {
    int code;
    FileResult result;
    std::string text;  // empty: nothing is shown
  };
  const Case cases[] = {
      {1, FileResult::Done, ""},
      {-1, FileResult::CannotRead, Ansi("Dateifehler!\nPrüfen Sie, ob die Datei /q/Prog.exe existiert.")},
      {-2, FileResult::CannotWrite,
       Ansi("Dateifehler!\nPrüfen Sie, ob der Datenträger voll oder er bzw. die Datei /z/Prog.exe "
            "schreibgeschützt ist.")},
      {-3, FileResult::TargetIsSource,
       Ansi("Dateifehler!\nDie Ausgabedatei /z/Prog.exe ist die Eingabedatei selbst und wird nicht überschrieben.")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToFileResult(c.code), c.result) << c.code;
    test::RecordingFeedback feedback;
    // Source and target paths differ, so each message proves which of the two it names.
    EXPECT_EQ(ReportFileResult(feedback, "Kopieren", c.result, "/q/Prog.exe", "/z/Prog.exe"), c.code == 1);
    if (c.text.empty()) {
      EXPECT_TRUE(feedback.errors.empty()) << c.code;
    } else {
      ASSERT_EQ(feedback.errors.size(), 1u) << c.code;
      EXPECT_EQ(feedback.errors[0].caption, "Kopieren");
      EXPECT_EQ(feedback.errors[0].text, c.text);
    }
  }
}

}  // namespace
}  // namespace vlx
