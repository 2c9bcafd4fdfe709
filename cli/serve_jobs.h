// The dose maps of `radphys serve`: a map near a source can take minutes, so
// it runs as a job on one worker thread, with its progress readable and a
// cancel that takes effect between two slices of its detectors. A small
// bounded queue holds the jobs waiting; finished jobs are kept for a while
// so that the page can read their result.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <mutex>
#include <string>
#include <thread>

#include "library.h"

// What a job's computation throws when it fails: what() is the error
// object as the API answers it ({"error": {...}}).
struct ServeJobFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ServeJob {
    std::string id;
    std::string text;          // the model as sent
    std::atomic<bool> cancel{false};
    // Guarded by the queue's mutex:
    std::string state = "queued";  // queued, running, done, failed, cancelled
    size_t done = 0, total = 0;    // detectors computed, and in the model
    std::string result;            // the rates (JSON) when done
    std::string error;             // the error object (JSON) when failed
};

class ServeJobQueue {
public:
    static constexpr size_t kMaxWaiting = 4;  // jobs queued behind the running one
    static constexpr size_t kKeptFinished = 16;

    // `compute` runs one job (on the worker thread) and returns its result
    // (JSON): it reports progress through `progress(done, total)`, stops
    // early when it sees the job's cancel flag, and throws ServeJobFailed
    // for a model that fails.
    using Compute = std::function<std::string(ServeJob& job, const std::function<void(size_t, size_t)>& progress)>;
    explicit ServeJobQueue(Compute compute);
    ~ServeJobQueue();

    // A new job for `text`; nullptr when the queue is full.
    std::shared_ptr<ServeJob> submit(const std::string& text);
    // The job's status as JSON, or empty when there is no such job.
    std::string status(const std::string& id);
    // Asks the job to stop (a queued job is dropped at once); false when
    // there is no such job.
    bool cancel(const std::string& id);
    // Stops the worker (cancelling what runs) and joins it.
    void stop();

private:
    void work();
    std::string newId();

    Compute compute_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<ServeJob>> waiting_;
    std::map<std::string, std::shared_ptr<ServeJob>> jobs_;
    std::deque<std::string> finished_;
    std::shared_ptr<ServeJob> running_;
    bool stopping_ = false;
    std::thread worker_;
};
