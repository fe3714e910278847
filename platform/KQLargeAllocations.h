#pragma once

// Makes every allocation of 1 MiB or more (pictures, file contents) come
// from its own mapping, given back to the system when it is freed. glibc's
// malloc otherwise raises that threshold after the first large free and
// serves later pictures from its heap, whose freed pages stay resident: the
// peak memory of a batch run then grows with each photo. Call once, early in
// main(); a no-op on other C libraries.
void KQReturnLargeAllocationsToSystem();
