// The model-file part of the host fuzz target (host_model_fuzz.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace radphys_fuzz {

// An input that begins with this YAML comment is a whole model file; any
// other input is a sequence of calls. Being a comment, it leaves each seed a
// model that `radphys model` reads as it stands.
inline constexpr const char* kModelMarker = "# model";

bool IsModelInput(const uint8_t* data, size_t size);

// Runs the input's text as a model through the C interface under the oracle.
void FuzzModel(const uint8_t* data, size_t size);

}  // namespace radphys_fuzz
