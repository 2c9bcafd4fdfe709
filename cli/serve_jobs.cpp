/*
 * Runs dose-map jobs one at a time on a single worker thread started in the constructor, while
 * request threads submit, poll and cancel them. Every job sits in jobs_ under a random id;
 * waiting_ is the FIFO the worker pops, running_ the job being computed, and finished_ the ids of
 * ended jobs in the order they ended. mutex_ guards all of these and each job's state, counts,
 * result and error; the computation itself runs without it, taking it only to record progress. The
 * destructor calls stop, so the worker is joined before the members it reads are destroyed.
 */
#include "serve_jobs.h"

#include <random>
#include <stdexcept>

#include "model_json.h"

using radphys::host::JsonString;

// worker_ is declared last, so compute_, mutex_ and the queues are constructed before the thread
// starts running work().
ServeJobQueue::ServeJobQueue(Compute compute) : compute_(std::move(compute)), worker_([this] { work(); }) {}

ServeJobQueue::~ServeJobQueue() { stop(); }

std::string ServeJobQueue::newId() {
    // Not guessable by another page that might poke at the port.
    static std::random_device device;
    std::uniform_int_distribution<unsigned long long> any;
    char buf[24];
    // %016llx pads to sixteen hex digits, so every id has the same length; 0x2a gives
    // 000000000000002a.
    std::snprintf(buf, sizeof buf, "%016llx", any(device));
    return buf;
}

std::shared_ptr<ServeJob> ServeJobQueue::submit(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The running job is not in waiting_, so up to kMaxWaiting + 1 (five) jobs can be accepted and
    // not yet finished.
    if (stopping_ || waiting_.size() >= kMaxWaiting) return nullptr;
    auto job = std::make_shared<ServeJob>();
    job->id = newId();
    job->text = text;
    jobs_[job->id] = job;
    waiting_.push_back(job);
    wake_.notify_one();
    return job;
}

std::string ServeJobQueue::status(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) return "";
    const ServeJob& j = *it->second;
    std::string out = "{\"id\":" + JsonString(j.id) + ",\"state\":" + JsonString(j.state) +
                      ",\"done\":" + std::to_string(j.done) + ",\"total\":" + std::to_string(j.total);
    if (j.state == "done") out += ",\"result\":" + j.result;
    if (j.state == "failed") {
        out += ",";
        // error holds {"error":{...}}; dropping its first and last bytes turns
        // {"error":{"message":"x"}} into "error":{"message":"x"}, spliced in as a field.
        out += j.error.substr(1, j.error.size() - 2);  // "error": {...}
    }
    return out + "}";
}

bool ServeJobQueue::cancel(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) return false;
    ServeJob& j = *it->second;
    j.cancel = true;
    // A running job only gets its flag, and the worker marks it cancelled when compute_ returns. A
    // job already ended keeps its state, yet true is still returned.
    if (j.state == "queued") {
        for (auto w = waiting_.begin(); w != waiting_.end(); ++w) {
            if ((*w)->id == id) {
                waiting_.erase(w);
                break;
            }
        }
        j.state = "cancelled";
        // The id joins finished_ so the trim in work() can later drop the job.
        finished_.push_back(id);
    }
    return true;
}

void ServeJobQueue::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A second call, after the join, finds stopping_ set and the thread not joinable, and
        // returns.
        if (stopping_ && !worker_.joinable()) return;
        stopping_ = true;
        if (running_) running_->cancel = true;
        wake_.notify_all();
    }
    // Joined outside the lock: the worker needs mutex_ to see stopping_ and leave.
    if (worker_.joinable()) worker_.join();
}

void ServeJobQueue::work() {
    for (;;) {
        std::shared_ptr<ServeJob> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Stopping wins over waiting jobs: those still queued are never run.
            if (stopping_) return;
            job = waiting_.front();
            waiting_.pop_front();
            job->state = "running";
            running_ = job;
        }
        std::string result, error;
        bool failed = false;
        try {
            result = compute_(*job, [this, &job](size_t done, size_t total) {
                // Locked so that status() never reads done and total half-updated.
                std::lock_guard<std::mutex> lock(mutex_);
                job->done = done;
                job->total = total;
            });
        } catch (const ServeJobFailed& e) {
            failed = true;
            error = e.what();
        } catch (const std::exception& e) {
            failed = true;
            // Any other exception is wrapped in the API's error object with null line and key.
            error = "{\"error\":{\"line\":null,\"key\":null,\"message\":" + JsonString(e.what()) + "}}";
        }
        std::lock_guard<std::mutex> lock(mutex_);
        running_.reset();
        // The cancel flag is checked first: a cancelled job drops even a finished result.
        if (job->cancel) {
            job->state = "cancelled";
        } else if (failed) {
            job->state = "failed";
            job->error = error;
        } else {
            job->state = "done";
            job->result = std::move(result);
        }
        finished_.push_back(job->id);
        // Keep the last few finished jobs; forget the oldest.
        while (finished_.size() > kKeptFinished) {
            jobs_.erase(finished_.front());
            finished_.pop_front();
        }
    }
}
