#pragma once
// How many cores this process may run on.

// The cores in the calling thread's affinity mask (what `taskset` or a container's cpuset
// leaves the process), never the machine's total; at least 1. Where the mask cannot be
// read, the machine's count. Asked anew on each call: the mask may change while the
// program runs, and a thread started afterwards inherits the mask of the thread that
// starts it.
int UsableCores();
