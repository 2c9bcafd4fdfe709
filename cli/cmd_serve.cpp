// radphys serve: the web page of models, dose maps and decays, and its JSON
// API, served on this machine (127.0.0.1 unless asked otherwise) by a small
// HTTP server (cpp-httplib).
#include <httplib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <thread>

#include "arguments.h"
#include "command.h"
#include "serve_api.h"
#include "units.h"

namespace {

// The help text of `radphys serve`, handed to the registration at the end of the file.
const char kHelp[] =
    "usage: radphys serve [--port N] [--bind ADDRESS] [--open] [--threads N]\n"
    "\n"
    "Serves the web page of radphys on this machine: a model editor that draws\n"
    "the geometry as you type (three sections and a 3-D view), runs the model\n"
    "(the detector table, or a dose map with progress and cancel), and a decay\n"
    "tab (the chain, activity and heat curves). The page works offline; the\n"
    "numbers are those of `radphys model` and `radphys decay`. Ctrl-C stops it.\n"
    "\n"
    "  --port N        the port (default 8765; 0: any free port, printed)\n"
    "  --bind ADDRESS  the address to listen on (default 127.0.0.1, this machine\n"
    "                  only). Another address makes the server reachable from the\n"
    "                  network, without a password: a warning says so\n"
    "  --open          open the page in the desktop's browser\n"
    "  --threads N     threads for the dose integration (default: every core)\n"
    "  --stop-after T  stop by itself after the time T (\"10min\"; for scripts)\n"
    "\n"
    "The server answers only requests that name it by the address it serves\n"
    "(Host header) and work sent by its own page (Origin); bodies are capped at\n"
    "1 MiB, a map at 40401 points. See docs/web.md.\n";

// Reads the /proc/self/exe link. If that read fails, ec is set and "." is returned, so WebDir then
// searches relative to the working directory.
std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(".") : exe.parent_path();
}

// The page's files: share/radphys/web beside the command in the build
// tree, or in the install tree (bin/../share/radphys/web).
std::filesystem::path WebDir() {
    const std::filesystem::path dir = ExecutableDir();
    // The build-tree location is tried before the install-tree one. A folder is accepted only if
    // it holds index.html; if neither does, the command fails before anything is bound.
    for (const std::filesystem::path& candidate : {dir / "share" / "radphys" / "web", dir / ".." / "share" / "radphys" / "web"}) {
        if (std::filesystem::exists(candidate / "index.html")) return candidate;
    }
    throw LibraryError("the page's files (share/radphys/web/index.html) are found neither beside the command (" +
                       dir.string() + ") nor in the install tree");
}

bool Loopback(const std::string& address) {
    return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

// Every option is checked and the web folder is found before the signal mask or a socket is
// touched, so a bad option fails without side effects.
int run(const RadphysLibrary& lib, const std::vector<std::string>& args) {
    const Arguments a = ParseArguments(args, {"--port", "--bind", "--threads", "--stop-after"}, {"--open"});
    if (!a.positional.empty()) throw InputError("unexpected argument '" + a.positional[0] + "'");
    int port = 8765;
    if (const std::string* v = a.value("--port")) {
        port = ParseInteger(*v, "--port");
        // Port 0 is accepted; it leads to bind_to_any_port below, which picks a free port.
        if (port < 0 || port > 65535) throw InputError("--port: 0 to 65535");
    }
    const std::string bind = a.value("--bind") ? *a.value("--bind") : "127.0.0.1";
    // threads stays 0 when --threads is not given, and it is passed to ServeApi as 0.
    int threads = 0;
    if (const std::string* v = a.value("--threads")) {
        threads = ParseInteger(*v, "--threads");
        if (threads < 1 || threads > 1024) throw InputError("--threads: a whole number from 1 to 1024");
    }
    double stopAfter = 0;
    if (const std::string* v = a.value("--stop-after")) {
        stopAfter = ParseQuantity(*v, Dimension::Time, "--stop-after").value;
        // The negated test also rejects NaN. The value is used below as seconds for sigtimedwait.
        if (!(stopAfter > 0)) throw InputError("--stop-after: a time above 0 (\"10min\")");
    }
    const std::filesystem::path web = WebDir();

    // Ctrl-C and SIGTERM are taken by a thread of their own (sigwait), which
    // stops the server; the server's threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before the server and stopper threads exist, so the threads created later
    // inherit it. SIGINT and SIGTERM then reach only the stopper's sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    if (!server.set_mount_point("/", web.string())) throw LibraryError("cannot serve the folder " + web.string());
    server.set_file_extension_and_mimetype_mapping("mjs", "text/javascript");
    server.set_file_extension_and_mimetype_mapping("yaml", "text/plain");
    // bind_to_any_port returns the port it chose or a negative value. bind_to_port returns a bool,
    // which is mapped to the requested port or -1. Either way, bound is a real port or negative.
    const int bound = port == 0 ? server.bind_to_any_port(bind) : (server.bind_to_port(bind, port) ? port : -1);
    if (bound < 0) {
        throw LibraryError("cannot listen on " + bind + " port " + std::to_string(port) +
                           " (in use, or not an address of this machine); try --port 0");
    }
    // An address containing ':' is IPv6 and is bracketed before a port is appended; "::1" on port
    // 8765 gives "[::1]:8765".
    const std::string shown = bind.find(':') != std::string::npos ? "[" + bind + "]" : bind;
    std::vector<std::string> hosts;
    // For a wildcard bind, the machine's host name is the first accepted host. gethostname gets
    // one byte less than the zeroed buffer, so the last byte keeps the name terminated.
    if (bind == "0.0.0.0" || bind == "::") {
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) == 0 && name[0]) hosts.push_back(std::string(name) + ":" + std::to_string(bound));
    } else {
        hosts.push_back(shown + ":" + std::to_string(bound));
    }
    // The three loopback forms are always added and duplicates are skipped, so the page opened on
    // this machine keeps working whatever address was bound.
    for (const char* local : {"127.0.0.1", "localhost", "[::1]"}) {
        const std::string h = std::string(local) + ":" + std::to_string(bound);
        if (std::find(hosts.begin(), hosts.end(), h) == hosts.end()) hosts.push_back(h);
    }
    // Every host string is stored lowercased before install receives it; this includes a host name
    // from gethostname that contains capitals.
    for (std::string& h : hosts)
        for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    ServeApi api(lib, threads);
    api.install(server, hosts);

    // The printed URL uses the first host: the bound address, or the host name for a wildcard
    // bind.
    const std::string url = "http://" + hosts.front() + "/";
    if (!Loopback(bind)) {
        std::fprintf(stderr,
                     "radphys serve: warning: listening on %s: any machine that reaches this one on port %d can "
                     "use the server (it has no password); bind 127.0.0.1 unless you need this\n",
                     bind.c_str(), bound);
    }
    std::printf("radphys serve: open %s in a browser (Ctrl-C stops the server)\n", url.c_str());
    std::fflush(stdout);

    // With --stop-after, sigtimedwait returns at a stop signal or at the time limit, whichever
    // comes first. The time is capped at 1e9 s so the time_t cast cannot overflow, and it is split
    // into whole seconds and nanoseconds; 2.5 s gives tv_sec 2 and tv_nsec 500000000.
    std::thread stopper([&server, stopSignals, stopAfter] {
        if (stopAfter > 0) {
            timespec limit{};
            limit.tv_sec = static_cast<time_t>(std::min(stopAfter, 1e9));
            limit.tv_nsec = static_cast<long>((std::min(stopAfter, 1e9) - static_cast<double>(limit.tv_sec)) * 1e9);
            sigtimedwait(&stopSignals, nullptr, &limit);
        } else {
            int signal = 0;
            sigwait(&stopSignals, &signal);
        }
        // The server may not listen yet when the signal comes at once.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        server.stop();
    });
    if (a.has("--open")) {
        // The child replaces itself with xdg-open. If exec fails, _exit(127) ends it without
        // running the parent's destructors or atexit handlers.
        if (fork() == 0) {
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // listen_after_bind blocks until the stopper calls server.stop. If it fails instead, the
    // stopper is still waiting, and a SIGTERM to this process (blocked in every thread) is taken
    // by its sigwait; otherwise join would never return.
    const bool ok = server.listen_after_bind();
    if (!ok) kill(getpid(), SIGTERM);  // wakes the stopper, which waits for a signal
    // The API is stopped only after the server has stopped taking requests, and before the stopper
    // is joined.
    api.stop();
    stopper.join();
    std::printf("radphys serve: stopped\n");
    return ok ? kExitOk : kExitLibraryError;
}

// Registers "serve" when the program starts, as the other commands do.
const CommandRegistration registration({"serve", "the web page: models drawn and run, dose maps, decays (local)",
                                         kHelp, run});

}  // namespace
