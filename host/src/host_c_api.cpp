// The C interface: each function checks its pointers, calls the C++ host
// code and turns every exception into a status and a message.
#include "c_api_guard.h"
#include "host_c_api.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "decay_inputs.h"
#include "host_error.h"
#include "shown_text.h"
#include "inventory_lines.h"
#include "library.h"
#include "materials.h"
#include "nuclide_names.h"
#include "units.h"

namespace radphys::host {
namespace {

// The library Python bound; lives for the process.
RadphysLibrary& boundLibrary() {
    // A single object for the whole process. Each successful bind overwrites it in place, so the
    // active-library pointer to it stays the same.
    static RadphysLibrary lib;
    return lib;
}

// A null C string is read as the fallback.
std::string textOr(const char* text, const char* fallback) { return text ? text : fallback; }

// The name must equal a DimensionName exactly. A null name becomes "" and throws, and Guarded
// turns that into a status.
Dimension dimensionNamed(const char* name) {
    static const Dimension all[] = {Dimension::Time,           Dimension::Energy,
                                    Dimension::Length,         Dimension::Activity,
                                    Dimension::Mass,           Dimension::DoseEquivalent,
                                    Dimension::AbsorbedDose,   Dimension::Exposure,
                                    Dimension::DoseEquivalentRate, Dimension::AbsorbedDoseRate,
                                    Dimension::ExposureRate};
    const std::string wanted = textOr(name, "");
    for (Dimension d : all)
        if (wanted == DimensionName(d)) return d;
    throw std::invalid_argument("no dimension named '" + wanted + "'");
}

}  // namespace
}  // namespace radphys::host

using namespace radphys::host;

extern "C" {

// The library is loaded into a separate object first, so a failed load leaves any library bound
// earlier in use. Only after a successful load is it copied in and made active.
int32_t rphost_bind_library(const char* path, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!path || !*path) {
            WriteText("no library path given", message, capacity);
            return RPHOST_NO_LIBRARY;
        }
        std::string error;
        RadphysLibrary fresh;
        if (!BindRadphys(fresh, path, error)) {
            WriteText("cannot load " + std::string(path) + ": " + error, message, capacity);
            return RPHOST_NO_LIBRARY;
        }
        boundLibrary() = fresh;
        SetActiveLibrary(&boundLibrary());
        return RPHOST_OK;
    });
}

int32_t rphost_parse_quantity(const char* text, const char* dimension, const char* what, double* value,
                              char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!value) throw std::invalid_argument("no place for the value");
        // WriteFinite receives the parsed number and the pointer, with "the quantity" naming it in
        // any message.
        WriteFinite(value, ParseQuantity(textOr(text, ""), dimensionNamed(dimension), textOr(what, "quantity")).value,
                    "the quantity");
        return RPHOST_OK;
    });
}

int32_t rphost_parse_unit(const char* text, const char* dimension, const char* what, double* factor,
                          char* shown, int32_t shown_capacity, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!factor) throw std::invalid_argument("no place for the factor");
        const Quantity q = ParseUnit(textOr(text, ""), dimensionNamed(dimension), textOr(what, "unit"));
        // Whether the unit fits is checked before anything is written, so on RPHOST_SMALL_BUFFER
        // neither output changes. One byte is kept for the terminator, so "mSv" needs a capacity
        // of 4. A null shown skips the name.
        if (shown && static_cast<int64_t>(q.unit.size()) >= shown_capacity) {
            WriteText("the unit's name does not fit the buffer", message, capacity);
            return RPHOST_SMALL_BUFFER;
        }
        WriteFinite(factor, q.factor, "the unit's factor");
        WriteText(q.unit, shown, shown_capacity);
        return RPHOST_OK;
    });
}

int32_t rphost_parse_amount(const char* text, const char* what, double* value, int32_t* is_activity,
                            char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!value || !is_activity) throw std::invalid_argument("no place for the amount");
        const Amount amount = ParseAmount(textOr(text, ""), textOr(what, "amount"));
        WriteFinite(value, amount.value, "the amount");
        *is_activity = amount.isActivity ? 1 : 0;
        return RPHOST_OK;
    });
}

int32_t rphost_parse_nuclide(const char* text, const char* what, int32_t* z, int32_t* a, int32_t* i,
                             char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!z || !a || !i) throw std::invalid_argument("no place for the identity");
        const std::string name = textOr(text, "");
        const std::string label = textOr(what, "nuclide");
        NuclideIdentity id{};
        // With a library bound, the name is resolved through it. Without one, the name is only
        // parsed as text.
        if (const RadphysLibrary* lib = ActiveLibrary()) {
            id = ResolveNuclideName(*lib, name, label);
        } else {
            auto parsed = ParseNuclideName(name);
            if (!parsed) throw InputError(label + ": not a nuclide name: '" + ShownText(name) + "'");
            id = *parsed;
        }
        *z = id.z;
        *a = id.a;
        *i = id.i;
        return RPHOST_OK;
    });
}

int32_t rphost_nuclide_name(int32_t z, int32_t a, int32_t i, char* name, int32_t capacity) {
    // There is no message buffer, so a failure reports only the status. On success the name's
    // length is returned, and a null or short buffer gives RPHOST_SMALL_BUFFER.
    return Guarded(nullptr, 0, [&]() -> int32_t {
        const std::string text = NuclideName(z, a, i);
        if (!name || static_cast<int64_t>(text.size()) >= capacity) return RPHOST_SMALL_BUFFER;
        WriteText(text, name, capacity);
        return static_cast<int32_t>(text.size());
    });
}

int32_t rphost_material_row(const char* text, int32_t* row, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        if (!row) throw std::invalid_argument("no place for the row");
        const std::string name = textOr(text, "");
        const std::optional<int32_t> found = FindMaterialRow(name);
        if (!found)
            throw InputError("unknown material '" + name +
                             "': use an element symbol or name (Pb, lead), a compound's short name "
                             "(water, concrete, ...) or a row number");
        *row = *found;
        return RPHOST_OK;
    });
}

// Valid indices for rphost_material_entry run from 0 to this count minus 1.
int32_t rphost_material_count(void) { return static_cast<int32_t>(MaterialRows().size()); }

int32_t rphost_material_entry(int32_t index, int32_t* row, char* key, int32_t key_capacity, char* description,
                              int32_t description_capacity, double* density) {
    return Guarded(nullptr, 0, [&]() -> int32_t {
        const auto& rows = MaterialRows();
        if (index < 0 || static_cast<size_t>(index) >= rows.size()) return RPHOST_OUT_OF_RANGE;
        const MaterialRow& m = rows[static_cast<size_t>(index)];
        // Both text buffers are checked before any output is written. A null output pointer is
        // skipped, not treated as an error.
        if ((key && static_cast<int64_t>(m.key.size()) >= key_capacity) ||
            (description && static_cast<int64_t>(m.description.size()) >= description_capacity))
            return RPHOST_SMALL_BUFFER;
        if (row) *row = m.row;
        if (density) *density = m.density;
        WriteText(m.key, key, key_capacity);
        WriteText(m.description, description, description_capacity);
        return RPHOST_OK;
    });
}

int32_t rphost_grams_of_amount(int32_t z, int32_t a, int32_t i, double value, int32_t is_activity, const char* what,
                               double* grams, char* message, int32_t capacity) {
    return Guarded(message, capacity, [&]() -> int32_t {
        const RadphysLibrary* lib = ActiveLibrary();
        if (!lib) {
            WriteText("no library bound", message, capacity);
            return RPHOST_NO_LIBRARY;
        }
        if (!grams) throw std::invalid_argument("no place for the grams");
        Amount amount;
        amount.value = value;
        // Only exactly 1 marks the amount as an activity. Every other value marks it as not one.
        amount.isActivity = is_activity == 1;
        // A NaN or infinite amount is rejected here, before the library is asked to convert it.
        RequireFiniteInput(value, textOr(what, "amount"));
        WriteFinite(grams, GramsOfAmount(*lib, {z, a, i}, amount, textOr(what, "amount")), "the grams");
        return RPHOST_OK;
    });
}

int32_t rphost_decay_status_text(int32_t status, char* text, int32_t capacity) {
    return Guarded(nullptr, 0, [&]() -> int32_t {
        const std::string meaning = DecayStatusText(status);
        WriteText(meaning, text, capacity);
        // Returns the length of the whole meaning, which does not depend on capacity.
        return static_cast<int32_t>(meaning.size());
    });
}

int32_t rphost_decay_failure_text(int32_t status, int32_t z, int32_t a, int32_t i, double grams, char* text,
                                  int32_t capacity) {
    return Guarded(nullptr, 0, [&]() -> int32_t {
        const RadphysLibrary* lib = ActiveLibrary();
        // Without a bound library, only the status's general meaning is available.
        const std::string meaning = lib ? DecayFailureText(*lib, {z, a, i}, grams, status) : DecayStatusText(status);
        WriteText(meaning, text, capacity);
        return static_cast<int32_t>(meaning.size());
    });
}

int32_t rphost_inventory_spectrum(const int32_t* z, const int32_t* a, const int32_t* i, const double* activities,
                                  int32_t count, int32_t gamma_only, double* energies, double* yields,
                                  int32_t capacity, int32_t* line_count, char* message, int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        const RadphysLibrary* lib = ActiveLibrary();
        if (!lib) {
            WriteText("no library bound", message, message_capacity);
            return RPHOST_NO_LIBRARY;
        }
        // A count of 0 accepts null arrays.
        if (count < 0 || (count > 0 && (!z || !a || !i || !activities)))
            throw InputError("the inventory's arrays are missing");
        std::vector<InventoryMember> members;
        for (int32_t k = 0; k < count; ++k)
            members.push_back({{z[k], a[k], i[k]}, RequireFiniteInput(activities[k], "an activity of the inventory")});
        const std::vector<InventoryLine> lines = CombineInventoryLines(*lib, members, gamma_only == 1);
        const int32_t n = static_cast<int32_t>(lines.size());
        // The count is written before the room is checked. After RPHOST_SMALL_BUFFER the caller
        // can read the number of lines needed and call again with enough room.
        if (line_count) *line_count = n;
        if (n > capacity || (n > 0 && (!energies || !yields))) {
            WriteText("the spectrum has " + std::to_string(n) + " lines, more than the room for " +
                          std::to_string(capacity),
                      message, message_capacity);
            return RPHOST_SMALL_BUFFER;
        }
        for (int32_t k = 0; k < n; ++k) {
            WriteFinite(energies + k, lines[static_cast<size_t>(k)].energyEv, "a line's energy");
            WriteFinite(yields + k, lines[static_cast<size_t>(k)].yield, "a line's yield");
        }
        // On success the status is the number of lines written, which may be 0.
        return n;
    });
}

}  // extern "C"
