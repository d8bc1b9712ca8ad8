#pragma once

namespace zarvik {

// Where a menu item starts a new column: the form layer's menus and the portable system-menu rules share it.
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };

}  // namespace zarvik
