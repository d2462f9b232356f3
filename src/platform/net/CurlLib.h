#pragma once
// libcurl, opened when the first request is made instead of at start. With its TLS stack it
// is about 8 MB of resident pages: a run that sends nothing (no collector, no consent, every
// headless run) should not map them. Only the desktop backend includes this; the header gives
// the types, the functions come from Debian's soname.
#define CURL_DISABLE_TYPECHECK  // the checking macros would stand in front of our pointers
#include <curl/curl.h>
#include <dlfcn.h>

#include <string>

#define GC_CURL_FUNCTIONS(X)                                                                      \
    X(curl_global_init) X(curl_global_cleanup) X(curl_easy_init) X(curl_easy_cleanup)             \
    X(curl_easy_reset) X(curl_easy_setopt) X(curl_easy_perform) X(curl_easy_getinfo)              \
    X(curl_easy_strerror) X(curl_slist_append) X(curl_slist_free_all)

namespace gc::net {

struct CurlLib {
#define GC_CURL_POINTER(name) decltype(&::name) name = nullptr;
    GC_CURL_FUNCTIONS(GC_CURL_POINTER)
#undef GC_CURL_POINTER
    std::string error;  // why it is not there; empty when every function was found
};

inline CurlLib LoadCurlLib(const char* soname) {
    CurlLib lib;
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        lib.error = std::string("http: cannot load libcurl (Debian package libcurl4): ") + (why ? why : soname);
        return lib;
    }
#define GC_CURL_FIND(name)                                                       \
    lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, #name));       \
    if (!lib.name) {                                                             \
        lib.error = "http: libcurl has no " #name " (wrong version?)";           \
        return lib;                                                              \
    }
    GC_CURL_FUNCTIONS(GC_CURL_FIND)
#undef GC_CURL_FIND
    return lib;
}

// The functions, loaded (and curl_global_init run) on the first call; nullptr with one line
// in *error when they are missing. Kept open to the end: the process's exit frees it.
inline const CurlLib* LoadCurl(std::string* error) {
    static const CurlLib lib = [] {
        CurlLib l = LoadCurlLib("libcurl.so.4");
        if (l.error.empty() && l.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) l.error = "http: libcurl could not start";
        return l;
    }();
    if (!lib.error.empty()) {
        if (error) *error = lib.error;
        return nullptr;
    }
    return &lib;
}

}  // namespace gc::net
