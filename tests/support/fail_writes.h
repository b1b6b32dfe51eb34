// A disk that fills up: the data-file and pin-file writers fail once the
// given number of further bytes has been written (the bytes up to that
// point still reach the file). -1 gives the writers their plain disk back.
#pragma once

void fail_writes_after(long bytes);
