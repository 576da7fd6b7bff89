#pragma once

#include <thread>
#include <vector>

namespace Zq {

/// Runs body(0) to body(count - 1), each on a thread of its own, and waits for them all.
template <class Body>
void in_parallel(int count, Body body)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(body, i);
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace Zq
