# radphys decay --mode heat and --mode decays, run as a user would. Expected
# values were worked out by hand from the ENDF/B-VIII.1 files: the half-life,
# the mass (AWR x 1.00866491595 u) and the first LIST record's averages of
# MF=8 MT=457, with 1 eV = 1.602176634e-19 J.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

check_cli_cases(
  # Pu-238, pure alpha for heat purposes: lambda = ln2 / 2.767602e9 s,
  # N = 1 g / (236.0046 x 1.00866491595 u), A = 6.33585e11 Bq; alpha
  # (5578593 eV + 1.86e-9 x 184.5 MeV of fission fragments), beta 9434.047 eV,
  # gamma 1860.19 eV: 0.566292 + 0.000957665 + 0.000188831 = 0.567438 W.
  "0|^time \\(y\\),Pu-238 \\(W\\),[^\n]*total \\(W\\)\n0,0\\.567438[0-9]*,[^\n]*,0\\.567438[0-9]*\n1,0\\.56297|decay,Pu-238=1g,--end,1y,--points,2,--mode,heat,--csv"
  "0|\n0,0\\.566291639[0-9]*,0\\.000957664703[0-9]*,0\\.000188830764[0-9]*,|decay,Pu-238=1g,--end,1y,--points,2,--mode,heat,--split,--csv"
  # The split adds up: alpha, beta, gamma totals, then the total.
  "0|alpha total \\(W\\),beta total \\(W\\),gamma total \\(W\\),total \\(W\\)\n0,[^\n]*,0\\.566291639[0-9]*,0\\.000957664703[0-9]*,0\\.000188830764[0-9]*,0\\.567438134[0-9]*\n|decay,Pu-238=1g,--end,1y,--points,2,--mode,heat,--split,--csv"
  # H-3, pure beta: 5690 eV per decay, T1/2 3.887896e8 s, 2.99014 x 1.00866 u:
  # 0.324523 W per gram, all of it beta.
  "0|\n0,0,0\\.324523[0-9]*,0,|decay,H-3=1g,--end,1y,--points,2,--mode,heat,--split,--csv"
  # Cs-137 with Ba-137m in equilibrium after 1 y: A(Cs) = 1 GBq exp(-lambda t)
  # = 9.77220e8 Bq at 179447.6 eV; A(Ba-137m) = A(Cs) x 0.9469945 x
  # l2 / (l2 - l1) = 9.25422e8 Bq at 661396.6 eV: 1.26160e-4 W.
  "0|\n1,[^\n]*,0\\.000126160[0-9]*\n|decay,Cs-137=1GBq,--end,1y,--points,2,--mode,heat,--csv"
  # A stable nuclide releases no heat; that is no error.
  "0|^time \\(y\\),Ba-137 \\(W\\),total \\(W\\)\n0,0,0\n1,0,0\n$|decay,Ba-137=1g,--end,1y,--points,2,--mode,heat,--csv"
  # Decays of Co-60 over 1 y: A0 tau (1 - exp(-t/tau)), tau = 1.663442e8 s x
  # 1.442695041, t = 365.25 d: 2.9570742531628e16 (to 1e-12).
  "0|^time \\(y\\),Co-60 \\(decays\\),Ni-60 \\(decays\\),total \\(decays\\)\n0,0,0,0\n1,2\\.957074253162[0-9]*e\\+16,0,|decay,Co-60=1GBq,--end,1y,--points,2,--mode,decays,--csv"
  # Late times: every atom of the parent has decayed once, A0 tau =
  # 2.3998395e17 decays for 1 GBq.
  "0|\n1000,2\\.3998395[0-9]*e\\+17,|decay,Co-60=1GBq,--end,1000y,--points,2,--mode,decays,--csv"
  # Bad input.
  "2|unknown mode 'warmth'.*heat or decays|decay,Pu-238=1g,--end,1y,--mode,warmth"
  "2|--split goes with --mode heat|decay,Pu-238=1g,--end,1y,--split"

  "2|--unit: unknown unit 'W'|decay,Co-60=1GBq,--end,1y,--unit,W"
  "2|--unit: unknown unit 'furlong'|decay,Co-60=1GBq,--end,1y,--mode,mass,--unit,furlong"
)

# Equilibrium starts. Ba-137m comes with Cs-137 at 0.9469945 (its branching
# over the branchings' sum) x l2 / (l2 - l1) = 0.94699466 of its activity;
# after a year both runs give A(Cs) x that ratio = 9.2542214e8 Bq, whether
# Ba-137m was brought by --equilibrium or given as a second parent.
check_cli_cases(
  "0|\n0,1e\\+09,0,9\\.4699466[0-9]*e\\+08,[^\n]*\n1,9\\.77220015[0-9]*e\\+08,0,9\\.2542213[0-9]*e\\+08,|decay,Cs-137=1GBq,--end,1y,--points,2,--equilibrium,--csv"
  "0|\n1,9\\.77220015[0-9]*e\\+08,0,9\\.2542213[0-9]*e\\+08,|decay,Cs-137=1GBq,Ba-137m=946994662.2Bq,--end,1y,--points,2,--csv"
  # A daughter the user lists keeps its own amount.
  "0|\n0,1e\\+09,0,1000,|decay,Cs-137=1GBq,Ba-137m=1kBq,--end,1y,--points,2,--equilibrium,--csv"
  # Without the option the daughter starts at 0.
  "0|\n0,1e\\+09,0,0,1e\\+09\n|decay,Cs-137=1GBq,--end,1y,--points,2,--csv"
  # The dose rate at time 0 is Ba-137m's: near 1e-4 Sv/h per GBq, not 2.4e-10.
  "0|\n0,2\\.36[0-9]*e-10,0,9\\.5[0-9]*e-05,9\\.5[0-9]*e-05\n|decay,Cs-137=1GBq,--end,1y,--points,2,--mode,dose,--equilibrium,--csv"
  # The single-nuclide constant counts every line by default, as decay --mode
  # dose does; above 20 keV it keeps Ba-137m's 662 keV line and the Ba K
  # X-rays, without the L X-rays below 6 keV.
  "0|with daughters,Ba-137m,.*dose rate,9\\.5[0-9]*e-05,|dose,Cs-137,--activity,1GBq,--equilibrium,--csv"
  "0|with daughters,Ba-137m,.*dose rate,8\\.4[0-9]*e-05,|dose,Cs-137,--activity,1GBq,--equilibrium,--min-energy,20keV,--csv"
  "0|total activity 1\\.9468[0-9]* ?e\\+09 Bq|spectrum,Cs-137=1GBq,--end,1d,--points,1,--equilibrium"
  "2|contradict|dose,Cs-137=1GBq,--equilibrium,--no-daughters"
)

# Units of results: 1 GBq = 27.027027 mCi = 6e10 dpm; 1 g of Co-60 is
# 1 / (59.41896 x 1.00866491595 u) = 1.0047977e22 atoms.
check_cli_cases(
  "0|Co-60 \\(mCi\\)[^\n]*\n0,27\\.0270270[0-9]*,|decay,Co-60=1GBq,--end,1y,--points,2,--unit,mCi,--csv"
  "0|Co-60 \\(dpm\\)[^\n]*\n0,(6e\\+10|5\\.9999999[0-9]*e\\+10|6\\.0000000[0-9]*e\\+10),|decay,Co-60=1GBq,--end,1y,--points,2,--unit,dpm,--csv"
  "0|Co-60 \\(atoms\\)[^\n]*\n0,1\\.0047977[0-9]*e\\+22,|decay,Co-60=1g,--end,1y,--points,2,--mode,mass,--unit,atoms,--csv"
  "0|Pu-238 \\(mW\\)[^\n]*\n0,567\\.438[0-9]*,|decay,Pu-238=1g,--end,1y,--points,2,--mode,heat,--unit,mW,--csv"
)
