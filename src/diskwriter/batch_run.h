#pragma once
// A list of orders worked off in one go: for each order one customer disk as "Los!" makes
// it (the activities of the set, the address from the order), each in a new directory of
// its own below a chosen directory, or packed into one file there. Every disk made is
// recorded and the set saved at once, so a crash loses at most the disk under way.
// Texts are CP1252.
#include <functional>
#include <string>
#include <string_view>

#include "addresses/order_csv.h"
#include "params/workspace.h"
#include "platform/user_dialogs.h"

namespace vlx {

// Turns a customer's finished directory into one file (an archive, a self-extracting
// program).
class DiskPacker {
 public:
  virtual ~DiskPacker() = default;
  // What the file's name ends in: ".lzh", ".exe".
  virtual std::string Extension() const = 0;
  // Packs the files of `directory` into the new file `target` (paths CP1252); false with
  // the reason in `error` (CP1252), and then no file `target` is left.
  virtual bool Pack(const std::string& directory, const std::string& target, std::string& error) = 0;
};

// What the batch tells as it goes.
class BatchReport {
 public:
  virtual ~BatchReport() = default;
  // The order of `line` was not made: why (the run's messages, or the order's problem).
  virtual void OrderFailed(int line, const std::string& text) = 0;
  // A message of a disk that was made all the same (a further file missing...).
  virtual void OrderNote(int line, const std::string& text) = 0;
  // Disk `made` of the batch is made at `path` and recorded; `orders` in all.
  virtual void DiskMade(const TAddressRecord& record, const std::string& path, int made, int orders) = 0;
};

struct BatchOutcome {
  int made = 0;
  int failed = 0;
  bool stopped = false;  // the batch ended early: the set could not be saved, or it was refused
};

// Saves the set after each disk made; false stops the batch (after its own message).
using SaveAfterDisk = std::function<bool()>;

// The directory (or, with a packer, the file stem) of customer `number`: "<number>_<name>"
// with every character that some file system refuses ("/", "\", ":", "*", "?", '"', "<",
// ">", "|", control characters) as "_", and without dots or blanks at the name's ends;
// "<number>" alone for an empty name.
std::string CustomerDiskName(int number, std::string_view name);

// Works off `list` into the existing directory `into` (CP1252, with or without a trailing
// "/"). Refused before anything is made when the master file is not chosen, `into` is no
// directory, or the customer numbers do not reach for all orders. A customer's directory
// or file that exists already is never overwritten: that order fails. Messages go through
// `report`; `dialogs` shows the status texts.
BatchOutcome RunBatch(TWorkspace& workspace, const OrderList& list, const std::string& into, DiskPacker* packer,
                      UserDialogs& dialogs, BatchReport& report, const SaveAfterDisk& save);

std::string BatchCaption();  // "Aufträge abarbeiten"
// "N Kundendisketten erstellt." with the failed orders when there are any.
std::string BatchSummaryText(const BatchOutcome& outcome);
std::string OrdersNotReadyText();
std::string BatchTargetMissingText(const std::string& into);
std::string CustomerDiskExistsText(const std::string& path);

}  // namespace vlx
