#pragma once
// The two 20-byte placeholders of the master program and the stamping of a customer's
// name or firm into a copy. The placeholder texts exist here only as two pieces each,
// joined when a search needs them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/user_feedback.h"

namespace vlx {

enum class PlaceholderKind { kName, kFirm };

constexpr std::size_t kPlaceholderLength = 20;

// The 20-character placeholder, joined from its two pieces.
std::string PlaceholderText(PlaceholderKind kind);

// The offset of the first occurrence of the placeholder in the file, -1 when there is
// none (a placeholder cut off by the end of the file is none). Occurrences starting after
// maxOffset are not looked for. Returns 1, or -1 when the file cannot be opened for
// reading (a directory cannot) or reading it fails.
int LocatePlaceholder(PlaceholderKind kind, const std::string& master, std::int64_t& offset,
                      std::int64_t maxOffset = INT64_MAX);

// Both placeholders in one pass over the file, as LocatePlaceholder finds each.
int LocateBothPlaceholders(const std::string& master, std::int64_t& nameOffset, std::int64_t& firmOffset,
                           std::int64_t maxOffset = INT64_MAX);

// Searches the master file for the placeholder. Found: sets `position` to its offset and
// calls markModified. Not found: leaves `position`, shows the not-found message through
// feedback and still returns 1. Returns -1 without a message when the master cannot be
// read. An offset beyond the 32-bit range of `position` counts as not found.
int FindPlaceholder(PlaceholderKind kind, UserFeedback& feedback, const std::string& master, std::int32_t& position,
                    const std::function<void()>& markModified);

// The not-found message and its caption (CP1252); the path is shown as given.
std::string PlaceholderNotFoundCaption(PlaceholderKind kind);
std::string PlaceholderNotFoundMessage(PlaceholderKind kind, const std::string& master);

// Exactly 20 bytes: the text as a record keeps it (control characters made blanks, cut
// to 20 bytes), then blanks.
std::string StampedText(std::string_view text);

// What WritePlaceholder returns for a regular file whose end comes before position + 20:
// the file is left as it was, never lengthened.
constexpr int kStampOutsideFile = -4;

// Overwrites the 20 bytes at `position` of an existing file with StampedText(text) and
// syncs them to the disk. Returns 1, kStampOutsideFile, or -2 when the file cannot be
// opened for update (missing files are not created; a symbolic link is not written
// through) or a write fails; errno then tells why.
int WritePlaceholder(const std::string& target, std::int32_t position, std::string_view text);
// The same into the open file `fd`, without syncing: 1, kStampOutsideFile or -2.
int WritePlaceholderAt(int fd, std::int32_t position, std::string_view text);

// Why a stamp at `offset` into `target` (CP1252) was kStampOutsideFile, with the file's
// size where known (-1: unknown) and the last offset it allows (CP1252).
std::string StampOutsideFileText(std::int64_t offset, const std::string& target, std::int64_t size);

}  // namespace vlx
