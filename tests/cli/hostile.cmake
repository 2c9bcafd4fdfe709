# Hostile values on the command line: every command either prints finite
# numbers and exits 0, or exits 1 or 2 with a message; never a signal, never
# "inf" or "nan" in the output. First the findings of a hostile-input campaign
# (each once printed inf, or computed through a number read as another),
# then a sweep of hostile values through every command's numeric arguments.
include(${CMAKE_CURRENT_LIST_DIR}/support/run_cli.cmake)

check_cli_cases(
  "2|H..10. rate .*leaves the range of numbers|dose,1MeV=1,--distance,1e-300cm,--medium,vacuum"
  "2|leaves the range of numbers|dose,1MeV=1e308,--distance,1mm"
  "2|photons per second .*leaves the range of numbers|dose,1MeV=1e308,1MeV=1e308"
  "2|depth .*leaves the range of numbers|dose,Cs-137=1GBq,--layer,lead:1cm:1e308"
  "2|depth .*leaves the range of numbers|dose,Cs-137=1GBq,--medium,air:1e308"
  "2|unknown material '-1'|dose,Cs-137=1GBq,--layer=-1:5cm"
  "2|unknown material '8-2'|dose,Cs-137=1GBq,--layer,8-2:5cm"
  "2|unknown material '1_2_0'|mu,1_2_0,1MeV"
  "2|unknown material '-38-38'|mu,-38-38,1MeV"
  "2|not a nuclide name|info,Cs-1 37"
  # Names still read with the separators people type.
  "0|lead \\(Pb, row 82\\)|mu,82,1MeV"
  "0|lead glass|mu,lead glass,1MeV"
  "0|Ba-137m|info,cs 137"
)

# Every numeric argument of every command, with each hostile value in turn.
set(values "nan" "inf" "-inf" "1e308" "-1e308" "-0" "4.9e-324" "1e400" "0x10" "" "-1")
string(REPEAT "9" 5000 long)
list(APPEND values "${long}")
set(templates
  "dose;Co-60;--activity;@Bq"
  "dose;Co-60;--min-energy;@keV"
  "dose;Cs-137=@GBq"
  "dose;@MeV=1e6"
  "dose;1MeV=@"
  "dose;Cs-137=1GBq;--distance;@cm"
  "dose;Cs-137=1GBq;--layer;lead:@cm"
  "dose;Cs-137=1GBq;--layer;lead:1cm:@"
  "dose;Cs-137=1GBq;--layer;@:1cm"
  "dose;Cs-137=1GBq;--medium;air:@"
  "dose;Cs-137=1GBq;--layer;lead:1cm;--target;@uSv/h;--solve-layer;1"
  "dose;Cs-137=1GBq;--hvl;lead:@"
  "decay;Co-60;--activity;@GBq;--end;10y;--points;3"
  "decay;Co-60;--mass;@g;--end;10y;--points;3"
  "decay;Co-60;--activity;1GBq;--end;@y;--points;3"
  "decay;Co-60;--activity;1GBq;--end;10y;--points;@"
  "spectrum;Co-60=@GBq;--end;1y;--points;2"
  "spectrum;Co-60=1GBq;--end;@y;--points;2"
  "lines;Co-60;--min-energy;@keV"
  "mu;lead;@MeV"
  "mu;@;1MeV"
  "shield;--material;lead;--density;@;--thickness;1cm;--energy;1MeV"
  "shield;--material;lead;--density;11.35;--thickness;@cm;--energy;1MeV"
  "shield;--material;lead;--density;11.35;--thickness;1cm;--energy;@MeV"
  "nuclides;--element;Co;--min-half-life;@y"
  "chain;U-238;--max-depth;@"
  "info;@"
)
set(failures "")
foreach(template ${templates})
  foreach(value ${values})
    string(REPLACE "@" "${value}" arguments "${template}")
    run_cli(${arguments})
    string(SUBSTRING "${arguments}" 0 120 shown)
    if(NOT rc MATCHES "^[012]$")
      string(APPEND failures "\nradphys ${shown}: exit '${rc}'\n${err}")
    elseif(NOT rc EQUAL 0 AND err STREQUAL "")
      string(APPEND failures "\nradphys ${shown}: exit ${rc} without a message")
    elseif("${out}" MATCHES "(^|[^A-Za-z])-?(inf|nan)([^A-Za-z]|$)")
      string(APPEND failures "\nradphys ${shown}: exit ${rc}, a non-finite number in the output:\n${out}")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
