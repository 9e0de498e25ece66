// Feeds arbitrary bytes to the reader of the backend objects' text form (the
// data of pushed notices): it must answer or refuse, never crash, and what it
// answers must encode to a text that reads back the same, and the tree-free
// writer must give that text to the byte, as must a copy made in place.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/sdk/backend_object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    Sdk::BackendObjectPtr object = Sdk::BackendObject::Parse(text, &error);
    if (object) {
        const std::string again = object->EncodeText();
        Sdk::BackendObjectPtr back = Sdk::BackendObject::Parse(again, &error);
        if (!back || back->EncodeText() != again) std::abort();
        static std::string kept;  // kept across inputs, as the save worker keeps its buffer
        object->EncodeTextInto(kept);
        if (kept != again) std::abort();
        static Sdk::BackendObjectPtr copy;  // copied into in place when the shapes allow
        object->CloneInto(copy);
        if (copy->EncodeText() != again) std::abort();
    }
    return 0;
}
