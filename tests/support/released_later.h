#pragma once
// Another station's hold on a database file (a transaction of `holder`),
// given up by another thread after 1.5 s: a call that waited for the file
// would then go on, so a test sees that the call under it did not wait.
#include "platform/db.h"

#include <chrono>
#include <thread>

class ReleasedLater {
public:
    explicit ReleasedLater(Db& holder)
        : thread_([&holder] {
              std::this_thread::sleep_for(std::chrono::milliseconds(1500));
              holder.rollback();
          })
    {
    }
    ~ReleasedLater() { join(); }
    ReleasedLater(const ReleasedLater&) = delete;
    ReleasedLater& operator=(const ReleasedLater&) = delete;
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};
