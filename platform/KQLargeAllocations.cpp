#include "platform/KQLargeAllocations.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void KQReturnLargeAllocationsToSystem()
{
#if defined(M_MMAP_THRESHOLD)
    // Setting it fixes the threshold: glibc stops adjusting it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}
