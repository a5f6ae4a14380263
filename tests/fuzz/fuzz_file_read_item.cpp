// Any file content: reading items ends with error 62 and never reads past the end.
#include <cstdlib>

#include "appfile/text_files.h"

using namespace dodoveze;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileTable files;
    OpenFile& file = files.files[1];
    file.fd = 0;  // stands for an open input file; nothing reads the descriptor
    file.for_input = true;
    file.content.assign(reinterpret_cast<const char*>(data), size);
    std::size_t items = 0;
    for (;;) {
        const std::size_t before = file.position;
        try {
            const Text item = file_read_item(files, 1);
            if (item.size() > size || file.position <= before || file.position > size) std::abort();
        } catch (const RunError& e) {
            if (e.number != 62) std::abort();
            break;
        }
        if (++items > size + 1) std::abort();  // every item consumes at least a byte
    }
    file.fd = -1;
    return 0;
}
