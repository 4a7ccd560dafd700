/*
 * Tests StartProgram, which splits a command line given in the code page produced by Ansi into a
 * program and its arguments and passes them to the installed launcher. RecordingProgramLauncher
 * records each start and returns its `result`. The last test uses the real launcher with a shell
 * script that writes its arguments to a file, showing that they arrive unchanged.
 */
#include "platform/ui/program_launcher.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/cp1252.h"
#include "support/patience.h"
#include "support/ui/qt_print.h"

namespace vlx {
namespace {

TEST(StartProgramTest, SplitsAndConvertsThroughTheLauncher) {
  RecordingProgramLauncher launcher;
  ScopedProgramLauncher use(launcher);
  // The quoted argument with blanks stays one argument, its quotes removed and its umlaut
  // converted back into a QString.
  EXPECT_TRUE(StartProgram(Ansi("lha a \"/home/anna/Bücher und Hefte.lzh\" x.txt")));
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, QStringLiteral("lha"));
  EXPECT_EQ(launcher.starts[0].arguments,
            (QStringList{"a", QString::fromUtf8("/home/anna/Bücher und Hefte.lzh"), "x.txt"}));

  // StartProgram returns the launcher's result, and a start that fails is still recorded.
  launcher.result = false;
  EXPECT_FALSE(StartProgram("editor"));
  EXPECT_EQ(launcher.starts.size(), 2u);
}

TEST(StartProgramTest, EmptyCommandLineStartsNothing) {
  RecordingProgramLauncher launcher;
  ScopedProgramLauncher use(launcher);
  // A line of blanks, or an empty quoted program name, returns false without reaching the
  // launcher.
  EXPECT_FALSE(StartProgram("   "));
  EXPECT_FALSE(StartProgram("\"\" x"));
  EXPECT_TRUE(launcher.starts.empty());
}

TEST(StartProgramTest, RealLauncherStartsDetachedWithoutShell) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The program writes its arguments into a file; a shell would have expanded "$HOME"
  // and split at the blank.
  const QString script = dir.filePath("args.sh");
  const QString out = dir.filePath("out.txt");
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The script writes to a temporary file and then renames it, so out.txt only appears once it is
  // complete; the wait below polls for exactly that.
  file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"; mv \"$0.tmp\" \"" +
             out.toUtf8() + "\"\n");
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // Started without a shell, "$HOME" stays literal and ';' does not end a command.
  ASSERT_TRUE(StartProgram(Ansi((script + " \"a b\" $HOME;x").toStdString())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, test::kHangMs));
  QFile result(out);
  ASSERT_TRUE(result.open(QIODevice::ReadOnly));
  EXPECT_EQ(result.readAll(), QByteArray("a b\n$HOME;x\n"));

  // A program that does not exist makes StartProgram return false.
  EXPECT_FALSE(StartProgram(Ansi(dir.filePath("fehlt").toStdString())));
}

}  // namespace
}  // namespace vlx
