# What makes a cold build quicker without changing what is built or tested.
# A window's or a test's compile is mostly Qt's and GoogleTest's templates
# instantiated and compiled once more for every source; a unity build
# compiles a library's or a test program's sources in batches, one
# translation unit each, so a batch does that work once (a test folder
# compiles about five times faster). The test programs and benchmarks keep
# line tables only in their debug information: file and line in a backtrace
# or a sanitizer report, as before.
# Turn it off (-DFP_FAST_BUILD=OFF) to check that every source includes what
# it uses and compiles on its own, or to step through a test with its local
# variables. Sources of one target share a batch, so their file-local names
# (anonymous namespaces, statics) must differ.
option(FP_FAST_BUILD "Unity builds, and line tables only in the tests' debug information" ON)
if(FP_FAST_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  if(FP_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # A sanitizer's report names files and lines; nobody steps through that build.
    add_compile_options(-g1)
  endif()
endif()

# Sources compiled on their own even in a unity build; say why where they are named.
function(fp_unity_apart)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# A test program or a benchmark: debug information as line tables only.
function(fp_line_tables_only target)
  if(FP_FAST_BUILD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
  endif()
endfunction()
