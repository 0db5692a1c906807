#pragma once

// Called first thing in a test program: as root, it moves the program into a mount namespace of its own,
// where mounts made by other programs (the test programs that run beside it mount small disks) are not
// seen, and its own mounts stay out of everyone else's view. A walk treats what was read before any change
// of mounts as stale, so a mount elsewhere must not change what a test sees. An ordinary user cannot mount,
// and neither can the tests it runs, so it stays where it is.
void SeeOnlyOwnMounts();
