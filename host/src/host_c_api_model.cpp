// The C interface of volume models: the text read by the one model reader,
// computed by the volume kernel, the detectors read back.
#include "host_c_api_model.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "c_api_guard.h"
#include "detector_parts.h"
#include "host_c_api.h"
#include "host_error.h"
#include "library.h"
#include "model_file.h"
#include "model_json.h"
#include "source_notes.h"
#include "volume_dose.h"

namespace radphys::host {
namespace {

// Holds the last model run for the reader calls below. ran guards every read, and grid keeps one
// axis per index 0, 1, 2.
struct ModelState {
    VolumeDoseResult result;
    std::vector<double> grid[3];  // the detector grid's axes, empty for a list
    std::vector<std::string> notes;
    bool ran = false;
};

// There is one ModelState per process, shared by every model call; each run replaces its contents.
ModelState& state() {
    static ModelState s;
    return s;
}

// Every export the volume dose needs must be bound; otherwise this throws, and the call fails with
// that message.
const RadphysLibrary& library() {
    const RadphysLibrary* lib = ActiveLibrary();
    if (!lib || !lib->GETPHOTONS || !lib->DECAY || !lib->GETELEM_ATTEN || !lib->GETABSORB || !lib->GETEXPOSURE ||
        !lib->HALFLIFE || !lib->RESETMEM) {
        throw std::runtime_error("libradphys.so is not bound, or lacks an export the dose rate needs");
    }
    return *lib;
}

}  // namespace
}  // namespace radphys::host

using namespace radphys::host;

extern "C" int32_t rphost_model_run(const char* text, const char* name, int32_t threads, char* message,
                                    int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!text) throw InputError("no model text");
        if (threads < 0 || threads > 1024) throw InputError("threads: 0 (every core) to 1024");
        const RadphysLibrary& lib = library();
        // ran is cleared first, so a parse or dose failure leaves the readers refusing to report.
        // They never mix a half-done run with the old results.
        state().ran = false;
        const VolumeModel m = ParseModel(lib, text, name ? name : "model");
        // threads 0 asks for every core, per the range check above.
        state().result = VolumeDose(lib, m, threads);
        state().grid[0] = m.gridX;
        state().grid[1] = m.gridY;
        state().grid[2] = m.gridZ;
        state().notes = VolumeModelNotes(m, state().result);
        state().ran = true;
        // Returns the number of detectors, which bounds the index taken by rphost_model_detector.
        return static_cast<int32_t>(state().result.detectors.size());
    });
}

extern "C" int32_t rphost_model_detector(int32_t index, double* values, int32_t* converged, char* buildup,
                                         int32_t buildup_capacity, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        const ModelState& s = state();
        // Readers work only after a run has finished without throwing.
        if (!s.ran) throw InputError("no model has been run");
        if (index < 0 || static_cast<size_t>(index) >= s.result.detectors.size()) {
            WriteText("no detector " + std::to_string(index), message, capacity);
            return RPHOST_OUT_OF_RANGE;
        }
        const DetectorDose& d = s.result.detectors[static_cast<size_t>(index)];
        // values takes six doubles: the detector's x, y, z, then the total, the uncollided and the
        // tolerance-reached value.
        if (values) {
            values[0] = d.at.x;
            values[1] = d.at.y;
            values[2] = d.at.z;
            values[3] = d.total;
            values[4] = d.uncollided;
            values[5] = d.toleranceReached;
        }
        if (converged) *converged = d.converged ? 1 : 0;
        WriteText(d.buildupMaterial, buildup, buildup_capacity);
        return RPHOST_OK;
    });
}

extern "C" int32_t rphost_model_unit(char* unit, int32_t unit_capacity, double* tolerance, char* message,
                                     int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        // The unit and tolerance come from the stored result, so they describe the last finished
        // run, whole or partial.
        if (!state().ran) throw InputError("no model has been run");
        WriteText(ResponseUnit(state().result.response), unit, unit_capacity);
        if (tolerance) *tolerance = state().result.tolerance;
        return RPHOST_OK;
    });
}

// Parses the model only to count its detectors; it neither runs it nor touches the stored state.
extern "C" int32_t rphost_model_count(const char* text, const char* name, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!text) throw InputError("no model text");
        // A caller can use this count to split the detectors among rphost_model_run_part calls.
        return static_cast<int32_t>(ParseModel(library(), text, name ? name : "model").detectors.size());
    });
}

extern "C" int32_t rphost_model_run_part(const char* text, const char* name, int32_t threads, int32_t part,
                                         int32_t parts, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!text) throw InputError("no model text");
        if (threads < 0 || threads > 1024) throw InputError("threads: 0 (every core) to 1024");
        const RadphysLibrary& lib = library();
        state().ran = false;
        VolumeModel m = ParseModel(lib, text, name ? name : "model");
        // Only this call's share of the detectors is kept, as chosen by PartOf from the detector
        // count, part and parts; the rest are not computed.
        KeepPart(m, PartOf(m.detectors.size(), part, parts));
        state().result = VolumeDose(lib, m, threads);
        state().notes = VolumeModelNotes(m, state().result);
        // The grid axes are emptied, so after a partial run rphost_model_grid_axis reports 0
        // values on every axis.
        state().grid[0] = state().grid[1] = state().grid[2] = {};
        state().ran = true;
        return static_cast<int32_t>(state().result.detectors.size());
    });
}

extern "C" int32_t rphost_model_json(const char* text, const char* name, char* json, int32_t json_capacity,
                                     int32_t* needed, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!text) throw InputError("no model text");
        // No library is needed here: the model text is only converted, not checked against data.
        const std::string out = YamlTextAsJson(text, name ? name : "model");
        if (out.size() >= static_cast<size_t>(INT32_MAX)) throw InputError("the model is too large");
        const int32_t size = static_cast<int32_t>(out.size());
        // needed counts a byte beyond the text: a 40-byte JSON text needs 41, and json_capacity
        // must be above 40 before anything is written.
        if (needed) *needed = size + 1;
        if (!json || json_capacity <= size) {
            WriteText("the JSON takes " + std::to_string(size + 1) + " bytes", message, capacity);
            return RPHOST_SMALL_BUFFER;
        }
        WriteText(out, json, json_capacity);
        return size;
    });
}

extern "C" int32_t rphost_model_grid_axis(int32_t axis, double* values, int32_t capacity, char* message,
                                          int32_t capacity_m) {
    return Guarded(message, capacity_m, [&]() -> int32_t {
        if (!state().ran) throw InputError("no model has been run");
        if (axis < 0 || axis > 2) throw InputError("axis: 0 (x), 1 (y) or 2 (z)");
        const std::vector<double>& v = state().grid[axis];
        // A null values pointer is accepted only when the axis is empty, as after a partial run or
        // for a detector list.
        if (static_cast<size_t>(capacity) < v.size() || (!values && !v.empty())) {
            WriteText("the axis has " + std::to_string(v.size()) + " values", message, capacity_m);
            return RPHOST_SMALL_BUFFER;
        }
        for (size_t k = 0; k < v.size(); ++k) values[k] = v[k];
        return static_cast<int32_t>(v.size());
    });
}

extern "C" int32_t rphost_model_response(char* key, int32_t key_capacity, char* description,
                                         int32_t description_capacity, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!state().ran) throw InputError("no model has been run");
        WriteText(ResponseKey(state().result.response), key, key_capacity);
        WriteText(ResponseDescription(state().result.response), description, description_capacity);
        return RPHOST_OK;
    });
}

extern "C" int32_t rphost_model_note_count(void) {
    // Reports 0 unless a run has finished, so notes left from an earlier run stay hidden after a
    // failed one.
    return state().ran ? static_cast<int32_t>(state().notes.size()) : 0;
}

extern "C" int32_t rphost_model_note(int32_t index, char* text, int32_t text_capacity, char* message,
                                     int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        const std::vector<std::string>& notes = state().notes;
        // With no finished run, every index counts as out of range.
        if (!state().ran || index < 0 || static_cast<size_t>(index) >= notes.size()) {
            WriteText("no note " + std::to_string(index) + " on the last model run", message, capacity);
            return RPHOST_OUT_OF_RANGE;
        }
        WriteText(notes[static_cast<size_t>(index)], text, text_capacity);
        return RPHOST_OK;
    });
}
