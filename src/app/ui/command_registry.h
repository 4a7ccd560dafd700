#pragma once
// Wiring of the command table: the one list of every subsystem's registration.
// Commands without a handler run the command frame only.
namespace vlx {

class TMainWindow;

// Calls the registration function of every subsystem.
void RegisterCommandHandlers(TMainWindow& window);

// The shell's own commands: the mode switches (151, 152, 153, 210), help contents (191)
// and the About box (192).
void RegisterShellCommands(TMainWindow& window);

}  // namespace vlx
