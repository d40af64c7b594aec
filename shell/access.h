// What the game tells a screen reader: the name and role of every live
// control, and what a page says when it opens or changes. One table of names
// for every screen; the bindings only present what it gives.
#pragma once

// Sets the runtime's hooks: the controls described on demand, the changes
// said at the end of every frame.
void access_install();
