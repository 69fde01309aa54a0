// Default AddressSanitizer options for programs and tests that draw with
// Mesa (EGL or GLX), compiled into each such executable of a sanitizer
// build; the ASAN_OPTIONS variable still overrides them one by one.
//
// intercept_tls_get_addr=0: with GCC 12's sanitizers on glibc 2.36 the leak
// check at exit can read the thread-local blocks of the libraries Mesa loads
// as a bogus range and crash ("Tracer caught signal 11", "LeakSanitizer has
// encountered a fatal error"), depending on nothing but the heap layout.
// Without the interception those blocks are simply not tracked.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
