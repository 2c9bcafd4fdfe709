// What a photon dose rate does not count: notes on a source whose radiation
// is not only the photon lines of its decay data, and on lines that the
// chosen response has no coefficient for. One set of words for every host.
//
// Neutrons. A nuclide with a spontaneous-fission branch (Cf-252, Cm-244,
// Pu-240 ...) emits fission neutrons (and prompt fission gammas, which are
// in no line table); their dose is not computed. Every such member of the
// source is named with its fission branching.
//
// Bremsstrahlung. Beta particles slowing down in the source and the shield
// radiate a continuous photon spectrum that no line table holds. It matters
// when betas carry more energy than the photons do: the note is written when
// the source's mean beta and electron energy emitted per second (the
// evaluated light-particle averages, data/decay_energies.txt, times the
// members' activities) exceeds the photon energy per second of the lines the
// dose rate counts (the nuclides' lines and any given directly), and the
// betas are not so soft that their bremsstrahlung never leaves the source
// (a mean of at least 10 keV per decay of the beta emitters: H-3 at 5.7 keV
// gets no note). Sr-90/Y-90 and P-32 (pure beta) get it, and so does a
// source dominated by them; Co-60 and Cs-137 with Ba-137m, whose photons
// carry more energy than their betas, do not.
#pragma once

#include <string>
#include <vector>

#include "dose_response.h"
#include "photon_source.h"
#include "volume_dose.h"

namespace radphys::host {

// Lowest mean beta energy per decay (eV) of a source's beta emitters for the
// bremsstrahlung note.
inline constexpr double kSoftestBremsstrahlungBetaEv = 10e3;

// The notes on `source`, in words, each one sentence without "note:".
std::vector<std::string> SourceNotes(const PhotonSource& source);

// The note on lines below the response's coefficients (empty when `count` is 0).
std::string BelowResponseNote(Response r, int count, double photonsPerSecond);

// The notes on a volume model's result: each source's notes led by its
// label, and the lines below the response's coefficients.
std::vector<std::string> VolumeModelNotes(const VolumeModel& m, const VolumeDoseResult& r);

}  // namespace radphys::host
