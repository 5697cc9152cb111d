// expect: may capture at most 32 bytes \(Callback::kStorageSize
// Five pointers do not fit in a callback; the compiler must say so, with the limit and the way out.
#include "events/callback.h"

namespace kindling {

void TooLarge() {
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    Callback<void()> callback = Unowned([&a, &b, &c, &d, &e] { a = b + c + d + e; });
    (void)callback;
}

} // namespace kindling
