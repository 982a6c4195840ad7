// The allocation functions of a test program that links FailingAllocation.cpp: a thread can have
// its next throwing allocation fail (std::bad_alloc), as when the memory runs out just then, and a
// test can learn when the heap block that holds an object is freed.
#pragma once

// Whether the calling thread's next throwing allocation fails.
void FailNextAllocation (bool fail);
bool NextAllocationFails();

// Watches the heap block that holds the object (forgetting the one watched before): whether it
// has been freed since, on any thread.
void WatchRelease (const void* object);
bool WatchedReleased();
