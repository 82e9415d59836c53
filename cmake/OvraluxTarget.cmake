# One place for the settings every target of ours shares: standard, warnings, sanitizers, include root.
function(ov_target_settings target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                                $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/ovralux>)
    if(OV_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=${OV_SANITIZE} -fno-sanitize-recover=all
                                                -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC -fsanitize=${OV_SANITIZE})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/system/SanitizerDefaults.cpp)
        endif()
    endif()
    if(OV_FUZZ)
        # Coverage for the fuzzer in our own code, not only in the fuzz entry points.
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

function(ov_add_library target)
    add_library(${target} STATIC ${ARGN})
    ov_target_settings(${target})
endfunction()

# A GoogleTest executable registered with CTest, one CTest test per GoogleTest case. Unless
# SEPARATE_ONLY, the whole executable also runs as one process in shuffled order with a few seeds,
# which catches state that one test leaves behind for another.
function(ov_add_test target)
    cmake_parse_arguments(T "SEPARATE_ONLY" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    add_executable(${target} ${T_SOURCES})
    ov_target_settings(${target})
    target_link_libraries(${target} PRIVATE ${T_LIBRARIES} GTest::gtest GTest::gmock)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
    if(NOT T_SEPARATE_ONLY)
        foreach(seed 1 2 3)
            add_test(NAME ${target}.OneProcessShuffled.Seed${seed}
                     COMMAND ${target} --gtest_shuffle --gtest_random_seed=${seed})
            set_tests_properties(${target}.OneProcessShuffled.Seed${seed} PROPERTIES LABELS "${T_LABELS};whole")
        endforeach()
    endif()
endfunction()
