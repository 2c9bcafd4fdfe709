/*
 * Answers the HTTP API of the browser page: model dose rates, a geometry preview, long maps run as
 * jobs with progress and cancel, decay tables, spectra, chain graphs, materials and nuclide-name
 * completion. Each request body is parsed into the same structures the command line uses (a
 * VolumeModel, or Arguments), computed, and written as JSON; errors are JSON as well. Every call
 * into the loaded library happens under the one mutex `library_`, because all routes and the job
 * queue share `lib_`. A pre-routing handler checks Host and Origin before any route runs. Map jobs
 * go to a ServeJobQueue, which calls the lambda given in the constructor.
 */
#include "serve_api.h"

#include <httplib.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "arguments.h"
#include "command.h"
#include "decay_chain_graph.h"
#include "decay_spectrum.h"
#include "decay_table.h"
#include "host_error.h"
#include "materials.h"
#include "model_file.h"
#include "model_json.h"
#include "nuclide_data.h"
#include "nuclide_names.h"
#include "serve_jobs.h"
#include "units.h"
#include "volume_dose.h"

namespace {

const char kJson[] = "application/json";
// Model parse errors name this as their source, so the page can read the line number out of the
// message.
const char kModelName[] = "model";  // messages read "model:12: ..."

// Line and key are null because these messages do not point into a model file.
std::string ErrorJson(const std::string& message) {
    return "{\"error\":{\"line\":null,\"key\":null,\"message\":" + JsonString(message) + "}}";
}

// Callers return right after this call, so no later set_content overwrites the error body.
void Refuse(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(ErrorJson(message), kJson);
}

// Points the model asks for: the whole grid (inside bodies or not), or the list.
size_t PointsAsked(const VolumeModel& m) {
    // An empty gridX means the model lists its detectors. Otherwise every grid node counts, inside
    // a body or not: a grid of 10 x 10 x 5 asks for 500 points.
    if (m.gridX.empty()) return m.detectors.size();
    return m.gridX.size() * m.gridY.size() * m.gridZ.size();
}

std::string LimitMessage(size_t asked, size_t most, const char* what) {
    // The 201 x 201 note is added only when the limit is kServeMaxMapPoints, the map limit.
    return "the model asks for " + std::to_string(asked) + " detector points; " + what + " computes at most " +
           std::to_string(most) + (most == kServeMaxMapPoints ? " (a grid of 201 x 201)" : "") +
           ". Use fewer points, or run the file with `radphys model FILE` for a larger map";
}

// A model's rates over `m.detectors`, computed a slice at a time so that a
// cancel takes effect between two slices. Each detector's integration is
// independent of the others, so the slices give the numbers of one run.
VolumeDoseResult DoseInSlices(const RadphysLibrary& lib, std::mutex& library, const VolumeModel& m, int threads,
                              const std::atomic<bool>* cancel,
                              const std::function<void(size_t, size_t)>& progress) {
    // The first slice's result is kept whole, fields besides detectors included, and later slices
    // add only their detectors.
    VolumeDoseResult all;
    const size_t n = m.detectors.size();
    // Two detectors per thread: a cancel (or Ctrl-C) waits for one slice at
    // most, while each slice still keeps every thread busy.
    const unsigned cores = threads > 0 ? static_cast<unsigned>(threads) : std::max(1u, std::thread::hardware_concurrency());
    // With 6 threads a slice is 12 detectors, and with 2 threads it is 8, the floor.
    // hardware_concurrency may report 0, hence the max with 1.
    const size_t slice = std::max<size_t>(8, 2 * static_cast<size_t>(cores));
    // A copy of the model whose detector list is swapped for each slice; everything else stays as
    // parsed.
    VolumeModel part = m;
    // `first == 0` makes a model with no detectors still run once, so `all` gets the non-detector
    // fields; the break at the end of the body then ends the loop.
    for (size_t first = 0; first < n || first == 0; first += slice) {
        // A cancel seen here returns the detectors finished so far, always a leading run of
        // `m.detectors`.
        if (cancel && *cancel) break;
        const size_t last = std::min(n, first + slice);
        part.detectors.assign(m.detectors.begin() + static_cast<std::ptrdiff_t>(first),
                              m.detectors.begin() + static_cast<std::ptrdiff_t>(last));
        part.detectorLabels.clear();
        // Labels are sliced with the same bounds, so label k of `part` belongs to detector k of
        // `part`.
        if (!m.detectorLabels.empty()) {
            part.detectorLabels.assign(m.detectorLabels.begin() + static_cast<std::ptrdiff_t>(first),
                                       m.detectorLabels.begin() + static_cast<std::ptrdiff_t>(last));
        }
        VolumeDoseResult r;
        {
            // The lock is taken per slice, so other requests get the library between two slices
            // instead of waiting for the whole map.
            std::lock_guard<std::mutex> lock(library);
            r = VolumeDose(lib, part, threads);
        }
        if (first == 0) {
            all = r;
        } else {
            all.detectors.insert(all.detectors.end(), r.detectors.begin(), r.detectors.end());
        }
        // Reports the detectors done so far against the total, e.g. 24 of 100 after two slices of
        // 12.
        if (progress) progress(all.detectors.size(), n);
        if (n == 0) break;
    }
    return all;
}

// Used for Host and Origin, which are compared without regard to case.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Prefix matching ignores case and punctuation: "CS-13" becomes "cs13" and matches "Cs-137".
std::string Squeezed(const std::string& s) {  // "Cs-137" -> "cs137"
    std::string out;
    for (const char c : s)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A request of the decay tab as the arguments of a command: the inventory
// typed as on the command line ("Cs-137=1GBq Co-60=10mCi"), the other keys
// the command's options without the dashes (`options`: key -> option) and
// its flags as true or false.
Arguments RequestArguments(const std::string& body, const std::map<std::string, std::string>& options,
                           const std::set<std::string>& flags) {
    YAML::Node root;
    try {
        // A YAML parser reads the JSON body; a JSON object is valid YAML in flow style.
        root = YAML::Load(body);
    } catch (const YAML::Exception& e) {
        throw InputError("the request is not valid JSON: " + e.msg);
    }
    if (!root.IsMap()) throw InputError("the request is a JSON object: {\"inventory\": \"Cs-137=1GBq\", \"end\": \"30y\", ...}");
    Arguments a;
    for (const auto& kv : root) {
        const std::string key = kv.first.Scalar();
        const YAML::Node& v = kv.second;
        // The inventory text is split on whitespace, as a shell would split it; the parent limit
        // applies to the words after the split.
        if (key == "inventory") {
            if (!v.IsScalar()) throw InputError("inventory: a text such as \"Cs-137=1GBq Co-60=10mCi\"");
            std::istringstream words(v.Scalar());
            for (std::string w; words >> w;) a.positional.push_back(w);
            if (a.positional.size() > kServeMaxParents)
                throw InputError("inventory: at most " + std::to_string(kServeMaxParents) + " nuclides");
        } else if (flags.count(key)) {
            // Only the texts true and false are accepted; true adds the flag with its dashes, and
            // false leaves it unset.
            if (!v.IsScalar() || (v.Scalar() != "true" && v.Scalar() != "false"))
                throw InputError(key + ": true or false");
            if (v.Scalar() == "true") a.flags.insert("--" + key);
        } else if (options.count(key)) {
            if (!v.IsScalar()) throw InputError(key + ": a single value");
            // An empty value leaves the option unset, so the command's default applies.
            if (!v.Scalar().empty()) a.values[options.at(key)] = v.Scalar();
        } else {
            // For the decay tab this reads "unknown key 'x' (inventory, activity, end, mass, mode,
            // points, start, timeUnit, unit, equilibrium, split)": map and set order is
            // alphabetical.
            std::string known = "inventory";
            for (const auto& o : options) known += ", " + o.first;
            for (const std::string& f : flags) known += ", " + f;
            throw InputError("unknown key '" + key + "' (" + known + ")");
        }
    }
    return a;
}

Arguments DecayArguments(const std::string& body) {
    // The page's camelCase keys map to the command's options, e.g. timeUnit to --time-unit.
    static const std::map<std::string, std::string> options{
        {"end", "--end"},   {"points", "--points"}, {"start", "--start"},          {"mode", "--mode"},
        {"unit", "--unit"}, {"timeUnit", "--time-unit"}, {"mass", "--mass"}, {"activity", "--activity"}};
    return RequestArguments(body, options, {"equilibrium", "split"});
}

Arguments SpectrumArguments(const std::string& body) {
    static const std::map<std::string, std::string> options{
        {"end", "--end"}, {"points", "--points"}, {"minYield", "--min-yield"}};
    return RequestArguments(body, options, {"equilibrium", "gamma"});
}

// Photons per second are yield times activity: a yield of 0.5 at 2e9 Bq gives 1e9.
std::string SpectrumJson(const DecaySpectrum& s) {
    std::string out = "{\"time\":" + JsonNumber(s.endSeconds) + ",\"timeText\":" + JsonString(ReadableTime(s.endSeconds)) +
                      ",\"nuclides\":" + std::to_string(s.nuclides) + ",\"activity\":" + JsonNumber(s.activityBq) +
                      ",\"lines\":[";
    for (size_t k = 0; k < s.lines.size(); ++k) {
        if (k) out += ",";
        // keV as the command writes it (the same division), so the numbers are its own
        out += "{\"energy\":" + JsonNumber(s.lines[k].energyEv / 1000.0) + ",\"yield\":" + JsonNumber(s.lines[k].yield) +
               ",\"photons\":" + JsonNumber(s.lines[k].yield * s.activityBq) + "}";
    }
    out += "],\"leftOut\":" + std::to_string(s.leftOut) + ",\"notes\":[";
    if (s.combinedHere) out += JsonString(kSpectrumCombinedNote);
    return out + "]}";
}

// The notes are built from `unevaluated` alone, one sentence per nuclide.
std::string DecayJson(const DecayResultTable& t) {
    auto list = [](const std::vector<double>& v) {
        std::string out = "[";
        for (size_t k = 0; k < v.size(); ++k) {
            if (k) out += ",";
            out += JsonNumber(v[k]);
        }
        return out + "]";
    };
    std::string out = "{\"mode\":" + JsonString(t.mode) + ",\"unit\":" + JsonString(t.unit) +
                      ",\"timeUnit\":" + JsonString(t.timeUnit) + ",\"times\":" + list(t.times) + ",\"columns\":[";
    for (size_t k = 0; k < t.columns.size(); ++k) {
        if (k) out += ",";
        out += "{\"heading\":" + JsonString(t.columns[k].heading) + ",\"values\":" + list(t.columns[k].values) + "}";
    }
    out += "],\"notes\":[";
    for (size_t k = 0; k < t.unevaluated.size(); ++k) {
        if (k) out += ",";
        out += JsonString("the evaluation gives no mean decay energies for " + t.unevaluated[k] +
                          "; only its fission fragments count in its heat");
    }
    return out + "]}";
}

// Edges name their nodes by index into the "nodes" array of the same answer.
std::string ChainJson(const ChainGraph& g) {
    std::string out = "{\"nodes\":[";
    for (size_t k = 0; k < g.nodes.size(); ++k) {
        const ChainNode& n = g.nodes[k];
        if (k) out += ",";
        out += "{\"name\":" + JsonString(n.name) + ",\"halfLife\":" + JsonNumber(n.halfLife) +
               ",\"life\":" + JsonString(LifeText(n)) + ",\"generation\":" + std::to_string(n.generation) + "}";
    }
    out += "],\"edges\":[";
    for (size_t k = 0; k < g.edges.size(); ++k) {
        const ChainEdge& e = g.edges[k];
        if (k) out += ",";
        out += "{\"from\":" + std::to_string(e.from) + ",\"to\":" + std::to_string(e.to) +
               ",\"mode\":" + JsonString(e.mode) + ",\"percent\":" + JsonNumber(e.percent) + "}";
    }
    return out + "]}";
}

}  // namespace

ServeApi::ServeApi(const RadphysLibrary& lib, int threads) : lib_(lib), threads_(threads) {
    // The lambda captures `this`, so the queue has to be stopped before ServeApi's members go; the
    // destructor does that. A model that fails to parse ends the job with the same error JSON that
    // POST /api/model would return.
    jobs_ = std::make_unique<ServeJobQueue>(
        [this](ServeJob& job, const std::function<void(size_t, size_t)>& progress) -> std::string {
            VolumeModel m;
            try {
                // The lock covers only the parse here; DoseInSlices then takes it again for each
                // slice.
                std::lock_guard<std::mutex> lock(library_);
                m = ParseModel(lib_, job.text, kModelName);
            } catch (const InputError& e) {
                throw ServeJobFailed(ModelErrorJson(e.what(), kModelName));
            }
            const VolumeDoseResult r = DoseInSlices(lib_, library_, m, threads_, &job.cancel, progress);
            return ModelRatesJson(m, r);
        });
}

ServeApi::~ServeApi() { stop(); }

void ServeApi::stop() {
    // jobs_ can be null only if the constructor threw; stop() runs both from the destructor and
    // from callers.
    if (jobs_) jobs_->stop();
}

void ServeApi::install(httplib::Server& server, const std::vector<std::string>& hosts) {
    // A larger body gets a 413 from httplib, and the error handler below words it.
    server.set_payload_max_length(kServeMaxBody);

    // Every request: a Host we serve; for a request that changes or computes
    // something, no foreign Origin.
    server.set_pre_routing_handler([hosts](const httplib::Request& req, httplib::Response& res) {
        // Each entry of `hosts` is compared whole with the lowercased header, so entries take the
        // form host:port that a browser sends; the first entry is the address suggested in the
        // message.
        const std::string host = Lower(req.get_header_value("Host"));
        if (std::find(hosts.begin(), hosts.end(), host) == hosts.end()) {
            Refuse(res, 403,
                   "the Host header '" + req.get_header_value("Host") +
                       "' is not the address this server serves (a page of another site may be reaching it "
                       "through its own name); open " + "http://" + hosts.front() + "/");
            return httplib::Server::HandlerResponse::Handled;
        }
        // GET and HEAD skip the origin check. A request with no Origin and no Sec-Fetch-Site, such
        // as one from curl, passes. "same-origin" and "none" pass as well.
        if (req.method != "GET" && req.method != "HEAD") {
            const std::string origin = Lower(req.get_header_value("Origin"));
            const std::string site = Lower(req.get_header_value("Sec-Fetch-Site"));
            const bool foreignOrigin =
                !origin.empty() && std::none_of(hosts.begin(), hosts.end(),
                                                [&](const std::string& h) { return origin == "http://" + h; });
            if (foreignOrigin || site == "cross-site" || site == "same-site") {
                Refuse(res, 403,
                       "a request from another origin ('" + req.get_header_value("Origin") +
                           "') is refused: only the page this server serves may send it work");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // Unhandled lets httplib go on to the matching route.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Bodies already written, such as a route's own "no job" 404, are kept; other statuses
        // with an empty body stay as httplib leaves them.
        if (!res.body.empty()) return;
        if (res.status == 413) {
            Refuse(res, 413, "the request is larger than " + std::to_string(kServeMaxBody / 1024) + " KiB");
        } else if (res.status == 404) {
            Refuse(res, 404, "no such page or API");
        }
    });

    server.Post("/api/model", [this](const httplib::Request& req, httplib::Response& res) {
        try {
            // The lock is held for the parse and the whole computation, which is why the point
            // count is limited to kServeMaxDetectorsNow.
            std::lock_guard<std::mutex> lock(library_);
            const VolumeModel m = ParseModel(lib_, req.body, kModelName);
            if (PointsAsked(m) > kServeMaxDetectorsNow) {
                Refuse(res, 400,
                       LimitMessage(PointsAsked(m), kServeMaxDetectorsNow, "a request that waits for its answer") +
                           "; a map runs as a job (POST /api/jobs, up to " + std::to_string(kServeMaxMapPoints) +
                           " points) with progress and cancel");
                return;
            }
            const VolumeDoseResult r = VolumeDose(lib_, m, threads_);
            res.set_content(ModelRatesJson(m, r), kJson);
        } catch (const InputError& e) {
            res.status = 400;
            res.set_content(ModelErrorJson(e.what(), kModelName), kJson);
        } catch (const std::exception& e) {
            Refuse(res, 500, e.what());
        }
    });

    server.Post("/api/geometry", [this](const httplib::Request& req, httplib::Response& res) {
        try {
            std::lock_guard<std::mutex> lock(library_);
            const VolumeModel m = ParseModel(lib_, req.body, kModelName, ModelLimits{}, false);
            std::string problem = "null";
            try {
                // A model that fails its checks still gets its geometry, with the failure as
                // "problem"; a model that does not parse at all gets a 400.
                CheckModel(m);
            } catch (const InputError& e) {
                const std::string error = ModelErrorJson(e.what(), kModelName);
                // Drops the 9 characters {"error": at the front and the closing brace at the end,
                // leaving the inner object.
                problem = error.substr(9, error.size() - 10);  // the object inside {"error": ...}
            }
            std::string geometry = ModelGeometryJson(m);
            // Removes the geometry object's closing brace, so the "problem" field can be added
            // inside it.
            geometry.pop_back();
            res.set_content(geometry + ",\"problem\":" + problem + "}", kJson);
        } catch (const InputError& e) {
            res.status = 400;
            res.set_content(ModelErrorJson(e.what(), kModelName), kJson);
        } catch (const std::exception& e) {
            Refuse(res, 500, e.what());
        }
    });

    server.Post("/api/jobs", [this](const httplib::Request& req, httplib::Response& res) {
        try {
            {
                // Refuse a bad or oversized model at once, not as a failed job.
                std::lock_guard<std::mutex> lock(library_);
                // The job parses the text again when it runs; this parse only refuses bad input at
                // once with a 400.
                const VolumeModel m = ParseModel(lib_, req.body, kModelName);
                if (PointsAsked(m) > kServeMaxMapPoints) {
                    Refuse(res, 400, LimitMessage(PointsAsked(m), kServeMaxMapPoints, "the server"));
                    return;
                }
            }
            const std::shared_ptr<ServeJob> job = jobs_->submit(req.body);
            // A null job means the queue is full, so the answer is 429.
            if (!job) {
                Refuse(res, 429,
                       "the server is busy with " + std::to_string(ServeJobQueue::kMaxWaiting) +
                           " maps waiting; cancel one or wait");
                return;
            }
            // 202: accepted, with the job's first status for the page to poll.
            res.status = 202;
            res.set_content(jobs_->status(job->id), kJson);
        } catch (const InputError& e) {
            res.status = 400;
            res.set_content(ModelErrorJson(e.what(), kModelName), kJson);
        } catch (const std::exception& e) {
            Refuse(res, 500, e.what());
        }
    });
    // An id is 1 to 32 hex digits; an empty status means no such job.
    server.Get(R"(/api/jobs/([0-9a-f]{1,32}))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string status = jobs_->status(req.matches[1]);
        if (status.empty()) return Refuse(res, 404, "no job " + std::string(req.matches[1]));
        res.set_content(status, kJson);
    });
    server.Delete(R"(/api/jobs/([0-9a-f]{1,32}))", [this](const httplib::Request& req, httplib::Response& res) {
        // The answer is the job's status as it stands after the cancel.
        if (!jobs_->cancel(req.matches[1])) return Refuse(res, 404, "no job " + std::string(req.matches[1]));
        res.set_content(jobs_->status(req.matches[1]), kJson);
    });

    server.Post("/api/decay", [this](const httplib::Request& req, httplib::Response& res) {
        // The lock is taken before the try, so RESETMEM in the handlers runs under it too.
        std::lock_guard<std::mutex> lock(library_);
        try {
            const Arguments a = DecayArguments(req.body);
            res.set_content(DecayJson(ComputeDecayTable(lib_, a)), kJson);
        } catch (const InputError& e) {
            // Empties the decay store that a failed computation may leave filled, before the next
            // request uses the library.
            lib_.RESETMEM();
            Refuse(res, 400, e.what());
        } catch (const std::exception& e) {
            lib_.RESETMEM();
            Refuse(res, 400, e.what());  // a nuclide the library refuses, in words
        }
    });

    server.Post("/api/spectrum", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(library_);
        try {
            const Arguments a = SpectrumArguments(req.body);
            res.set_content(SpectrumJson(ComputeDecaySpectrum(lib_, a)), kJson);
        } catch (const std::exception& e) {
            lib_.RESETMEM();
            Refuse(res, 400, e.what());  // an amount, a time or a nuclide refused, in words
        }
    });

    // A name of up to 40 characters with no slash; HALFLIFE below zero is read as a nuclide absent
    // from the data set.
    server.Get(R"(/api/chain/([^/]{1,40}))", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(library_);
        try {
            const NuclideIdentity id = ResolveNuclideName(lib_, req.matches[1]);
            if (lib_.HALFLIFE(id.z, id.a, id.i) < 0)
                return Refuse(res, 404, NuclideName(id.z, id.a, id.i) + " is not in the data set");
            res.set_content(ChainJson(BuildChainGraph(lib_, id, -1)), kJson);
        } catch (const std::exception& e) {
            Refuse(res, 400, e.what());
        }
    });

    server.Get("/api/materials", [](const httplib::Request&, httplib::Response& res) {
        std::string out = "{\"materials\":[";
        bool first = true;
        for (const MaterialRow& m : MaterialRows()) {
            if (!first) out += ",";
            first = false;
            out += "{\"key\":" + JsonString(m.key) + ",\"description\":" + JsonString(m.description) +
                   ",\"density\":" + (m.density > 0 ? JsonNumber(m.density) : "null") + ",\"row\":" +
                   std::to_string(m.row) + "}";
        }
        res.set_content(out + "]}", kJson);
    });

    server.Get("/api/nuclides", [](const httplib::Request& req, httplib::Response& res) {
        // An empty prefix matches every nuclide, so the answer is the first 50 of the data set.
        const std::string prefix = Squeezed(req.get_param_value("prefix"));
        const size_t most = 50;
        std::string out = "{\"nuclides\":[";
        size_t n = 0;
        for (const NuclideIdentity& id : DataSetNuclides()) {
            const std::string name = NuclideName(id.z, id.a, id.i);
            if (Squeezed(name).compare(0, prefix.size(), prefix) != 0) continue;
            // The check comes before the count grows, so the loop stops at the 51st match with 50
            // written.
            if (n == most) break;
            if (n++) out += ",";
            out += JsonString(name);
        }
        res.set_content(out + "]}", kJson);
    });
}
