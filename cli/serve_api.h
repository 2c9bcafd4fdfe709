// The JSON API of `radphys serve` and the rules that keep a local server
// safe from the other pages a browser has open: the Host header must name
// the address served (a DNS-rebinding page sends its own name), a POST or
// DELETE from another origin is refused, bodies and the work of a request
// are capped, and no request names a file. The API computes through the
// same host-library calls as the commands, so its numbers are theirs.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "library.h"

namespace httplib {
class Server;
}
class ServeJobQueue;

// Most bytes in a request's body: a model file or a decay request.
inline constexpr size_t kServeMaxBody = 1 << 20;
// Most detectors a model computed while the request waits (POST /api/model).
inline constexpr size_t kServeMaxDetectorsNow = 1000;
// Most points of a dose map run as a job (201 x 201).
inline constexpr size_t kServeMaxMapPoints = 40401;
// Most parents of one decay request.
inline constexpr size_t kServeMaxParents = 100;

class ServeApi {
public:
    // `threads`: for the dose integration (0: every core).
    ServeApi(const radphys::host::RadphysLibrary& lib, int threads);
    ~ServeApi();

    // The routes of the API, and the checks every request passes first:
    // `hosts` are the Host header values served ("127.0.0.1:8080",
    // "localhost:8080"); the origins allowed are "http://" + each.
    void install(httplib::Server& server, const std::vector<std::string>& hosts);

    // Stops the job worker (a running map is cancelled).
    void stop();

private:
    const radphys::host::RadphysLibrary& lib_;
    int threads_;
    // The library's exports keep process-wide state: one request at a time
    // uses it (the dose integration itself runs on its own threads).
    std::mutex library_;
    std::unique_ptr<ServeJobQueue> jobs_;
};
