// Built into every executable of a sanitizer build (tests and the program), so that the options hold
// however the executable is started.

extern "C" {

// One-time allocations that system libraries below the toolkit keep until exit by design. Never list
// Qt or our own code here: a leak of ours allocated inside a toolkit callback must fail the run.
const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}

// A request the heap cannot serve returns null, as it does without the sanitizer, so that allocation
// failures are handled, not reported.
const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

const char* __lsan_default_options() {
    return "print_suppressions=0";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

} // extern "C"
