#pragma once
// A platform service the program reaches through one global slot (message boxes, help,
// starting programs, ...): the real implementation unless a test installs another.
#include <utility>

namespace vlx {

template <class Service>
class ReplaceableService {
 public:
  // The service in use: the replacement if one is installed, else `real`.
  static Service& Current(Service& real) { return replacement_ ? *replacement_ : real; }
  // Installs `service` (nullptr restores the real one); returns the previous replacement.
  static Service* Replace(Service* service) { return std::exchange(replacement_, service); }

 private:
  static inline Service* replacement_ = nullptr;
};

// Installs a replacement for one scope and restores the previous one afterwards.
template <class Service>
class ScopedService {
 public:
  explicit ScopedService(Service& service) : previous_(ReplaceableService<Service>::Replace(&service)) {}
  ~ScopedService() { ReplaceableService<Service>::Replace(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  Service* previous_;
};

}  // namespace vlx
