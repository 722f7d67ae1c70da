# STRIPIX_SANITIZE: every target with ASan and UBSan; any undefined behaviour
# aborts (no recovery), so it fails the test that hit it.
# STRIPIX_FUZZ: the same sanitizers plus libFuzzer's coverage instrumentation
# on all code; the fuzz targets link the fuzzer's own main().
set(STRIPIX_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(STRIPIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "STRIPIX_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  add_compile_options(${STRIPIX_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(${STRIPIX_SANITIZER_FLAGS})
elseif(STRIPIX_SANITIZE)
  add_compile_options(${STRIPIX_SANITIZER_FLAGS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow analysis sees through the sanitizers' checks badly and warns
    # about std::function inside <regex>; the plain build still has the warning.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_link_options(${STRIPIX_SANITIZER_FLAGS})
endif()

# Tests in these builds leave out system libraries' own leaks (one variable:
# undefined behaviour already aborts, and ASan's defaults stop at the first
# report).
set(STRIPIX_TEST_ENVIRONMENT "")
if(STRIPIX_SANITIZE OR STRIPIX_FUZZ)
  set(STRIPIX_TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp")
endif()
