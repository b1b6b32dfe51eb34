/*
 * Passes the byte limit, -1 included, unchanged to the DOS file layer's fault hook.
 */
#include "fail_writes.h"

#include "machine/dosfs.h"

void fail_writes_after(long bytes) { dos_fault_fill_after(bytes); }
