#pragma once

#include <util/thread.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace Zq {

/// Owns the one T of the process and makes it on first use. A static holder is initialised at
/// compile time, so the constructors of other static objects may use it in any order.
template <class T>
class SingletonHolder : NonCopyable {
public:
    constexpr SingletonHolder() noexcept = default;

    /// Safe from any thread. If T's constructor raises, the next call tries again.
    T *instance()
    {
        T *made = published_.load(std::memory_order_acquire);
        return made ? made : make_instance();
    }

private:
    T *make_instance()
    {
        std::call_once(mutex_made_, [this] { mutex_ = std::make_unique<Mutex>(); });
        ScopedLock lock(*mutex_);
        if (!instance_) {
            instance_ = std::make_unique<T>();
            published_.store(instance_.get(), std::memory_order_release);
        }
        return instance_.get();
    }

    std::atomic<T *> published_{nullptr};
    std::unique_ptr<T> instance_;
    std::unique_ptr<Mutex> mutex_;
    std::once_flag mutex_made_;
};

} // namespace Zq
