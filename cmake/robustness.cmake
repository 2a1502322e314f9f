# Robustness: fuzz targets (clang with libFuzzer), the soak driver and the fault sweep.
#
#   QUILLORNE_FUZZ=ON (clang only) builds tests/fuzz/fuzz_*.cpp into fuzz_<name> programs and
#   instruments the core library for coverage. Configure a build of its own for it:
#     CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUILLORNE_SANITIZE=ON -DQUILLORNE_FUZZ=ON
#   The corpus generator quillorne-fuzz-corpus and the drivers below are built in every build.
#
# The drivers and the fuzz targets run the real program code against a copy of the installation
# medium of this build directory (medium/Quillorne).

option(QUILLORNE_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(ROBUSTNESS_MEDIUM ${CMAKE_BINARY_DIR}/medium/Quillorne)

# The seed corpora: written by our own code, never committed.
add_executable(quillorne-fuzz-corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/make_corpus.cpp)
target_compile_options(quillorne-fuzz-corpus PRIVATE ${QUILLORNE_WARNINGS})
target_link_libraries(quillorne-fuzz-corpus PRIVATE quillorne_core)

# Soak: many frames with random commands and presets. Fault sweep: a scripted session run once
# per call of each fault hook, with that call failing.
foreach(driver soak fault_sweep)
  string(REPLACE "_" "-" driver_name ${driver})
  add_executable(quillorne-${driver_name} ${CMAKE_SOURCE_DIR}/tests/robustness/${driver}.cpp)
  target_compile_options(quillorne-${driver_name} PRIVATE ${QUILLORNE_WARNINGS})
  target_compile_definitions(quillorne-${driver_name} PRIVATE QUILLORNE_MEDIUM_DIR="${ROBUSTNESS_MEDIUM}")
  target_link_libraries(quillorne-${driver_name} PRIVATE quillorne_core)
  if(TARGET medium)
    add_dependencies(quillorne-${driver_name} medium)
  endif()
endforeach()

if(QUILLORNE_TESTS)
  # Short runs for the test command; scripts/soak and scripts/fault-sweep run the long ones.
  add_test(NAME robustness_soak_short
           COMMAND quillorne-soak --frames 3000 --command-every 5 --preset-every 300 --all-depths)
  # Every 120th call of each hook (about fifty sessions; every 250th under the sanitizers,
  # which make each session slower); scripts/fault-sweep fails every call.
  if(QUILLORNE_SANITIZE)
    set(ROBUSTNESS_SWEEP_STRIDE 250)
  else()
    set(ROBUSTNESS_SWEEP_STRIDE 120)
  endif()
  add_test(NAME robustness_fault_sweep COMMAND quillorne-fault-sweep --stride ${ROBUSTNESS_SWEEP_STRIDE})
  # The same session with its full screen at 8 bits (the palette calls), the first call of
  # every hook.
  add_test(NAME robustness_fault_sweep_8bit COMMAND quillorne-fault-sweep --depth 8 --stride 100000)
  add_test(NAME robustness_fault_sweep_file_check COMMAND quillorne-fault-sweep --self-check)
  set_tests_properties(robustness_soak_short robustness_fault_sweep robustness_fault_sweep_8bit
                       robustness_fault_sweep_file_check PROPERTIES
                       LABELS robustness TIMEOUT 600
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()

if(QUILLORNE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILLORNE_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Coverage for the fuzzer in all of the program's code; the fuzzer's own main only in the targets.
  target_compile_options(quillorne_core PRIVATE -fsanitize=fuzzer-no-link)
  # The pixel loops keep edge coverage but not comparison tracing: traced compares there cost
  # most of every run and guide nothing (their bounds come from sizes already traced where the
  # files and records are read).
  file(GLOB FUZZ_PIXEL_SOURCES CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/display/*.cpp ${CMAKE_SOURCE_DIR}/plasma/*.cpp ${CMAKE_SOURCE_DIR}/kaleidoscope/*.cpp
       ${CMAKE_SOURCE_DIR}/slides/*.cpp ${CMAKE_SOURCE_DIR}/waves/*.cpp ${CMAKE_SOURCE_DIR}/titles/*.cpp
       ${CMAKE_SOURCE_DIR}/platform/ddraw*.cpp ${CMAKE_SOURCE_DIR}/platform/gdi.cpp)
  set_property(SOURCE ${FUZZ_PIXEL_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
  foreach(fuzz_source ${FUZZ_SOURCES})
    get_filename_component(fuzz_name ${fuzz_source} NAME_WE)
    add_executable(${fuzz_name} ${fuzz_source})
    target_compile_options(${fuzz_name} PRIVATE ${QUILLORNE_WARNINGS} -fsanitize=fuzzer)
    target_link_options(${fuzz_name} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${fuzz_name} PRIVATE QUILLORNE_MEDIUM_DIR="${ROBUSTNESS_MEDIUM}")
    target_link_libraries(${fuzz_name} PRIVATE quillorne_core)
    if(TARGET medium)
      add_dependencies(${fuzz_name} medium)
    endif()
  endforeach()
endif()
