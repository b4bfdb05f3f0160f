# Windows: the contract suite as a Windows program (contract/windows.cpp)
# starting main.exe with CreateProcess, and checks of main.exe itself. Cross-
# built, everything Windows runs under wine, where the Linux-side suite also
# runs against main.exe, with the cases that cannot apply there skipped.
if(CMAKE_CROSSCOMPILING)
  # Running main.exe under wine as on a bare Windows: a prefix of the build's
  # own, made once before any test is timed; no debug messages, no mono or
  # gecko installer; and no path of wine's that could reach MinGW's DLLs, so
  # that one main.exe needs but Windows lacks fails the run.
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "No wine64 found to run the Windows tests: apt-get install wine wine64")
  endif()
  get_filename_component(wine_dir ${CMAKE_CROSSCOMPILING_EMULATOR} DIRECTORY)
  find_program(WINESERVER NAMES wineserver64 wineserver32 wineserver PATHS ${wine_dir} /usr/lib/wine REQUIRED)
  # MAIN_WINE_ENVIRONMENT: what the toolchain asks of the prefix (the 32-bit
  # build's, WINEARCH=win32).
  #
  # And wine's layout not randomized (setarch -R). Debian's wine has no
  # preloader to hold the addresses Windows programs expect, and Linux puts
  # the heap of wine's loader anywhere in the gigabyte above it (x86-64): about
  # one start in three thousand, the heap covers 0x7ffe0000, where the shared
  # user data must go, and wine exits at once with status 1, before it has
  # started anything ("failed to map the shared user data", an error
  # WINEDEBUG=-all keeps quiet). A CreateProcess of a program whose wine ends
  # so fails with error 1359. Not randomized, the heap starts right above the
  # loader, every time.
  set(launcher /usr/bin/env -u WINEPATH -u WINEDLLPATH
    WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${MAIN_WINE_ENVIRONMENT}
    setarch -R ${CMAKE_CROSSCOMPILING_EMULATOR})
  # Making a prefix has once failed here under load ("could not load
  # kernel32.dll") and not again: a failed try starts over from no prefix, and
  # says so; only three failures in a row fail the set-up. A try has a time
  # limit of its own, which fits ARM64's wine under qemu on two busy
  # processors many times over (some 25 s there), so that one that hangs is
  # ended and tried again within the set-up's limit, which fits three.
  #
  # Then one wineserver stays up for every test, until the last has ended
  # (wine_server_ends): one that exits when its last client has gone can be
  # reached by the next client while it goes, which once failed a run here
  # under load ("wine client error:0: recvmsg: Connection reset by peer").
  # It and wine's services, which the last wineboot starts, get no stream of
  # ctest's to hold open. A server that an interrupted run left up is ended
  # first, since waiting for it to exit would wait forever. Each is ended by
  # tools/end-daemons, which knows the prefix's processes by their
  # environment wherever their sockets are.
  set(prefix ${CMAKE_BINARY_DIR}/wine)
  set(try_limit 240)
  add_test(NAME wine_prefix
    COMMAND sh -c "server() { WINEPREFIX='${prefix}' timeout ${try_limit} '${WINESERVER}' \"$@\"; }
      limited() { timeout -k 10 ${try_limit} \"$@\"; }
      '${PROJECT_SOURCE_DIR}/tools/end-daemons' wine '${prefix}'
      for try in 1 2 3; do
        limited \"$@\" wineboot --init && server -w && server -p < /dev/null > /dev/null 2>&1 &&
          limited \"$@\" wineboot < /dev/null > /dev/null 2>&1 && exit 0
        echo \"wine_prefix: try $try failed (status $?); starting again from no prefix\"
        '${PROJECT_SOURCE_DIR}/tools/end-daemons' wine '${prefix}'; rm -rf '${prefix}'
      done; exit 1" sh ${launcher})
  math(EXPR prefix_limit "3 * ${try_limit} + 60")
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT ${prefix_limit})
  add_test(NAME wine_server_ends COMMAND ${PROJECT_SOURCE_DIR}/tools/end-daemons wine ${prefix})
  set_tests_properties(wine_server_ends PROPERTIES FIXTURES_CLEANUP wine_prefix)
  set(windows_fixture wine_prefix)
  # The launcher starts wine with its layout where it was the last time.
  # Under qemu-user, the process is qemu's, whose own heap says nothing of
  # where qemu puts wine's. The check reads wine's heap, not that of a
  # process on the way to it: on a busy machine, the shell's fork can still
  # be itself when first looked at, as a shell that takes its time is here.
  if(NOT MAIN_WINE_UNDER_QEMU)
    add_test(NAME wine_starts_where_it_did COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine_layout.sh ${launcher})
    add_test(NAME wine_starts_where_it_did_by_a_slow_shell
      COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine_layout.sh sh -c "sleep 0.5; exec \"$@\"" sh ${launcher})
    set_tests_properties(wine_starts_where_it_did wine_starts_where_it_did_by_a_slow_shell PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
  # The Windows suite, which runs wine itself, runs again if wine ended before
  # the suite had started (until_started.sh says when that has happened).
  set(suite_launcher sh ${CMAKE_CURRENT_SOURCE_DIR}/until_started.sh ${launcher})
  set(drive Z:) # where wine shows this machine's files
  set(skips
    --skip "writes_the_line_to_a_terminal=wine shows a Unix terminal as a Windows console of its own, drawn with escape sequences and carriage returns that are wine's, not the program's"
    --skip "writes_the_line_once_its_background_job_is_in_the_foreground=the same Windows console of wine's, drawn on the terminal once the job may write"
    --skip "stays_silent_on_a_full_non_blocking_pipe=wine waits for room in a non-blocking Unix pipe as for a Windows pipe, which is never non-blocking"
    --skip "stays_silent_past_a_file_size_limit_of_zero=SIGXFSZ is a Unix signal: it reaches wine's own process, and a Windows program has none to hold back"
    --skip "writes_no_more_than_a_file_size_limit_allows=SIGXFSZ is a Unix signal: it reaches wine's own process, and a Windows program has none to hold back"
    --skip "writes_the_line_to_a_named_pipe_that_signals_it*=a signal its output raises is a Unix signal: it reaches wine's own process, and a Windows program has none to hold back"
    --skip "is_ended_by_sigterm_sent_while_it_waits_to_write=SIGTERM is a Unix signal, which ends wine's own process as it would any, and a Windows program has no signals")
else()
  set(windows_fixture "")
  set(suite_launcher "")
  set(drive "")
endif()

# main.exe as a bare Windows runs it, from its own entry point with nothing
# beside it but KERNEL32.dll (MinGW builds, read with binutils).
if(MINGW AND MAIN_NO_CXX_RUNTIME AND CMAKE_OBJDUMP AND CMAKE_NM)
  foreach(check IN ITEMS imports size start_up_work)
    add_test(NAME main_exe.${check}
      COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DNM=${CMAKE_NM} -DEXECUTABLE=$<TARGET_FILE:main> -DCHECK=${check}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/windows_executable.cmake)
  endforeach()
endif()

# The same cases from the inside: the suite as a Windows program, which
# needs a C++ runtime for the target (GoogleTest). Debian has none for
# Windows on ARM64, whose toolchain turns this off.
option(MAIN_WINDOWS_SUITE "Build the contract suite as a Windows program (needs a C++ runtime for the target)" ON)
if(NOT MAIN_WINDOWS_SUITE)
  return()
endif()
include(${PROJECT_SOURCE_DIR}/cmake/googletest.cmake)
add_subdirectory(contract windows-contract)
add_test(NAME windows_contract COMMAND ${suite_launcher} $<TARGET_FILE:contract> -- ${drive}$<TARGET_FILE:main>)

# The Windows suite must be able to fail: each faulty program must fail it in
# the case named beside it, and the correct one must pass.
add_executable(correct_program windows_faults.c)
add_test(NAME windows_contract.accepts_a_correct_program
  COMMAND ${suite_launcher} $<TARGET_FILE:contract> -- ${drive}$<TARGET_FILE:correct_program>)
set(windows_tests windows_contract windows_contract.accepts_a_correct_program)
foreach(fault_and_case IN ITEMS
    two_writes=writes_the_line_in_one_write_request
    cr_lf=writes_the_line_to_a_file
    no_last_blank=writes_the_line_to_a_pipe
    exit_status_1=writes_the_line_to_a_file
    speaks_on_error=writes_the_line_to_a_file
    reads_input=never_reads_an_open_empty_pipe_on_its_input
    crashes_without_output=stays_silent_with_its_output_closed)
  string(REPLACE "=" ";" fault_and_case ${fault_and_case})
  list(GET fault_and_case 0 fault)
  list(GET fault_and_case 1 case)
  string(TOUPPER ${fault} macro)
  add_executable(fault_${fault} windows_faults.c)
  target_compile_definitions(fault_${fault} PRIVATE FAULT_${macro})
  add_test(NAME windows_contract.rejects_${fault}
    COMMAND ${suite_launcher} $<TARGET_FILE:contract> --gtest_filter=*/${case} -- ${drive}$<TARGET_FILE:fault_${fault}>)
  # A program that started and failed is never started again.
  set_tests_properties(windows_contract.rejects_${fault} PROPERTIES
    PASS_REGULAR_EXPRESSION "\\[  FAILED  \\] program/contract_test.holds/${case}"
    FAIL_REGULAR_EXPRESSION "started nothing")
  list(APPEND windows_tests windows_contract.rejects_${fault})
endforeach()
# A CreateProcess that fails, which started nothing, is tried again, saying
# so, three times in all: here for a program that is not there.
add_test(NAME windows_contract.tries_again_only_a_start_that_failed
  COMMAND ${suite_launcher} $<TARGET_FILE:contract> --gtest_filter=*/writes_the_line_to_a_file -- ${drive}$<TARGET_FILE_DIR:main>/no-such-program.exe)
set_tests_properties(windows_contract.tries_again_only_a_start_that_failed PROPERTIES
  PASS_REGULAR_EXPRESSION "writes_the_line_to_a_file: CreateProcess failed, error 2, and started nothing: try 3 of 3")
list(APPEND windows_tests windows_contract.tries_again_only_a_start_that_failed)
if(windows_fixture)
  set_tests_properties(${windows_tests} PROPERTIES FIXTURES_REQUIRED ${windows_fixture})
endif()
