#pragma once
// How the process's allocator treats freed memory.

// Renders and exports allocate and free the same large buffers again and again (working
// images' companions, encoders' tables, result images), often on several threads. Keeps
// some tens of megabytes of freed memory with the allocator for the next use instead of
// returning it to the system at once: returned memory comes back as new pages, each a page
// fault on its first use. Call once, at the start of main.
void KeepFreedMemoryForReuse();
