// Windows-style virtual-key codes (what the hot-key service is given) as X
// keysyms.
#pragma once

#include <cstdint>

namespace x11 {

// The keysym of the key, or 0 for a code without one here. Letters map to
// their lower-case keysym (the unshifted level of the key).
std::uint32_t keysymOfVirtualKey(int virtualKey);

} // namespace x11
