#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace
{
thread_local bool tFailNextAllocation = false;

std::atomic<const char*> gWatched { nullptr };
std::atomic<bool> gWatchedReleased { false };

void* Allocate (std::size_t size) noexcept
{
    return std::malloc (size == 0 ? 1 : size);
}

void Free (void* memory) noexcept
{
    const char* watched = gWatched.load();
    const auto* block = static_cast<const char*> (memory);
    if (watched != nullptr && memory != nullptr && watched >= block && watched < block + malloc_usable_size (memory))
        gWatchedReleased = true;
    std::free (memory);
}
} // namespace

void WatchRelease (const void* object)
{
    gWatchedReleased = false;
    gWatched = static_cast<const char*> (object);
}

bool WatchedReleased()
{
    return gWatchedReleased;
}

void FailNextAllocation (bool fail)
{
    tFailNextAllocation = fail;
}

bool NextAllocationFails()
{
    return tFailNextAllocation;
}

void* operator new (std::size_t size)
{
    if (tFailNextAllocation)
    {
        tFailNextAllocation = false;
        throw std::bad_alloc();
    }
    if (void* memory = Allocate (size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return Allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return Allocate (size); }
void operator delete (void* memory) noexcept { Free (memory); }
void operator delete[] (void* memory) noexcept { Free (memory); }
void operator delete (void* memory, std::size_t) noexcept { Free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { Free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { Free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { Free (memory); }
