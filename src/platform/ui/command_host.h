#pragma once
// What a subsystem's user-interface code gets from the main window: the owner of its
// dialogs, the registration of command handlers, the enabled and checked states of a
// command (in every menu that holds it and on its tool-bar button), and the dialogs
// through which the command's steps talk to the user.
#include <functional>

#include "platform/user_dialogs.h"

class QWidget;

namespace vlx {

class CommandHost {
 public:
  using Handler = std::function<void()>;

  virtual ~CommandHost() = default;
  virtual QWidget* Owner() = 0;
  // The work of a command; it runs inside the command frame (help text in the status
  // bar while it works, the idle text afterwards).
  virtual void SetCommandHandler(int command, Handler handler) = 0;
  virtual void EnableCommand(int command, bool enabled) = 0;
  virtual void CheckCommand(int command, bool checked) = 0;
  virtual UserDialogs& Dialogs() = 0;
};

}  // namespace vlx
