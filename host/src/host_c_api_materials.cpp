/*
 * Resolves material text for the host in three ways. It can return plain components with a nominal
 * density, a shield material backed by the library's attenuation data, or a coherent-free
 * attenuation value at one energy. The first two fill parallel row and fraction arrays and store
 * the count before the capacity check. A short buffer therefore still yields the count, the
 * density and the names.
 */
#include "host_c_api_materials.h"

#include <stdexcept>
#include <vector>

#include "c_api_guard.h"
#include "coherent_free_attenuation.h"
#include "host_error.h"
#include "library.h"
#include "point_kernel.h"
#include "units.h"
#include "material_composition.h"
#include "material_resolver.h"

using namespace radphys::host;

int32_t rphost_resolve_material(const char* text, int32_t* rows, double* fractions, int32_t capacity,
                                int32_t* count, double* density, char* description,
                                int32_t description_capacity, char* message, int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        if (!text) throw InputError("no material given");
        if (!count || !density || capacity < 0 || (capacity > 0 && (!rows || !fractions)))
            throw std::invalid_argument("no place for the components");
        const ResolvedMaterial m = ResolveMaterial(text);
        const auto n = static_cast<int32_t>(m.components.size());
        *count = n;
        *density = m.nominalDensity;
        WriteText(m.description, description, description_capacity);
        if (n > capacity) {
            WriteText("room for " + std::to_string(capacity) + " components; " + std::to_string(n) + " needed",
                      message, message_capacity);
            return RPHOST_SMALL_BUFFER;
        }
        for (int32_t k = 0; k < n; ++k) {
            rows[k] = m.components[static_cast<size_t>(k)].row;
            fractions[k] = m.components[static_cast<size_t>(k)].massFraction;
        }
        return n;
    });
}

int32_t rphost_shield_material(const char* text, double density, int32_t* rows, double* fractions,
                               int32_t capacity, int32_t* count, double* density_used, char* name,
                               int32_t name_capacity, char* reading, int32_t reading_capacity, char* message,
                               int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        const RadphysLibrary* lib = ActiveLibrary();
        if (!lib || !lib->GETELEM_ATTEN) {
            WriteText("libradphys.so is not bound", message, message_capacity);
            return RPHOST_NO_LIBRARY;
        }
        if (!text) throw InputError("no material given");
        if (!count || !density_used || capacity < 0 || (capacity > 0 && (!rows || !fractions)))
            throw std::invalid_argument("no place for the components");
        const ResolvedShieldMaterial m =
            ResolveShieldMaterial(*lib, text, density > 0 ? std::optional<double>(density) : std::nullopt, "");
        // A material of the hosts' own (the standard's concrete) goes back as
        // its one row, which carries its attenuation and build-up data; its
        // elements would make it an anonymous mixture.
        std::vector<MaterialComponent> components = m.material.components;
        if (m.material.hostRow) components = {{m.material.hostRow, 1.0}};
        const auto n = static_cast<int32_t>(components.size());
        *count = n;
        *density_used = m.material.density;
        WriteText(m.material.name, name, name_capacity);
        WriteText(m.reading, reading, reading_capacity);
        if (n > capacity) {
            WriteText("room for " + std::to_string(capacity) + " components; " + std::to_string(n) + " needed",
                      message, message_capacity);
            return RPHOST_SMALL_BUFFER;
        }
        for (int32_t k = 0; k < n; ++k) {
            rows[k] = components[static_cast<size_t>(k)].row;
            fractions[k] = components[static_cast<size_t>(k)].massFraction;
        }
        return n;
    });
}

int32_t rphost_mu_rho_no_coherent(const char* text, double energy_ev, double* value, char* message,
                                  int32_t message_capacity) {
    return Guarded(message, message_capacity, [&]() -> int32_t {
        if (!text) throw InputError("no material given");
        if (!value) throw std::invalid_argument("no place for the value");
        const RadphysLibrary* lib = ActiveLibrary();
        if (!lib || !lib->GETELEM_ATTEN) throw std::runtime_error("libradphys.so is not bound, or lacks GETELEM_ATTEN");
        // Both tests are negated so that NaN fails; the accepted range is above 0 up to 2e7 eV,
        // which is 20 MeV.
        if (!(energy_ev > 0) || !(energy_ev <= 2e7))
            throw InputError("the energy must lie above 0 and at most 20 MeV, not " + FormatNumber(energy_ev) + " eV");
        const ResolvedMaterial typed = ResolveMaterial(text);
        ShieldMaterial m;
        m.components = typed.components;
        m.hostRow = typed.hostRow;
        // Only the typed components and host row are carried over; the density is set to 1 instead
        // of being taken from the material.
        m.density = 1;
        const std::optional<double> mu = CoherentFreeAttenuation(*lib, m, energy_ev);
        // An empty result is reported as the energy lying below the material's tables.
        if (!mu) throw InputError(FormatNumber(energy_ev) + " eV lies below the tables of " + typed.description);
        *value = *mu;
        return RPHOST_OK;
    });
}
