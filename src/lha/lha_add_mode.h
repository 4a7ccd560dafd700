#pragma once

namespace vlx {

// Add modes of the archive manager: "Add", "Move", "Update", "Freshen".
inline constexpr int kLhaAddAdd = 0;
inline constexpr int kLhaAddMove = 1;
inline constexpr int kLhaAddUpdate = 2;
inline constexpr int kLhaAddFreshen = 3;

}  // namespace vlx
