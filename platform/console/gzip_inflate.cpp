#include "platform/console/gzip_inflate.h"

#include <dlfcn.h>
#include <zlib.h>

namespace dos::console {

namespace {

// zlib's inflater, loaded the first time a compressed font is read: only
// the window console reads one, so the reader in a terminal neither loads
// the library at start-up nor keeps its pages.
struct Inflater {
    int (*init)(z_streamp, int, const char*, int) = nullptr;  // inflateInit2_
    int (*inflate)(z_streamp, int) = nullptr;
    int (*end)(z_streamp) = nullptr;
};

const Inflater* inflater() {
    static const Inflater loaded = [] {
        Inflater functions;
        void* library = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return functions;
        functions.init = reinterpret_cast<decltype(functions.init)>(::dlsym(library, "inflateInit2_"));
        functions.inflate = reinterpret_cast<decltype(functions.inflate)>(::dlsym(library, "inflate"));
        functions.end = reinterpret_cast<decltype(functions.end)>(::dlsym(library, "inflateEnd"));
        return functions;
    }();
    return loaded.init && loaded.inflate && loaded.end ? &loaded : nullptr;
}

}  // namespace

bool gunzip(std::string_view packed, std::size_t limit, std::string* out, std::string* error) {
    const Inflater* zlib = inflater();
    if (!zlib) {
        *error = "cannot load zlib (libz.so.1) to read a compressed font";
        return false;
    }
    z_stream stream{};
    if (zlib->init(&stream, 15 + 16, ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) != Z_OK) {
        *error = "cannot start the gzip decoder";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = zlib->inflate(&stream, Z_NO_FLUSH);
        out->append(chunk, sizeof chunk - stream.avail_out);
        if (out->size() > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        // No progress with input left over means the stream is cut short.
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            break;
    }
    zlib->end(&stream);
    if (status == Z_STREAM_END) return true;
    *error = out->size() > limit ? "the font inflates to more than " + std::to_string(limit >> 20) + " MiB"
                                 : "the gzip data is damaged or cut short";
    return false;
}

}  // namespace dos::console
