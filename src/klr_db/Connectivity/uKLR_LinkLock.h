// Internal: the one lock that guards the links between connections, sessions, transactions and
// the objects bound to them (and the lists that mirror those links). Never held while an event
// is handed out.
#pragma once

#include <mutex>

namespace klr_detail {
std::mutex& LinkMutex();
using LinkGuard = std::lock_guard<std::mutex>;
}  // namespace klr_detail
